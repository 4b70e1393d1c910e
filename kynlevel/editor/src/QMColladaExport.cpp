/*
 * Writes a selection of placed objects as a COLLADA 1.4.1 document. Each object added has its
 * model's node tree mirrored into plain nodes with geoData leaves, which carry the object's
 * placement and refer to the geometry. WriteDocument then walks these trees twice: first for the
 * geometry library, which also records ids in a shared set, then for the scene nodes, which pick
 * their ids around that set and refer back to the geometries. WriteFile converts the line ends and
 * stores the text, and ExportCollada gathers the objects and reports a failure to the user.
 */
#include "kynlevel/editor/QMColladaExport.h"

#include "kynlevel/QMExportSelectionColladaMsg.h"
#include "kynlevel/editor/QMBaseObject.h"
#include "kynlevel/editor/QMObjectEditor.h"
#include "kynlevel/editor/QMObjectManager.h"
#include "kynlevel/QMDisplayErrorsMsg.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynHostPath.h"
#include "kynutil/KynLogger.h"
#include "kynutil/SafeFileWriter.h"
#include "platform/engine/NiTriBasedGeomData.h"
#include "platform/engine/NiTriStrips.h"

#include <tinyxml.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <set>

namespace
{
constexpr float kErrorPriority = 1.0f;

// The document grows in one buffer; numbers are printed as "%f" and "%i" print them, without the C
// library's per-call locale work.
class Out
{
public:
    // Holds a reference to the caller's string, so that string must outlive the Out. Every method
    // returns the object itself, which lets numbers and text be chained in one statement.
    explicit Out(std::string& text) : m_text(text) {}
    Out& operator<<(const char* text)
    {
        m_text += text;
        return *this;
    }
    Out& operator<<(const std::string& text)
    {
        m_text += text;
        return *this;
    }
    Out& Int(int64_t value)
    {
        // The longest 64-bit value, -9223372036854775808, takes 20 characters, so the conversion
        // always fits and its error code needs no check.
        char buffer[24];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        m_text.append(buffer, result.ptr);
        return *this;
    }
    // "%f": the value as a double, fixed, six decimals.
    Out& Float(float value)
    {
        // The largest float has 39 digits before the point; with a sign, the point and six
        // decimals that is 47 characters, within the buffer. 1.5 is written as 1.500000.
        char buffer[64];
        const auto result =
            std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value), std::chars_format::fixed, 6);
        if (result.ec != std::errc())
            m_text += "0.000000";
        else
            m_text.append(buffer, result.ptr);
        return *this;
    }

private:
    std::string& m_text;
};

// Node and geometry names come from the models and may hold characters such as an ampersand or a
// quote, which would break the XML attribute they are written into.
std::string Escaped(const std::string& text)
{
    std::string out;
    TiXmlBase::EncodeString(text, &out);
    return out;
}

// "obj" I "_" T "_" N: unique for every geometry, since the object id and the index are part of it.
std::string GeometryID(const geoData& data)
{
    // Object 12 with template 34 and index 5 gives obj12_34_5. WriteGeometries cuts off the first
    // three characters to form the matching node id, so the prefix must keep its length.
    return "obj" + std::to_string(data.objectID) + "_" + std::to_string(data.templateID) + "_" +
           std::to_string(data.index);
}

std::string GeometryName(const geoData& data)
{
    return Escaped(data.geometry != nullptr ? data.geometry->GetName() : std::string());
}

// The values are read as one run of floats, stride of them for each vertex, and params must hold
// stride names. Callers pass the address of the first component, which relies on the point and
// colour types being packed floats. Four positions with stride 3 give an array count of 12 and an
// accessor count of 4.
void WriteSource(Out& out, const std::string& id, const char* suffix, const char* name, uint32_t vertices,
                 const float* values, uint32_t stride, const char* const* params)
{
    out << "        <source id=\"" << id << suffix << "\" name=\"" << name << "\">\n";
    out << "          <float_array id=\"" << id << suffix << "-array\" count=\"";
    out.Int(static_cast<int64_t>(vertices) * stride) << "\">";
    for (uint32_t i = 0; i < vertices * stride; ++i)
        out.Float(values[i]) << " ";
    out << "</float_array>\n";
    out << "          <technique_common>\n";
    out << "            <accessor source=\"#" << id << suffix << "-array\" count=\"";
    out.Int(vertices) << "\" stride=\"";
    out.Int(stride) << "\">\n";
    for (uint32_t i = 0; i < stride; ++i)
        out << "              <param name=\"" << params[i] << "\" type=\"float\"/>\n";
    out << "            </accessor>\n";
    out << "          </technique_common>\n";
    out << "        </source>\n";
}

void WriteTriangles(Out& out, const std::string& id, const NiGeometry& geometry, bool textures, bool colours)
{
    const auto* data = NiDynamicCast<NiTriBasedGeomData>(geometry.GetModelData());
    const bool strips = NiIsKindOf<NiTriStrips>(&geometry);
    // The corners are gathered before anything is written, because the triangle count stands ahead
    // of the indices and is only known once the degenerate strip triangles are dropped. Without
    // triangle data the list stays empty and the count is 0.
    std::vector<uint16_t> corners;
    if (data != nullptr)
    {
        const uint16_t count = data->GetTriangleCount();
        corners.reserve(static_cast<size_t>(count) * 3);
        for (uint16_t i = 0; i < count; ++i)
        {
            uint16_t a = 0, b = 0, c = 0;
            // The answer only says whether the triangle is degenerate, which counts for strips alone.
            data->GetTriangleIndices(i, a, b, c);
            // A strip turns its corners with triangles of two equal corners, which draw nothing.
            if (strips && (a == b || b == c || a == c))
                continue;
            corners.insert(corners.end(), {a, b, c});
        }
    }
    out << "        <triangles count=\"";
    out.Int(static_cast<int64_t>(corners.size() / 3)) << "\">\n";
    out << "          <input semantic=\"VERTEX\" source=\"#" << id << "-vertices\" offset=\"0\"/>\n";
    // Offset 0 belongs to the vertices, which bring position and normal together. Each further
    // input takes the next offset, so after these blocks the variable holds the number of inputs.
    int32_t offset = 1;
    if (textures)
    {
        out << "          <input semantic=\"TEXCOORD\" source=\"#" << id << "-map1\" offset=\"";
        out.Int(offset++) << "\" set=\"0\"/>\n";
    }
    if (colours)
    {
        out << "          <input semantic=\"COLOR\" source=\"#" << id << "-colorSet\" offset=\"";
        out.Int(offset++) << "\"/>\n";
    }
    out << "          <p>";
    // One index serves all inputs of a corner, since the model keeps its attributes per vertex,
    // but the format wants an index for each input. With texture coordinates and colours present,
    // the triangle 5 6 7 is written as 5 5 5 6 6 6 7 7 7.
    for (const uint16_t corner : corners)
        for (int32_t input = 0; input < offset; ++input)
            out.Int(corner) << " ";
    out << "</p>\n";
    out << "        </triangles>\n";
}

// The geometry element is written even when there is no model data, so that the url in
// WriteGeometryNode always finds its target. In that case the mesh is empty.
void WriteGeometry(Out& out, const geoData& data)
{
    const std::string id = GeometryID(data);
    out << "    <geometry id=\"" << id << "\" name=\"" << GeometryName(data) << "\">\n";
    out << "      <mesh>\n";
    const NiGeometryData* model = data.geometry != nullptr ? data.geometry->GetModelData() : nullptr;
    if (model != nullptr)
    {
        static const char* const xyz[] = {"X", "Y", "Z"};
        static const char* const rgba[] = {"R", "G", "B", "A"};
        static const char* const st[] = {"S", "T"};
        const uint32_t vertices = model->GetVertexCount();
        const NiPoint3* positions = model->GetVertices();
        const NiPoint3* normals = model->GetNormals();
        const NiColorA* colours = model->GetColors();
        const NiPoint2* textures = model->GetTextures();
        if (positions != nullptr)
            WriteSource(out, id, "-positions", "position", vertices, &positions->x, 3, xyz);
        if (normals != nullptr)
            WriteSource(out, id, "-normals", "normals", vertices, &normals->x, 3, xyz);
        if (colours != nullptr)
            WriteSource(out, id, "-colorSet", "colors", vertices, &colours->r, 4, rgba);
        if (textures != nullptr)
            WriteSource(out, id, "-map1", "map1", vertices, &textures->x, 2, st);
        // The vertices element names both the position and the normal source, and the triangles
        // refer to it, so both arrays are required. A model lacking either gets only the sources
        // it has.
        if (positions != nullptr && normals != nullptr)
        {
            out << "        <vertices id=\"" << id << "-vertices\">\n";
            out << "          <input semantic=\"POSITION\" source=\"#" << id << "-positions\"/> \n";
            out << "          <input semantic=\"NORMAL\" source=\"#" << id << "-normals\"/>\n";
            out << "        </vertices>\n";
            WriteTriangles(out, id, *data.geometry, textures != nullptr, colours != nullptr);
        }
    }
    out << "      </mesh>\n";
    out << "    </geometry>\n";
}

// Also keeps every geometry's ids, which the nodes' ids must not repeat.
void WriteGeometries(Out& out, const NiNode& node, std::set<std::string>& used)
{
    for (unsigned int i = 0; i < node.GetArrayCount(); ++i)
    {
        const NiAVObject* child = node.GetAt(i);
        if (const auto* data = NiDynamicCast<geoData>(child))
        {
            WriteGeometry(out, *data);
            const std::string id = GeometryID(*data);
            for (const char* suffix : {"", "-positions", "-normals", "-colorSet", "-map1", "-vertices"})
                used.insert(id + suffix);
            // Reserves the id that WriteGeometryNode will print for this geometry: obj12_34_5
            // becomes GEO_12_34_5. The two have to be kept in step.
            used.insert("GEO_" + id.substr(3));
        }
        else if (const auto* inner = NiDynamicCast<NiNode>(child))
            WriteGeometries(out, *inner, used);
    }
}

// Node ids are the nodes' names; a name met before gets the object's id appended, and a counter after that
// when the object has two nodes of one name, so that every id in the document is unique.
std::string UniqueNodeID(const std::string& name, int32_t objectID, std::set<std::string>& used)
{
    const std::string base = name.empty() ? std::string("node") : name;
    if (used.insert(base).second)
        return base;
    const std::string withObject = base + "_" + std::to_string(objectID);
    std::string id = withObject;
    for (int32_t extra = 2; !used.insert(id).second; ++extra)
        id = withObject + "_" + std::to_string(extra);
    return id;
}

// Declared ahead because WriteNodeElement and WriteNodes call each other to descend the tree.
void WriteNodes(Out& out, const NiNode& node, int32_t objectID, std::set<std::string>& used);

// COLLADA applies the transforms of a node in the order they are listed, so this sequence means
// translation, then Rz, Ry, Rx, then scale. RotationToZYXDegrees splits the rotation for exactly
// this order; changing one means changing the other.
void WriteGeometryNode(Out& out, const geoData& data)
{
    float aboutZ = 0.0f, aboutY = 0.0f, aboutX = 0.0f;
    QMColladaExport::RotationToZYXDegrees(data.rotation, aboutZ, aboutY, aboutX);
    out << "      <node id=\"GEO_";
    out.Int(data.objectID) << "_";
    out.Int(data.templateID) << "_";
    out.Int(data.index) << "\" name=\"" << GeometryName(data) << "\" type=\"NODE\">\n";
    out << "        <translate sid=\"translate\">";
    out.Float(data.position.x) << " ";
    out.Float(data.position.y) << " ";
    out.Float(data.position.z) << "</translate>\n";
    out << "        <rotate sid=\"rotateZ\">0 0 1 ";
    out.Float(aboutZ) << "</rotate>\n";
    out << "        <rotate sid=\"rotateY\">0 1 0 ";
    out.Float(aboutY) << "</rotate>\n";
    out << "        <rotate sid=\"rotateX\">1 0 0 ";
    out.Float(aboutX) << "</rotate>\n";
    out << "        <scale sid=\"scale\">";
    out.Float(data.scale) << " ";
    out.Float(data.scale) << " ";
    out.Float(data.scale) << "</scale>\n";
    out << "        <instance_geometry url=\"#" << GeometryID(data) << "\">\n";
    out << "        </instance_geometry>\n";
    out << "      </node>\n";
}

// A node of the export tree with everything below it; these nodes carry no transform.
void WriteNodeElement(Out& out, const NiNode& node, int32_t objectID, std::set<std::string>& used)
{
    // The id is made unique from the raw name and escaped afterwards, while the name attribute
    // keeps the node's own name even when the id had to differ.
    out << "     <node id=\"" << Escaped(UniqueNodeID(node.GetName(), objectID, used)) << "\" name=\""
        << Escaped(node.GetName()) << "\" type=\"NODE\">\n";
    WriteNodes(out, node, objectID, used);
    out << "     </node>\n";
}

void WriteNodes(Out& out, const NiNode& node, int32_t objectID, std::set<std::string>& used)
{
    for (unsigned int i = 0; i < node.GetArrayCount(); ++i)
    {
        const NiAVObject* child = node.GetAt(i);
        if (const auto* data = NiDynamicCast<geoData>(child))
            WriteGeometryNode(out, *data);
        else if (const auto* inner = NiDynamicCast<NiNode>(child))
            WriteNodeElement(out, *inner, objectID, used);
    }
}
} // namespace

// Gives the three angles, in degrees, whose product Rz Ry Rx is the given rotation.
void QMColladaExport::RotationToZYXDegrees(const NiQuaternion& rotation, float& aboutZ, float& aboutY,
                                           float& aboutX)
{
    NiQuaternion q = rotation;
    // The matrix terms below hold only for a quaternion of unit length.
    q.Normalize();
    const double w = q.m_fW, x = q.m_fX, y = q.m_fY, z = q.m_fZ;
    // The rotation matrix of the quaternion (column vectors), and R = Rz(c) Ry(b) Rx(a) read back from it.
    const double r00 = 1.0 - 2.0 * (y * y + z * z);
    const double r01 = 2.0 * (x * y - w * z);
    const double r10 = 2.0 * (x * y + w * z);
    const double r11 = 1.0 - 2.0 * (x * x + z * z);
    const double r20 = 2.0 * (x * z - w * y);
    const double r21 = 2.0 * (y * z + w * x);
    const double r22 = 1.0 - 2.0 * (x * x + y * y);
    // In this product r20 is minus the sine of the middle angle. Rounding can push it slightly
    // past 1 in size, where asin would give NaN, hence the clamp.
    const double sinB = std::clamp(-r20, -1.0, 1.0);
    double a = 0.0, b = std::asin(sinB), c = 0.0;
    // Away from a quarter turn the cosine of b is positive and cancels out of both atan2 calls.
    // Within about 0.08 degrees of it all four terms used here are close to zero and the angles
    // would be mostly noise.
    if (std::fabs(sinB) < 0.999999)
    {
        a = std::atan2(r21, r22);
        c = std::atan2(r10, r00);
        // The same rotation is also Rz(c + pi) Ry(pi - b) Rx(a + pi). asin alone keeps the middle angle
        // within a quarter turn, so a plain heading past it would come out as two half turns about x and z;
        // take the pair that turns least about x and z, so that a heading reads as itself.
        const auto wrapped = [](double angle)
        {
            constexpr double kPi = std::numbers::pi;
            if (angle > kPi)
                angle -= 2.0 * kPi;
            else if (angle <= -kPi)
                angle += 2.0 * kPi;
            return angle;
        };
        // Each sum leaves the range by less than a full turn, so a single correction is enough. An
        // x angle of 170 degrees becomes 350 and wraps to -10.
        const double otherA = wrapped(a + std::numbers::pi), otherB = wrapped(std::numbers::pi - b),
                     otherC = wrapped(c + std::numbers::pi);
        // For a heading of 135 degrees about y, the first solution is x 180, y 45, z 180. The
        // other one is x 0, y 135, z 0, and it wins with a sum of 0 against 360.
        if (std::fabs(otherA) + std::fabs(otherC) < std::fabs(a) + std::fabs(c))
        {
            a = otherA;
            b = otherB;
            c = otherC;
        }
    }
    else
    {
        // A quarter turn about y: only the sum (or difference) of the other two is fixed; x takes none.
        c = std::atan2(-r01, r11);
    }
    constexpr double kDegrees = 180.0 / std::numbers::pi;
    aboutZ = static_cast<float>(c * kDegrees);
    aboutY = static_cast<float>(b * kDegrees);
    aboutX = static_cast<float>(a * kDegrees);
    // No negative zero in the document.
    for (float* angle : {&aboutZ, &aboutY, &aboutX})
        if (*angle == 0.0f)
            *angle = 0.0f;
}

// Recurses through the model and builds a matching tree under into. Children that are neither
// nodes nor geometries are left out, as are empty slots.
void QMColladaExport::Collect(const NiNode& model, geoData& prototype, int32_t& counter, NiNode& into) const
{
    for (unsigned int i = 0; i < model.GetArrayCount(); ++i)
    {
        NiAVObject* child = model.GetAt(i);
        if (child == nullptr)
            continue;
        if (const auto* node = NiDynamicCast<NiNode>(child))
        {
            NiNodePtr mirrored = new NiNode();
            mirrored->SetName(node->GetName());
            // Inner nodes use up a number too, so geometry indices are unique within an object but
            // may have gaps. A node holding two geometries, followed by a third beside it, gives
            // them the indices 1, 2 and 3.
            ++counter;
            Collect(*node, prototype, counter, *mirrored);
            into.AttachChild(mirrored);
        }
        else if (auto* geometry = NiDynamicCast<NiGeometry>(child))
        {
            NiPointer<geoData> data = new geoData();
            data->templateID = prototype.templateID;
            data->objectID = prototype.objectID;
            data->index = counter++;
            // Every leaf gets the placement of the whole object, because the nodes above it are
            // written without a transform.
            data->position = prototype.position;
            data->rotation = prototype.rotation;
            data->scale = prototype.scale;
            // The leaf refers to the model's own geometry; its vertices are read only when the
            // document is written.
            data->geometry = geometry;
            into.AttachChild(data);
        }
    }
}

// Objects appear in the document in the order they are added. Without a scene root the entry still
// gets an empty, unnamed node, so WriteDocument can use the node of each entry without a test.
void QMColladaExport::AddModel(const NiNode* sceneRoot, int64_t templateID, uint64_t objectID,
                               const NiPoint3& position, const NiQuaternion& rotation, float scale)
{
    ObjectNode entry;
    entry.node = new NiNode();
    // Only the low 32 bits of the object id are kept: 0x100000005 becomes 5, and an id with bit 31
    // set comes out negative.
    entry.objectID = static_cast<int32_t>(static_cast<uint32_t>(objectID & 0xFFFFFFFFu));
    if (sceneRoot != nullptr)
    {
        entry.node->SetName(sceneRoot->GetName());
        geoData prototype;
        prototype.templateID = templateID;
        prototype.objectID = entry.objectID;
        prototype.position = position;
        prototype.rotation = rotation;
        prototype.scale = scale;
        // Numbering restarts for each object; across objects it is the object id that keeps the
        // geometry ids apart.
        int32_t counter = 0;
        Collect(*sceneRoot, prototype, counter, *entry.node);
    }
    m_objects.push_back(std::move(entry));
}

void QMColladaExport::AddObject(const QMBaseObject& object)
{
    AddModel(object.GetSceneRoot().data(), object.GetTemplateID(), object.GetObjectID(), object.GetPosition(),
             object.GetRotation(), object.GetScale());
}

std::string QMColladaExport::WriteDocument() const
{
    std::string text;
    Out out(text);
    out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    out << "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">\n";
    // The scene's own id is reserved from the start, so a model node of the same name gets a
    // suffix.
    std::set<std::string> used = {"VisualSceneNode"};
    out << "  <library_geometries>\n";
    // This pass has to finish for all objects before the first node is written. Otherwise a node
    // could take an id that belongs to the geometry of a later object.
    for (const ObjectNode& object : m_objects)
        WriteGeometries(out, *object.node, used);
    out << "  </library_geometries>\n";
    out << "  <library_visual_scenes>\n";
    out << "    <visual_scene id=\"VisualSceneNode\" name=\"LEVEL\">\n";
    for (const ObjectNode& object : m_objects)
        WriteNodeElement(out, *object.node, object.objectID, used);
    out << "    </visual_scene>\n";
    out << "  </library_visual_scenes>\n";
    out << "  <scene>\n";
    out << "    <instance_visual_scene url=\"#VisualSceneNode\"/>\n";
    out << "  </scene>\n";
    out << "</COLLADA>";
    return text;
}

bool QMColladaExport::WriteFile(const std::u16string& path) const
{
    // A text file: every line feed of the document goes out as CR LF.
    const std::string document = WriteDocument();
    std::string text;
    // Sets aside a sixteenth more for the added carriage returns, so 1600 bytes reserve 1700. With
    // very short lines the string simply grows further.
    text.reserve(document.size() + document.size() / 16);
    for (const char c : document)
    {
        if (c == '\n')
            text += '\r';
        text += c;
    }
    return SafeFileWriter::WriteWholeFile(path, text.data(), text.size());
}

void QMObjectManager::ExportCollada(const std::string& path) const
{
    QMColladaExport exporter;
    // Only objects of these two kinds are exported, the plain ones first; any other kind is left
    // out without a message.
    for (const int32_t kind : {QMObjectKind::kPlain, QMObjectKind::kDefault})
        for (const auto& object : GetList(kind))
            exporter.AddObject(*object);
    // The wide path is made once and serves the writer, the log entry and the message to the user.
    const std::u16string widePath = KynHostPath::WidenNarrow(path);
    if (exporter.WriteFile(widePath))
        return;
    GetKynLogger().LogF(1, u"The COLLADA export could not write %s", widePath.c_str());
    auto error = QMDisplayErrorsMsg::Create();
    error->title = u"Export Failed";
    error->text = u"The objects could not be written to " + widePath + u"; no document was made.";
    // The message is posted with its ownership moved into the call, so error must not be used
    // after this.
    GetKYNInterfaceTable().PostInterfaceMessage(KYN_INTERFACE_LEVEL, kErrorPriority, std::move(error),
                                                KYN_MSG_SITE);
}

// The cast is unchecked and relies on this handler being called only with the export message. It
// returns true even if the export failed, as ExportCollada has told the user by then.
bool QMObjectEditor::OnExportCollada(BaseMessage& message)
{
    m_objects.ExportCollada(static_cast<const QMExportSelectionColladaMsg&>(message).fileName);
    return true;
}
