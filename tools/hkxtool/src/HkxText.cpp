/*
 * Turns physics packfiles into an editable text form and back, and checks that such files load.
 * Make joins the text into entries, Fields cuts an entry into words, and Maker builds
 * reference-counted shapes, bodies and phantoms from them; the result is saved as a packfile and
 * loaded again through Read before it is handed out. Dump runs the other way: Read loads the
 * bytes, then Dumper names the shapes and writes their values in the order Maker reads them, so a
 * change to one side needs the same change to the other. A shape must be defined before an entry
 * that refers to it, and bodies and phantoms join the latest system. Parsing errors travel as
 * exceptions, which Make turns into a false return and a message.
 */
#include "hkxtool/HkxText.h"

#include "platform/engine/NiModelLoader.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/NiTriBasedGeom.h"
#include "platform/physics/hkBinaryPackfileReader.h"
#include "platform/physics/hkBinaryPackfileWriter.h"
#include "platform/physics/hkPackfileData.h"
#include "platform/physics/hkRootLevelContainer.h"
#include "platform/physics/hkStreamWriter.h"
#include "platform/physics/hkpAabbPhantom.h"
#include "platform/physics/hkpBoxShape.h"
#include "platform/physics/hkpCachingShapePhantom.h"
#include "platform/physics/hkpCapsuleShape.h"
#include "platform/physics/hkpConvexListShape.h"
#include "platform/physics/hkpConvexTransformShape.h"
#include "platform/physics/hkpConvexTranslateShape.h"
#include "platform/physics/hkpConvexVerticesShape.h"
#include "platform/physics/hkpCylinderShape.h"
#include "platform/physics/hkpListShape.h"
#include "platform/physics/hkpMoppBvTreeShape.h"
#include "platform/physics/hkpPhysicsData.h"
#include "platform/physics/hkpPhysicsSystem.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpSampledHeightFieldShape.h"
#include "platform/physics/hkpSimpleMeshShape.h"
#include "platform/physics/hkpSphereShape.h"
#include "platform/physics/hkpTransformShape.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <stdexcept>

namespace
{
// The fields of one line, read in order; every misreading names the line.
class Fields
{
public:
    // Splits on whitespace alone, with no quoting, so a name or file name that holds a space
    // becomes two fields.
    Fields(const std::string& text, int line) : m_line(line)
    {
        std::istringstream in(text);
        for (std::string field; in >> field;)
            m_fields.push_back(field);
    }
    bool AtEnd() const { return m_next >= m_fields.size(); }
    // Takes the next field. The reference points into m_fields, which does not change after
    // construction, so it stays valid while more fields are read.
    const std::string& Word()
    {
        if (AtEnd())
            Fail("a field is missing");
        return m_fields[m_next++];
    }
    // Looks ahead for an optional keyword and consumes it only on a match. On a mismatch or at the
    // end nothing moves, so the caller can read the same field as something else.
    bool Next(const char* word)
    {
        if (AtEnd() || m_fields[m_next] != word)
            return false;
        ++m_next;
        return true;
    }
    float Float()
    {
        const std::string& text = Word();
        // Holds how many characters the conversion took. A field is never empty, so resetting this
        // to 0 after an exception makes the one comparison below reject both unreadable text and
        // trailing characters: "1.5x" uses 3 of 4 characters and fails.
        size_t used = 0;
        float v = 0.0f;
        try
        {
            v = std::stof(text, &used);
        }
        catch (const std::exception&)
        {
            used = 0;
        }
        // stof also accepts "nan" and "inf"; the finite test keeps both out of the shapes and
        // bodies.
        if (used != text.size() || !std::isfinite(v))
            Fail("\"" + text + "\" is not a number");
        return v;
    }
    hkVector4 Vector3()
    {
        // x and y are read in statements of their own because C++ does not fix the order in which
        // arguments are evaluated. With a single read left inside the call, the order of the
        // fields is certain.
        const float x = Float();
        const float y = Float();
        return hkVector4(x, y, Float());
    }
    hkRotation Rotation()
    {
        // Nine numbers, column by column: the first three fill col[0], not the first row. Dumper
        // writes them in the same order.
        hkRotation r;
        for (hkVector4& column : r.col)
            column = Vector3();
        return r;
    }
    // Reads a number from 0 up to and including limit. Base 0 lets the prefix choose the base, so
    // "0x10" is 16 and "010" is octal 8.
    uint64_t Unsigned(uint64_t limit)
    {
        const std::string& text = Word();
        size_t used = 0;
        uint64_t v = 0;
        try
        {
            v = std::stoull(text, &used, 0);
        }
        catch (const std::exception&)
        {
            used = 0;
        }
        // stoull accepts a minus sign and wraps the value round, so "-1" would arrive as the
        // largest 64-bit number and pass a limit of UINT64_MAX; the sign is therefore refused by
        // itself.
        if (used != text.size() || text[0] == '-' || v > limit)
            Fail("\"" + text + "\" is not a count or number in range");
        return v;
    }
    int32_t Int()
    {
        const std::string& text = Word();
        size_t used = 0;
        long v = 0;
        try
        {
            v = std::stol(text, &used, 0);
        }
        catch (const std::exception&)
        {
            used = 0;
        }
        // long is 32 bits wide on some platforms and 64 on others. Where it is 32, stol throws for
        // a larger value; where it is 64, this range test catches it before the cast could cut it
        // short.
        if (used != text.size() || v < INT32_MIN || v > INT32_MAX)
            Fail("\"" + text + "\" is not a whole number");
        return static_cast<int32_t>(v);
    }
    // Because it is marked noreturn, callers need no return statement after it; Maker::Shape ends
    // with such a call.
    [[noreturn]] void Fail(const std::string& why) const
    {
        throw std::runtime_error("line " + std::to_string(m_line) + ": " + why);
    }

private:
    std::vector<std::string> m_fields;
    // Index of the next unread field; it never passes m_fields.size(), since Word and Next both
    // test AtEnd before they advance.
    size_t m_next = 0;
    // The line on which the entry began. Continuation lines are folded into it, so an error in any
    // of them reports this number.
    int m_line;
};

// Builds the shapes and systems of a description; it holds one reference to each.
class Maker
{
public:
    explicit Maker(std::string folder) : m_folder(std::move(folder)) {}
    // Runs at the end of Make's try block, after the save, or while an exception leaves that
    // block. Either way the maker gives up only its own references.
    ~Maker()
    {
        for (hkpPhysicsSystem* system : m_systems)
            system->removeReference();
        for (const auto& [name, shape] : m_shapes)
            shape->removeReference();
    }

    // Handles one whole entry, chosen by its first word. What it builds is kept in m_shapes or
    // m_systems, so later entries can refer to it and the destructor can release it.
    void Line(Fields& in)
    {
        const std::string& what = in.Word();
        if (what == "shape")
        {
            const std::string name = in.Word();
            // "-" is refused as a name because Body and Phantom read it as no shape at all.
            if (m_shapes.count(name) != 0 || name == "-")
                in.Fail("shape \"" + name + "\" is defined twice");
            // The right side of an assignment is evaluated first since C++17, so when Shape
            // throws, no null entry is left in the map for the destructor to dereference.
            m_shapes[name] = Shape(in);
        }
        else if (what == "system")
        {
            m_systems.push_back(new hkpPhysicsSystem());
        }
        else if (what == "body")
        {
            // Bodies may come before any system line; the first one then opens a system of its
            // own.
            if (m_systems.empty())
                m_systems.push_back(new hkpPhysicsSystem());
            hkpRigidBody* body = Body(in);
            m_systems.back()->addRigidBody(body);
            // The body was created with one reference, held here. Once the system has it, that
            // reference is dropped and the body's life depends on the system.
            body->removeReference();
        }
        else if (what == "phantom")
        {
            if (m_systems.empty())
                m_systems.push_back(new hkpPhysicsSystem());
            hkpPhantom* phantom = Phantom(in);
            m_systems.back()->addPhantom(phantom);
            phantom->removeReference();
        }
        else
        {
            in.Fail("\"" + what + "\" is not shape, system, body or phantom");
        }
        // Bodies and phantoms read until their fields run out, so this catches surplus words after
        // a shape or a system, such as a fourth coordinate or "system two".
        if (!in.AtEnd())
            in.Fail("\"" + in.Word() + "\" is one field too many");
    }
    const std::vector<hkpPhysicsSystem*>& Systems() const { return m_systems; }

private:
    // Looks up a shape defined earlier and returns it without adding a reference; the maker's own
    // reference keeps it alive. As only earlier names can be found, a shape cannot contain itself,
    // directly or through its children.
    const hkpShape* Named(Fields& in)
    {
        const std::string& name = in.Word();
        const auto found = m_shapes.find(name);
        if (found == m_shapes.end())
            in.Fail("no shape \"" + name + "\" is defined before this line");
        return found->second;
    }
    const hkpConvexShape* Convex(Fields& in)
    {
        const hkpShape* shape = Named(in);
        // The type test has to come before the static_cast, which checks nothing itself: a list or
        // a mesh taken for a convex shape would be used through the wrong class.
        if (!hkpIsConvexShapeType(shape->getType()))
            in.Fail("the child of a convex wrapper must be a sphere, cylinder, capsule, box or hull");
        return static_cast<const hkpConvexShape*>(shape);
    }
    static std::vector<hkVector4> Points(Fields& in, bool withW)
    {
        // The count comes first and is capped at 1u << 22, which is 4194304, so a mistyped number
        // fails with a message rather than asking for a huge allocation.
        std::vector<hkVector4> points(in.Unsigned(1u << 22));
        for (hkVector4& p : points)
        {
            p = in.Vector3();
            // Plane equations carry a fourth number in w; plain points have three fields only.
            if (withW)
                p.w = in.Float();
        }
        return points;
    }

    // Reads the kind and then its values in a fixed order, and returns a new shape whose single
    // reference passes to the caller. There are no keys for most values, so the order here is the
    // text format itself and must match Dumper::Shape.
    const hkpShape* Shape(Fields& in)
    {
        const std::string kind = in.Word();
        if (kind == "box")
        {
            const hkVector4 half = in.Vector3();
            // Only the last value is read inside the constructor call. The earlier ones are read
            // into locals first, here and in the kinds below, so that the fields are taken in the
            // order they are written.
            return new hkpBoxShape(half, in.Float());
        }
        if (kind == "sphere")
            return new hkpSphereShape(in.Float());
        if (kind == "cylinder")
        {
            const hkVector4 a = in.Vector3();
            const hkVector4 b = in.Vector3();
            const float radius = in.Float();
            return new hkpCylinderShape(a, b, radius, in.Float());
        }
        if (kind == "capsule")
        {
            const hkVector4 a = in.Vector3();
            const hkVector4 b = in.Vector3();
            return new hkpCapsuleShape(a, b, in.Float());
        }
        if (kind == "hull")
        {
            const float radius = in.Float();
            const std::vector<hkVector4> points = Points(in, false);
            if (points.empty())
                in.Fail("a hull needs points");
            // With "planes" the hull takes the equations as given, four numbers each; without it
            // only the points and the radius are passed. A dump writes the planes, so a hull that
            // makes the round trip keeps the stored ones.
            if (in.Next("planes"))
                return new hkpConvexVerticesShape(points, Points(in, true), radius);
            return new hkpConvexVerticesShape(points, radius);
        }
        if (kind == "list" || kind == "convexlist")
        {
            // Children and filter values alternate after the count: "list 2 s0 0 s1 5" gives the
            // children s0 and s1 and the filters 0 and 5.
            std::vector<const hkpShape*> children(in.Unsigned(1u << 16));
            std::vector<uint32_t> infos;
            for (const hkpShape*& child : children)
            {
                child = Named(in);
                infos.push_back(static_cast<uint32_t>(in.Unsigned(UINT32_MAX)));
            }
            if (children.empty())
                in.Fail("a list needs children");
            const auto count = static_cast<int32_t>(children.size());
            // The constructors take no filter values, so these are set afterwards by child index.
            // The cast on one arm gives the conditional a common type, as pointers to two sibling
            // classes have none.
            hkpShapeCollection* list =
                kind == "list" ? static_cast<hkpShapeCollection*>(new hkpListShape(children.data(), count))
                               : new hkpConvexListShape(children.data(), count);
            for (int32_t key = 0; key < count; ++key)
                list->setCollisionFilterInfo(key, infos[static_cast<size_t>(key)]);
            return list;
        }
        if (kind == "transform")
        {
            const hkpShape* child = Named(in);
            const hkRotation rotation = in.Rotation();
            return new hkpTransformShape(child, hkTransform(rotation, in.Vector3()));
        }
        if (kind == "convextransform")
        {
            const hkpConvexShape* child = Convex(in);
            const hkRotation rotation = in.Rotation();
            return new hkpConvexTransformShape(child, hkTransform(rotation, in.Vector3()));
        }
        if (kind == "translate")
        {
            const hkpConvexShape* child = Convex(in);
            return new hkpConvexTranslateShape(child, in.Vector3());
        }
        if (kind == "mesh")
            return Mesh(in);
        if (kind == "gltf")
            return Model(in);
        if (kind == "mopp")
        {
            const hkpShape* collection = Named(in);
            // The tree's leaf boxes are either listed after "leaves", as a dump writes them, or
            // built from the collection. Only build can leave this null, which is why the message
            // below speaks of what a tree may go over.
            hkpMoppCode* code = nullptr;
            if (in.Next("leaves"))
            {
                std::vector<hkAabb> leaves(in.Unsigned(1u << 22));
                for (hkAabb& leaf : leaves)
                {
                    leaf.m_min = in.Vector3();
                    leaf.m_max = in.Vector3();
                }
                code = new hkpMoppCode(std::move(leaves));
            }
            else
            {
                code = hkpMoppCode::build(collection);
            }
            if (code == nullptr)
                in.Fail("a tree goes over a list or a mesh");
            const hkpShape* tree = new hkpMoppBvTreeShape(collection, code);
            // The tree has been given the code by now, so the reference from its creation is
            // dropped here.
            code->removeReference();
            return tree;
        }
        in.Fail("\"" + kind + "\" is no shape kind");
    }

    static const hkpShape* Mesh(Fields& in)
    {
        const float radius = in.Float();
        const std::vector<hkVector4> vertices = Points(in, false);
        std::vector<std::array<int32_t, 3>> triangles(in.Unsigned(1u << 22));
        for (auto& triangle : triangles)
        {
            // Indices are checked against the vertices already read, so the vertices must come
            // first: with 8 vertices an index may be 0 to 7.
            for (int32_t& index : triangle)
                index = static_cast<int32_t>(in.Unsigned(vertices.empty() ? 0 : vertices.size() - 1));
        }
        if (triangles.empty())
            in.Fail("a mesh needs triangles");
        auto* mesh = new hkpSimpleMeshShape(vertices, triangles, radius);
        // Optional tail: the welding type, a record count, then for each record its flags and edge
        // angles. The mesh exists first because the records are checked against its triangles.
        if (in.Next("welding"))
        {
            mesh->setWeldingType(static_cast<hkpSimpleMeshShape::WeldingType>(in.Int()));
            std::vector<hkpSimpleMeshShape::WeldingInfo> info(in.Unsigned(1u << 22));
            for (auto& record : info)
            {
                record.flags = in.Int();
                for (float& angle : record.edgeAngles)
                    angle = in.Float();
            }
            if (!mesh->setWeldingInfo(std::move(info)))
            {
                // The mesh is not in m_shapes yet and Fail throws, so its only reference has to be
                // dropped first.
                mesh->removeReference();
                in.Fail("welding records must be one per triangle or none");
            }
        }
        return mesh;
    }

    // Flattens a whole model into one mesh. The result is an ordinary mesh shape, so a dump lists
    // its vertices and triangles and no longer mentions the model.
    const hkpShape* Model(Fields& in)
    {
        const std::string file = in.Word();
        const float radius = in.Float();
        // The file name is taken relative to the folder given to Make, or as written when that
        // folder is empty.
        NiNodePtr root = NiModelLoader::LoadModel(m_folder.empty() ? file : m_folder + "/" + file);
        if (root == nullptr)
            in.Fail("\"" + file + "\" is not a model that loads");
        // Brings the world transforms up to date from the nodes' local ones; CollectTriangles
        // reads them, and without this step parts could land in the wrong place.
        root->Update(0.0f);
        std::vector<hkVector4> vertices;
        std::vector<std::array<int32_t, 3>> triangles;
        CollectTriangles(root, vertices, triangles);
        if (triangles.empty())
            in.Fail("\"" + file + "\" has no triangles");
        return new hkpSimpleMeshShape(vertices, triangles, radius);
    }

    static void CollectTriangles(NiAVObject* object, std::vector<hkVector4>& vertices,
                                 std::vector<std::array<int32_t, 3>>& triangles)
    {
        if (auto* geometry = NiDynamicCast<NiTriBasedGeom>(object))
        {
            // Each geometry numbers its vertices from 0, but all share one array here, so its
            // indices are shifted by what was there before. If the first part added 8 vertices,
            // triangle 0 1 2 of the second becomes 8 9 10. It must be taken before the vertices
            // are appended.
            const int32_t first = static_cast<int32_t>(vertices.size());
            const NiPoint3* points = geometry->GetVertices();
            for (unsigned short i = 0; i < geometry->GetVertexCount(); ++i)
            {
                const NiPoint3 p = geometry->GetWorldTransform() * points[i];
                vertices.emplace_back(p.x, p.y, p.z);
            }
            const NiTriBasedGeomData* data = geometry->GetTriData();
            for (unsigned short t = 0; data != nullptr && t < data->GetTriangleCount(); ++t)
            {
                unsigned short a = 0, b = 0, c = 0;
                // A triangle whose indices cannot be fetched is left out; the others are still
                // collected.
                if (data->GetTriangleIndices(t, a, b, c))
                    triangles.push_back({first + a, first + b, first + c});
            }
        }
        if (auto* node = NiDynamicCast<NiNode>(object))
        {
            for (unsigned int i = 0; i < node->GetChildCount(); ++i)
            {
                // Child slots may be empty, so null children are skipped before the recursion.
                if (node->GetAt(i) != nullptr)
                    CollectTriangles(node->GetAt(i), vertices, triangles);
            }
        }
    }

    // Reads the kind, then the box corners or a shape name, then keyed fields in any order until
    // the entry ends. The phantom is created only after all of them are read, so a bad field
    // throws before there is anything to release.
    hkpPhantom* Phantom(Fields& in)
    {
        const std::string kind = in.Word();
        hkAabb box;
        const hkpShape* shape = nullptr;
        if (kind == "box")
        {
            box.m_min = in.Vector3();
            box.m_max = in.Vector3();
        }
        else if (kind == "simple" || kind == "caching")
        {
            if (!in.Next("-"))
                shape = Named(in);
        }
        else
        {
            in.Fail("\"" + kind + "\" is no phantom kind");
        }
        hkTransform placement(hkRotation::getIdentity(), hkVector4(0, 0, 0));
        uint32_t filter = 0;
        // A map keeps one value per key: after "property 5 1 property 5 2" the phantom gets 5 with
        // the value 2. The keys are added in ascending order, whatever their order in the text.
        std::map<uint32_t, uint64_t> properties;
        while (!in.AtEnd())
        {
            const std::string key = in.Word();
            if (key == "filter")
                filter = static_cast<uint32_t>(in.Unsigned(UINT32_MAX));
            else if (key == "property")
            {
                const auto property = static_cast<uint32_t>(in.Unsigned(UINT32_MAX));
                properties[property] = in.Unsigned(UINT64_MAX);
            }
            else if (kind != "box" && !Placement(in, key, placement))
                in.Fail("\"" + key + "\" is no phantom field");
            else if (kind == "box")
                in.Fail("\"" + key + "\" is no field of a box phantom");
        }
        hkpPhantom* phantom = nullptr;
        if (kind == "box")
            phantom = new hkpAabbPhantom(box, filter);
        else if (kind == "simple")
            phantom = new hkpSimpleShapePhantom(shape, placement, filter);
        else
            phantom = new hkpCachingShapePhantom(shape, placement, filter);
        for (const auto& [key, value] : properties)
            phantom->addProperty(key, value);
        return phantom;
    }

    // The placement fields bodies and shape phantoms share; false for another key.
    static bool Placement(Fields& in, const std::string& key, hkTransform& placement)
    {
        // Values are read only once the key matches. An unknown key leaves the reader where it
        // was, so the caller can try its own keys or report the field.
        if (key == "position")
            placement.translation = in.Vector3();
        else if (key == "rotation")
            placement.rotation = in.Rotation();
        else if (key == "quaternion")
        {
            // The order is x y z w. This and "rotation" fill the same member, so if an entry has
            // both, the later one counts.
            const hkVector4 v = in.Vector3();
            placement.rotation.set(hkQuaternion(v.x, v.y, v.z, in.Float()));
        }
        else
            return false;
        return true;
    }

    // Starts from the defaults of hkpRigidBodyCinfo and overwrites what the entry names, in any
    // order; a key given twice keeps its last value. The caller owns the one reference to the
    // returned body.
    hkpRigidBody* Body(Fields& in)
    {
        hkpRigidBodyCinfo info;
        if (!in.Next("-"))
            info.m_shape = Named(in);
        hkTransform placement(hkRotation::getIdentity(), hkVector4(0, 0, 0));
        std::map<uint32_t, uint64_t> properties;
        while (!in.AtEnd())
        {
            const std::string key = in.Word();
            // Placement is tried first and consumes its own values; only when it returns false is
            // the key compared with the body's other fields.
            if (Placement(in, key, placement))
                continue;
            if (key == "motion")
                info.m_motionType = static_cast<hkpMotion::MotionType>(in.Int());
            else if (key == "quality")
                info.m_qualityType = static_cast<hkpCollidableQualityType>(in.Int());
            else if (key == "filter")
                info.m_collisionFilterInfo = static_cast<uint32_t>(in.Unsigned(UINT32_MAX));
            else if (key == "mass")
                info.m_mass = in.Float();
            else if (key == "inertia")
                info.m_inertiaDiagonal = in.Vector3();
            else if (key == "centre")
                info.m_centerOfMass = in.Vector3();
            else if (key == "friction")
                info.m_friction = in.Float();
            else if (key == "restitution")
                info.m_restitution = in.Float();
            else if (key == "damping")
            {
                info.m_linearDamping = in.Float();
                info.m_angularDamping = in.Float();
            }
            else if (key == "gravity")
                info.m_gravityFactor = in.Float();
            else if (key == "limits")
            {
                info.m_maxLinearVelocity = in.Float();
                info.m_maxAngularVelocity = in.Float();
            }
            else if (key == "property")
            {
                const auto property = static_cast<uint32_t>(in.Unsigned(UINT32_MAX));
                properties[property] = in.Unsigned(UINT64_MAX);
            }
            else
                in.Fail("\"" + key + "\" is no body field");
        }
        // Tested after the loop, so it covers the default as well as a value from the text.
        // "motion 6" reads as a whole number but is refused here, before a body is built with it.
        if (info.m_motionType < hkpMotion::MOTION_DYNAMIC || info.m_motionType > hkpMotion::MOTION_FIXED)
            in.Fail("motion types are 1 to 5");
        auto* body = new hkpRigidBody(info);
        // The placement is not part of info as filled in above, so it is applied to the finished
        // body; with no placement fields it is the identity at the origin.
        body->setTransform(placement);
        for (const auto& [key, value] : properties)
            body->addProperty(key, value);
        return body;
    }

    // Prefix for model files; it has no effect on shape names.
    std::string m_folder;
    // Name to shape, with one reference held per entry. Named hands out these pointers without a
    // reference, so entries must stay until the systems are built and saved.
    std::map<std::string, const hkpShape*> m_shapes;
    // In the order of the text. The last one receives new bodies and phantoms, so a system cannot
    // be added to once the next has begun.
    std::vector<hkpPhysicsSystem*> m_systems;
};

// The text of a number that reads back as the same float.
std::string Number(float v)
{
    // Nine significant digits are enough to tell any two floats apart: 0.1f becomes 0.100000001,
    // while 1.0f stays a plain 1. The longest result has a sign, nine digits, a point and an
    // exponent such as e-38, about 15 characters, so 32 leave ample room.
    char text[32];
    std::snprintf(text, sizeof(text), "%.9g", double(v));
    return text;
}

// Writes loaded physics data as text that Maker can read. It only appends to the string it was
// given, so a header put there beforehand stays in front.
class Dumper
{
public:
    explicit Dumper(std::string& out) : m_out(out) {}

    void Data(const hkpPhysicsData& data)
    {
        // All shapes are written before the first system, as bodies refer to them by name. This
        // relies on the table listing children before their parents: a parent looks its child up
        // in m_names, and Named accepts only names defined earlier.
        for (const hkpShape* shape : hkBinaryPackfileWriter::getShapeTable(data))
        {
            // The right side is evaluated before the new entry is inserted, so the size is still
            // the old one and the names run s0, s1, s2.
            m_names[shape] = "s" + std::to_string(m_names.size());
            Shape(*shape);
        }
        for (const hkpPhysicsSystem* system : data.getPhysicsSystems())
        {
            // Each system opens with its own line, so the bodies and phantoms after it return to
            // the same system when the text is read.
            m_out += "system\n";
            for (const hkpRigidBody* body : system->getRigidBodies())
                Body(*body);
            for (const hkpPhantom* phantom : system->getPhantoms())
                Phantom(*phantom);
        }
    }

private:
    void Put(float v) { m_out += " " + Number(v); }
    // Leaves w out. Where it matters, as in plane equations, the caller writes it separately.
    void Put(const hkVector4& v)
    {
        Put(v.x);
        Put(v.y);
        Put(v.z);
    }
    void Put(const hkRotation& r)
    {
        for (const hkVector4& column : r.col)
            Put(column);
    }
    void Put(const std::string& word) { m_out += " " + word; }
    // Callers cast counts and indices to uint64_t: a plain int converts equally well to float, and
    // the call would be ambiguous.
    void Put(uint64_t n) { m_out += " " + std::to_string(n); }
    void Put(const hkpShape* shape) { Put(m_names.at(shape)); }

    void Shape(const hkpShape& shape)
    {
        m_out += "shape " + m_names.at(&shape);
        switch (shape.getType())
        {
        case hkpShapeType::SPHERE:
            Put(std::string("sphere"));
            Put(static_cast<const hkpSphereShape&>(shape).getRadius());
            break;
        case hkpShapeType::CYLINDER:
        {
            const auto& cylinder = static_cast<const hkpCylinderShape&>(shape);
            Put(std::string("cylinder"));
            Put(cylinder.getVertex(0));
            Put(cylinder.getVertex(1));
            Put(cylinder.getCylinderRadius());
            Put(cylinder.getRadius());
            break;
        }
        case hkpShapeType::CAPSULE:
        {
            const auto& capsule = static_cast<const hkpCapsuleShape&>(shape);
            Put(std::string("capsule"));
            Put(capsule.getVertex(0));
            Put(capsule.getVertex(1));
            Put(capsule.getRadius());
            break;
        }
        case hkpShapeType::BOX:
        {
            const auto& box = static_cast<const hkpBoxShape&>(shape);
            Put(std::string("box"));
            Put(box.getHalfExtents());
            Put(box.getRadius());
            break;
        }
        case hkpShapeType::CONVEX_VERTICES:
        {
            const auto& hull = static_cast<const hkpConvexVerticesShape&>(shape);
            Put(std::string("hull"));
            Put(hull.getRadius());
            Put(uint64_t(hull.getVertices().size()));
            for (const hkVector4& v : hull.getVertices())
                Put(v);
            // Written even when there are no planes, as "planes 0", so reading the text back
            // passes on the stored planes in every case.
            Put(std::string("planes"));
            Put(uint64_t(hull.getPlaneEquations().size()));
            for (const hkVector4& plane : hull.getPlaneEquations())
            {
                Put(plane);
                Put(plane.w);
            }
            break;
        }
        case hkpShapeType::LIST:
        case hkpShapeType::CONVEX_LIST:
        {
            const auto& list = static_cast<const hkpShapeCollection&>(shape);
            Put(std::string(shape.getType() == hkpShapeType::LIST ? "list" : "convexlist"));
            Put(uint64_t(list.getNumChildShapes()));
            for (int32_t key = 0; key < list.getNumChildShapes(); ++key)
            {
                Put(list.getChildShape(key));
                Put(uint64_t(list.getCollisionFilterInfo(key)));
            }
            break;
        }
        case hkpShapeType::TRANSFORM:
        case hkpShapeType::CONVEX_TRANSFORM:
        {
            const auto& placed = static_cast<const hkpPlacedChildShape&>(shape);
            Put(std::string(shape.getType() == hkpShapeType::TRANSFORM ? "transform" : "convextransform"));
            Put(placed.getChildShape());
            Put(placed.getTransform().rotation);
            Put(placed.getTransform().translation);
            break;
        }
        case hkpShapeType::CONVEX_TRANSLATE:
        {
            const auto& placed = static_cast<const hkpConvexTranslateShape&>(shape);
            Put(std::string("translate"));
            Put(placed.getChildShape());
            Put(placed.getTranslation());
            break;
        }
        case hkpShapeType::TRIANGLE_MESH:
        {
            const auto& mesh = static_cast<const hkpSimpleMeshShape&>(shape);
            Put(std::string("mesh"));
            Put(mesh.getRadius());
            Put(uint64_t(mesh.getVertices().size()));
            for (const hkVector4& v : mesh.getVertices())
                Put(v);
            Put(uint64_t(mesh.getTriangles().size()));
            for (const auto& triangle : mesh.getTriangles())
            {
                for (int32_t index : triangle)
                    Put(uint64_t(index));
            }
            // Type and flags go through to_string as signed numbers because Maker reads them with
            // Int. Cast to uint64_t, a -1 would become 18446744073709551615, which Int refuses.
            m_out += " welding " + std::to_string(mesh.getWeldingType());
            Put(uint64_t(mesh.getWeldingInfo().size()));
            for (const auto& record : mesh.getWeldingInfo())
            {
                m_out += " " + std::to_string(record.flags);
                for (float angle : record.edgeAngles)
                    Put(angle);
            }
            break;
        }
        case hkpShapeType::SAMPLED_HEIGHT_FIELD:
        {
            // Shown, not made: terrain comes from the zones' own files.
            const auto& field = static_cast<const hkpSampledHeightFieldShape&>(shape);
            Put(std::string("heightfield"));
            Put(uint64_t(field.m_xRes));
            Put(uint64_t(field.m_zRes));
            Put(field.m_intToFloatScale);
            // z runs fastest: a field of 2 by 3 is written as (0,0) (0,1) (0,2) (1,0) (1,1) (1,2).
            // Maker::Shape has no such kind, so Make refuses a text that contains one.
            for (int32_t x = 0; x < field.m_xRes; ++x)
            {
                for (int32_t z = 0; z < field.m_zRes; ++z)
                    Put(field.getHeightAtImpl(x, z));
            }
            break;
        }
        case hkpShapeType::MOPP:
        {
            const auto& tree = static_cast<const hkpMoppBvTreeShape&>(shape);
            Put(std::string("mopp"));
            Put(tree.getShapeCollection());
            // The stored leaf boxes are written out, so reading the text back restores them and
            // does not call hkpMoppCode::build.
            Put(std::string("leaves"));
            Put(uint64_t(tree.getMoppCode()->getLeaves().size()));
            for (const hkAabb& leaf : tree.getMoppCode()->getLeaves())
            {
                Put(leaf.m_min);
                Put(leaf.m_max);
            }
            break;
        }
        }
        m_out += "\n";
    }

    void Body(const hkpRigidBody& body)
    {
        m_out += "body";
        Put(body.getShape() == nullptr ? std::string("-") : m_names.at(body.getShape()));
        const hkTransform placement = body.getTransform();
        // The indent is part of the format: Make joins a line that starts with a space or tab to
        // the entry before it, so all these lines form one body.
        m_out += "\n  position";
        Put(placement.translation);
        m_out += "\n  rotation";
        Put(placement.rotation);
        m_out += "\n  motion " + std::to_string(body.getMotionType()) + " quality " +
                 std::to_string(body.getQualityType()) + " filter " +
                 std::to_string(body.getCollisionFilterInfo());
        m_out += "\n  mass";
        Put(body.getMass());
        m_out += " inertia";
        Put(body.getInertiaDiagonal());
        m_out += " centre";
        Put(body.getCenterOfMassLocal());
        m_out += "\n  friction";
        Put(body.getFriction());
        m_out += " restitution";
        Put(body.getRestitution());
        m_out += " damping";
        Put(body.getLinearDamping());
        Put(body.getAngularDamping());
        m_out += " gravity";
        Put(body.getGravityFactor());
        m_out += " limits";
        Put(body.getMaxLinearVelocity());
        Put(body.getMaxAngularVelocity());
        for (const auto& [key, value] : body.getProperties())
            m_out += "\n  property " + std::to_string(key) + " " + std::to_string(value);
        m_out += "\n";
    }

    void Phantom(const hkpPhantom& phantom)
    {
        m_out += "phantom";
        // The real class decides the words. A box phantom is written with its bounds and no
        // position or rotation, since Maker::Phantom refuses those keys for it.
        if (const auto* box = dynamic_cast<const hkpAabbPhantom*>(&phantom))
        {
            hkAabb bounds;
            box->getAabb(bounds);
            Put(std::string("box"));
            Put(bounds.m_min);
            Put(bounds.m_max);
        }
        else
        {
            const auto& shaped = static_cast<const hkpShapePhantom&>(phantom);
            // Anything that is neither a box nor a caching phantom is written as "simple".
            Put(std::string(dynamic_cast<const hkpCachingShapePhantom*>(&phantom) != nullptr ? "caching"
                                                                                             : "simple"));
            Put(phantom.getShape() == nullptr ? std::string("-") : m_names.at(phantom.getShape()));
            m_out += "\n  position";
            Put(shaped.getTransform().translation);
            m_out += "\n  rotation";
            Put(shaped.getTransform().rotation);
        }
        m_out += "\n  filter " + std::to_string(phantom.getCollisionFilterInfo());
        for (const auto& [key, value] : phantom.getProperties())
            m_out += "\n  property " + std::to_string(key) + " " + std::to_string(value);
        m_out += "\n";
    }

    std::string& m_out;
    // Filled by Data before any lookup. The lookups use at, which throws for a shape without a
    // name instead of inventing one.
    std::map<const hkpShape*, std::string> m_names;
};

// The physics data of a file that loads, or null with the reason.
const hkpPhysicsData* Read(const std::vector<uint8_t>& file, hkBinaryPackfileReader& reader,
                           std::string& error)
{
    // Sets error only when it fails. No reference is taken on the returned data, which belongs to
    // the reader's contents, so a caller keeps the reader alive for as long as it uses the result.
    if (!reader.loadEntireFile(hkMemoryStreamReader(file.data(), file.size())))
    {
        error = "refused: " + reader.getError();
        return nullptr;
    }
    const auto* root =
        dynamic_cast<const hkRootLevelContainer*>(reader.getContents(hkRootLevelContainer::kClassName));
    const auto* data =
        root != nullptr
            ? dynamic_cast<const hkpPhysicsData*>(root->findObjectByType(hkpPhysicsData::kClassName))
            : nullptr;
    if (data == nullptr)
        error = root == nullptr ? "refused: no root-level container" : "refused: no physics data";
    return data;
}
} // namespace

bool HkxText::Make(const std::string& text, const std::string& folder, std::vector<uint8_t>& file,
                   std::string& error)
{
    file.clear();
    try
    {
        Maker maker(folder);
        std::istringstream lines(text);
        std::string line;
        std::string pending;
        int pendingLine = 0;
        int number = 0;
        const auto flush = [&]
        {
            Fields fields(pending, pendingLine);
            // Blank lines and lines with only a comment leave no fields and are passed over.
            if (!fields.AtEnd())
                maker.Line(fields);
            pending.clear();
        };
        while (std::getline(lines, line))
        {
            ++number;
            // A comment starts at any #, even inside a word, so names cannot contain one.
            const size_t hash = line.find('#');
            if (hash != std::string::npos)
                line.erase(hash);
            // An empty line ends the entry, and so does a comment that starts in the first column,
            // as nothing of it is left. An indented comment leaves its spaces and lets the entry
            // go on.
            if (!line.empty() && (line[0] == ' ' || line[0] == '\t') && !pending.empty())
            {
                pending += " " + line;
                continue;
            }
            flush();
            pending = line;
            pendingLine = number;
        }
        // The loop hands over an entry only when another begins, so the last one is still waiting
        // here.
        flush();
        // Reached only when every entry has been read, so a faulty text never gets as far as
        // writing. The maker is still in scope and keeps its systems and shapes alive during the
        // save.
        auto* data = new hkpPhysicsData();
        for (hkpPhysicsSystem* system : maker.Systems())
            data->addPhysicsSystem(system);
        auto* root = new hkRootLevelContainer();
        root->addNamedVariant("Physics Data", hkpPhysicsData::kClassName, data);
        hkBinaryPackfileWriter writer;
        writer.setContents(root, hkRootLevelContainer::kClassName);
        hkArrayStreamWriter stream(file);
        const bool saved = writer.save(stream, hkBinaryPackfileWriter::Options());
        // Both references from creation are dropped before the result is tested, so they are
        // released whether or not the save worked.
        root->removeReference();
        data->removeReference();
        if (!saved)
            throw std::runtime_error("the file could not be written");
    }
    catch (const std::exception& failure)
    {
        error = failure.what();
        // A save may have failed halfway, so the bytes are thrown away; a false return always
        // comes with an empty file.
        file.clear();
        return false;
    }
    // What was made must be what a reader takes: the same checks as for any file.
    hkBinaryPackfileReader reader;
    if (Read(file, reader, error) == nullptr)
    {
        file.clear();
        return false;
    }
    return true;
}

bool HkxText::Dump(const std::vector<uint8_t>& file, std::string& text, std::string& error)
{
    // Cleared at once and filled only after all checks, so a refused file leaves the text empty
    // and the reason in error.
    text.clear();
    hkBinaryPackfileReader reader;
    const hkpPhysicsData* data = Read(file, reader, error);
    if (data == nullptr)
        return false;
    // The text form has no words for constraints: a dump made again would quietly lose them.
    for (size_t i = 0; i < data->getPhysicsSystems().size(); ++i)
    {
        const size_t constraints = data->getPhysicsSystems()[i]->getConstraints().size();
        if (constraints != 0)
        {
            error = "system " + std::to_string(i) + " holds " + std::to_string(constraints) +
                    " constraints, which the text form cannot carry";
            return false;
        }
    }
    // The header starts with #, so Make skips it. It has to be assigned before Dumper runs,
    // because this replaces the string and Dumper adds to it.
    text = "# physics file, version 1." + std::to_string(reader.getFileMinorVersion()) + "\n";
    Dumper(text).Data(*data);
    return true;
}

bool HkxText::Check(const std::vector<uint8_t>& file, std::string& summary)
{
    hkBinaryPackfileReader reader;
    // The summary doubles as the error text: on failure it holds the reason from Read, on success
    // it is overwritten with the counts below.
    const hkpPhysicsData* data = Read(file, reader, summary);
    if (data == nullptr)
        return false;
    // Constraints are neither counted nor refused here, so a file may be ok by this check and
    // still be turned down by Dump.
    size_t bodies = 0;
    size_t phantoms = 0;
    for (const hkpPhysicsSystem* system : data->getPhysicsSystems())
    {
        bodies += system->getRigidBodies().size();
        phantoms += system->getPhantoms().size();
    }
    // The shape count comes from the same table that Dumper::Data walks, so it equals the number
    // of shape lines in a dump.
    summary = "ok: version 1." + std::to_string(reader.getFileMinorVersion()) + ", " +
              std::to_string(data->getPhysicsSystems().size()) + " systems, " + std::to_string(bodies) +
              " bodies, " + std::to_string(phantoms) + " phantoms, " +
              std::to_string(hkBinaryPackfileWriter::getShapeTable(*data).size()) + " shapes";
    return true;
}
