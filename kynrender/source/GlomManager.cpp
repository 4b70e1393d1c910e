/*
 * Merges the triangle geometry of many added nodes into larger shapes, so that the render manager
 * receives one node per key. AddObject splits a node into pieces keyed by grid cell, look, kind
 * and strips or lists, and appends them to the key's shapes; Update then builds the nodes and
 * forwards them. RemoveObject takes merged nodes out at once and leaves the rebuild to the next
 * Update. Placements, shapes, sources and pending adds refer to the same keys and have to change
 * together. BuildBlobs is separate and clusters an editor's objects by cost.
 */
#include "kynrender/GlomManager.h"

#include "kynrender/RenderAddObjectMsg.h"
#include "kynrender/RenderManager.h"
#include "kynrender/RenderMsg10006.h"
#include "kynrender/RenderMsg10007.h"
#include "kynrender/RenderMsg10008.h"
#include "kynrender/RenderNodeEffectMsg.h"
#include "kynrender/RenderRemoveObjectMsg.h"

#include "client/GetCfgDataMsg.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "platform/engine/NiMaterialProperty.h"
#include "platform/engine/NiSourceTexture.h"
#include "platform/engine/NiSwitchNode.h"
#include "platform/engine/NiTexturingProperty.h"
#include "platform/engine/NiTimeController.h"
#include "platform/engine/NiTriShape.h"
#include "platform/engine/NiTriStrips.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <list>
#include <queue>

namespace
{
constexpr uint32_t kDjb2Seed = 5381;

// Multiplies by 33 and adds each byte, wrapping at 32 bits: the text "a" gives 5381 * 33 + 97 =
// 177670. Reading bytes as unsigned keeps the result the same whether or not char is signed.
uint32_t Djb2(const std::string& text)
{
    uint32_t h = kDjb2Seed;
    for (unsigned char c : text)
    {
        h = h * 33u + c;
    }
    return h;
}

// Truncated toward zero; a value with no 32-bit integer (out of range, not a number) counts as 0.
int32_t Truncate(double value)
{
    // The lower bound is one below the smallest integer because -2147483648.5 still truncates to a
    // value that fits. A cast from outside the range would be undefined, and a value that is not a
    // number fails both comparisons.
    if (!(value > -2147483649.0 && value < 2147483648.0))
    {
        return 0;
    }
    return static_cast<int32_t>(value);
}

// Compares type records, so a class derived from the given type does not match, unlike with
// NiIsKindOf.
bool IsExactly(const NiObject& object, const NiRTTI& type)
{
    return object.GetRTTI() == &type;
}

// The children a walk visits: only the first of a switch node, every one of any other node.
unsigned int VisitedChildren(const NiNode& node)
{
    if (NiIsKindOf<NiSwitchNode>(&node))
    {
        // The minimum keeps an empty switch node at no children.
        return std::min(node.GetArrayCount(), 1u);
    }
    return node.GetArrayCount();
}

bool AnyPropertyAnimated(const NiAVObject& object)
{
    for (int type = 0; type < NiProperty::MAX_TYPES; ++type)
    {
        const NiProperty* property = object.GetProperty(type);
        if (property != nullptr && !property->GetControllers().empty())
        {
            return true;
        }
    }
    return false;
}

// The 38 rows of the debug palette; row 0, black, is the one a key gets after row 37.
constexpr float kPalette[][3] = {
    {0, 0, 0},         {1, 1, 1},
    {0, 0, 1},         {0, 1, 0},
    {1, 0, 0},         {0.25f, 0.25f, 0.25f},
    {0, 0.25f, 1},     {0, 1, 0.25f},
    {1, 0.25f, 0},     {0.5f, 0.5f, 0.5f},
    {0.25f, 0.25f, 1}, {1, 0.25f, 0.25f},
    {0.25f, 1, 0.25f}, {0.75f, 0.75f, 0.75f},
    {0.5f, 0.25f, 1},  {0, 1, 0.5f},
    {1, 0.25f, 0.5f},  {0.75f, 0.25f, 1},
    {0, 1, 0.75f},     {1, 0.25f, 0.75f},
    {1, 0.25f, 1},     {0, 1, 1},
    {1, 0.25f, 1},     {0, 0.5f, 1},
    {0.5f, 1, 0},      {1, 0.5f, 0},
    {0.25f, 0.5f, 1},  {0.5f, 1, 0.25f},
    {1, 0.5f, 0.25f},  {0.5f, 0.5f, 1},
    {0.5f, 1, 0.5f},   {1, 0.5f, 0.5f},
    {0.75f, 0.5f, 1},  {0.5f, 1, 0.75f},
    {1, 0.5f, 0.75f},  {1, 0.5f, 1},
    {0.5f, 1, 1},      {1, 0.5f, 0},
};
// GetDebugColors wraps its row number at kPaletteRows, so the table must have exactly that many
// rows to be read within its bounds.
static_assert(sizeof(kPalette) / sizeof(kPalette[0]) == GlomManager::kPaletteRows);

struct PaletteState
{
    std::map<GlomKey, int> rows;
    int counter = 0;
};

PaletteState& Palette()
{
    // One palette serves the whole process, is created on first use, and keeps the row given to a
    // key until ResetDebugColors.
    static PaletteState s_state;
    return s_state;
}

// The source's world rotation times its scale, and what turns its normals the same way.
struct SourceTransform
{
    explicit SourceTransform(const NiGeometry& source)
    {
        matrix = source.GetWorldRotate() * source.GetWorldScale();
        NiMatrix3 inverse;
        normalsValid = matrix.Inverse(inverse);
        // Normals turn with the inverse transpose, which for a rotation scaled by 2 is the
        // rotation scaled by one half; their length is not restored here. A matrix without an
        // inverse, as with scale 0, leaves normalsValid false and AppendVertices writes zero
        // normals.
        normalMatrix = inverse.Transpose();
    }
    NiMatrix3 matrix;
    NiMatrix3 normalMatrix;
    bool normalsValid = false;
};

// Starts a shape with the arrays the source has (colours always in the debug colouring).
void StartShape(GlomShape& shape, const NiGeometry& source, bool debugColors)
{
    const NiGeometryData* data = source.GetModelData();
    // The first source fixes which arrays the shape has for good. Later sources are fitted to that
    // choice, because the arrays have to stay as long as the vertex list.
    shape.withNormals = data->GetNormals() != nullptr;
    shape.withColors = debugColors || data->GetColors() != nullptr;
    shape.withUVs = data->GetTextures() != nullptr;
    // The first source's world position becomes the shape's origin, and the vertices of later
    // sources are stored relative to it.
    shape.translate = source.GetWorldTranslate();
}

// The source's vertices moved into the shape's space and appended. Arrays the shape lacks are not taken;
// arrays the source lacks are filled with zero normals, white and zero coordinates; with debug colours
// every new vertex takes the key's palette colour.
void AppendVertices(GlomShape& shape, const GlomKey& key, NiGeometry& source, bool debugColors)
{
    const NiGeometryData* data = source.GetModelData();
    const unsigned int count = source.GetVertexCount();
    // For a shape at x 100 and a source at x 110 the offset is 10, so after the shape's own
    // translation the vertices land where the source had them. Rotation and scale go into the
    // vertices themselves.
    const NiPoint3 offset = source.GetWorldTranslate() - shape.translate;
    const SourceTransform transform(source);
    const NiPoint3* positions = data->GetVertices();
    const NiPoint3* normals = data->GetNormals();
    const NiColorA* colors = data->GetColors();
    const NiPoint2* uvs = data->GetTextures();
    for (unsigned int i = 0; i < count; ++i)
    {
        shape.positions.push_back(transform.matrix * positions[i] + offset);
    }
    if (shape.withNormals)
    {
        for (unsigned int i = 0; i < count; ++i)
        {
            const bool turn = normals != nullptr && transform.normalsValid;
            shape.normals.push_back(turn ? transform.normalMatrix * normals[i] : NiPoint3::ZERO);
        }
    }
    if (debugColors)
    {
        const std::vector<NiColorA> palette = GlomManager::GetDebugColors(key, count);
        shape.colors.insert(shape.colors.end(), palette.begin(), palette.end());
    }
    else if (shape.withColors)
    {
        for (unsigned int i = 0; i < count; ++i)
        {
            shape.colors.push_back(colors != nullptr ? colors[i] : NiColorA::WHITE);
        }
    }
    if (shape.withUVs)
    {
        for (unsigned int i = 0; i < count; ++i)
        {
            shape.uvs.push_back(uvs != nullptr ? uvs[i] : NiPoint2(0.0f, 0.0f));
        }
    }
    // GetShape takes the properties from the source appended last, and the flag makes it build the
    // geometry again.
    shape.lastSource = &source;
    shape.changed = true;
}

// What joining a strip adds: degenerate triangles that keep its winding, two indices after an even count of
// triangles and three after an odd one.
struct StripCounts
{
    size_t indices = 0;
    unsigned int triangles = 0;

    // Foretells what JoinStrip will add without touching the shape, so both have to follow the
    // same rules. Joining two strips of 4 indices gives 4 + 2 + 4 = 10 indices and 2 + 4 + 2 = 8
    // triangles, four of them degenerate.
    void Join(unsigned int length)
    {
        if (length < 3)
        {
            return;
        }
        if (indices != 0)
        {
            const bool odd = triangles % 2 == 1;
            indices += odd ? 3 : 2;
            triangles += odd ? 5 : 4;
        }
        indices += length;
        triangles += length - 2;
    }
};

void JoinStrip(GlomShape& shape, const unsigned short* strip, unsigned int length, unsigned int offset)
{
    // Fewer than three indices make no triangle, and the subtraction of 2 below would wrap round
    // for them.
    if (length < 3)
    {
        return;
    }
    if (!shape.indices.empty())
    {
        // Triangles in a strip alternate in winding, so the new strip has to begin at an even
        // position. Strips 0 1 2 3 and 4 5 6 7 become 0 1 2 3 3 4 4 5 6 7; after the single
        // triangle 0 1 2 the last index is repeated twice, giving 0 1 2 2 2 3 3 4 5.
        const bool odd = shape.stripTriangles % 2 == 1;
        const unsigned short last = shape.indices.back();
        shape.indices.push_back(last);
        if (odd)
        {
            shape.indices.push_back(last);
        }
        shape.indices.push_back(static_cast<unsigned short>(strip[0] + offset));
        shape.stripTriangles += odd ? 5 : 4;
    }
    for (unsigned int i = 0; i < length; ++i)
    {
        shape.indices.push_back(static_cast<unsigned short>(strip[i] + offset));
    }
    shape.stripTriangles += length - 2;
}

// A shape still holding its first source's several strips makes them one before anything is joined on.
void JoinOwnStrips(GlomShape& shape)
{
    if (shape.stripLengths.size() == 1)
    {
        return;
    }
    // The lists are moved aside and replayed into the emptied shape. The offset is 0 because these
    // indices already count from the shape's first vertex.
    const std::vector<unsigned short> indices = std::move(shape.indices);
    const std::vector<unsigned short> lengths = std::move(shape.stripLengths);
    shape.indices.clear();
    shape.stripTriangles = 0;
    const unsigned short* strip = indices.data();
    for (unsigned short length : lengths)
    {
        JoinStrip(shape, strip, length, 0);
        strip += length;
    }
    shape.stripLengths.assign(1, static_cast<unsigned short>(shape.indices.size()));
}
} // namespace

std::string GlomKey::NodeName() const
{
    // The signed cast prints a value with its top bit set as a negative number.
    return "Glom_" + std::to_string(static_cast<int32_t>(Value()));
}

// Construction and life
// ---------------------------------------------------------------------------------------------------------------

GlomManager::GlomManager(KYNInterfaceTable& table) : m_table(table)
{
    // The members' present values go out as defaults, and a key the receiver leaves alone comes
    // back unchanged.
    GetCfgDataMsg request;
    request.cfgData.SetBool(u"USE_GLOMMING", m_useGlomming);
    request.cfgData.SetBool(u"DEBUG_GLOMMING", m_debugGlomming);
    m_table.SendInterfaceMessage(KYN_INTERFACE_CONFIG, &request, KYN_MSG_SITE);
    m_useGlomming = request.cfgData.GetBool(u"USE_GLOMMING");
    m_debugGlomming = request.cfgData.GetBool(u"DEBUG_GLOMMING");
}

GlomManager::~GlomManager() = default;

void GlomManager::Startup(RenderManager* manager)
{
    m_manager = manager;
    GetCfgDataMsg request;
    // This distance is the edge length of the grid cells, so it has to be read before objects are
    // added; changing it later would give equal positions different keys.
    request.cfgData.SetInt32(u"GLOMBLOB_DIST", m_blobDistance);
    m_table.SendInterfaceMessage(KYN_INTERFACE_CONFIG, &request, KYN_MSG_SITE);
    m_blobDistance = request.cfgData.GetInt32(u"GLOMBLOB_DIST");
}

void GlomManager::Shutdown()
{
    ClearAll();
    m_manager = nullptr;
}

void GlomManager::Forward(BaseMessage* request)
{
    // Before Startup and after Shutdown there is no render manager, and requests are dropped here.
    if (m_manager != nullptr)
    {
        m_manager->iSendMessage(request);
    }
}

bool GlomManager::ReadUseGlomming(bool current) const
{
    GetCfgDataMsg request;
    request.cfgData.SetBool(u"USE_GLOMMING", current);
    m_table.SendInterfaceMessage(KYN_INTERFACE_CONFIG, &request, KYN_MSG_SITE);
    return request.cfgData.GetBool(u"USE_GLOMMING");
}

void GlomManager::iSendMessage(BaseMessage* message)
{
    // The ID is read without a null check, so callers must pass a message. IDs other than these
    // two are ignored.
    switch (message->msgID)
    {
    case RenderMsg10007::kID:
        SetGlomEnable(static_cast<RenderMsg10007*>(message)->enable);
        break;
    case RenderMsg10008::kID:
        BuildBlobs(static_cast<RenderMsg10008*>(message));
        break;
    default:
        break;
    }
}

// Keys
// ---------------------------------------------------------------------------------------------------------------

bool GlomManager::IsMergeable(const NiNode& node)
{
    // One unsuitable descendant is enough to have the whole node drawn unmerged. The walk covers
    // all children of a switch node, although CollectGeometry later takes just the first.
    for (unsigned int i = 0; i < node.GetArrayCount(); ++i)
    {
        const NiAVObject* child = node.GetAt(i);
        if (child == nullptr)
        {
            continue;
        }
        if (const auto* childNode = NiDynamicCast<NiNode>(child))
        {
            if (!IsMergeable(*childNode))
            {
                return false;
            }
        }
        else if (const auto* geometry = NiDynamicCast<NiGeometry>(child))
        {
            // Skinned vertices follow their bones, while merged vertices are fixed once at their
            // place in the world.
            if (geometry->GetSkinInstance() != nullptr)
            {
                return false;
            }
            const NiGeometryData* data = geometry->GetModelData();
            // A merged shape carries one set of texture coordinates, so a second set would be
            // lost.
            if (data != nullptr && data->GetTextureSets() > 1)
            {
                return false;
            }
            // Lines and particles have no triangles to merge: the node is drawn whole.
            if (!NiIsKindOf<NiTriShape>(geometry) && !NiIsKindOf<NiTriStrips>(geometry))
            {
                return false;
            }
            if (data == nullptr)
            {
                return false;
            }
        }
        else if (AnyPropertyAnimated(*child) || !node.GetControllers().empty())
        {
            return false;
        }
    }
    return true;
}

uint32_t GlomManager::ComputeCellKey(const NiNode& node) const
{
    const NiPoint3& at = node.GetWorldTranslate();
    uint32_t h = kDjb2Seed;
    for (float coordinate : {at.x, at.y, at.z})
    {
        // Positions are divided into cells and truncated toward zero, so with distance 100 both
        // -99 and 99 fall into cell 0. A distance of 0 puts every position into one cell.
        const double cell = m_blobDistance != 0 ? static_cast<double>(coordinate) / m_blobDistance : 0.0;
        h = h * 33u + static_cast<uint32_t>(Truncate(cell));
    }
    // Keeps 16 bits of the hash in the upper half. Cells 2, 0, 0 hash to 193379175, whose low half
    // is 0xBB67, giving the key 0xBB670000. Distant cells can share a key, which still draws
    // correctly because each vertex keeps its world position.
    return (h & 0xFFFFu) << 16;
}

uint32_t GlomManager::ComputeGeometryKey(const NiGeometry& geometry)
{
    uint32_t key = 0;
    // The low bits record which kind of data the geometry has, so that pieces with different
    // arrays tend to get different keys.
    if (IsExactly(geometry, NiTriShape::ms_RTTI))
    {
        key |= 1;
    }
    const NiGeometryData* data = geometry.GetModelData();
    const bool normals = data != nullptr && data->GetNormals() != nullptr;
    const bool colors = data != nullptr && data->GetColors() != nullptr;
    const bool uvs = data != nullptr && data->GetTextureSets() > 0;
    if (normals)
    {
        key |= 2;
    }
    const auto* texturing =
        static_cast<const NiTexturingProperty*>(geometry.GetProperty(NiProperty::TEXTURING));
    if (colors && uvs && texturing != nullptr)
    {
        key |= 4;
        std::string name = geometry.GetName();
        if (const auto* source = NiDynamicCast<NiSourceTexture>(texturing->GetBaseTexture()))
        {
            name = source->GetFilename();
        }
        // The mask clears the lowest four bits of the hash, so the flags set above are kept beside
        // it.
        key |= Djb2(name) & 0xFFFFFFF0u;
    }
    else
    {
        if (!uvs)
        {
            key |= 8;
        }
        if (texturing == nullptr)
        {
            key |= 16;
        }
        else
        {
            const NiAVObject* top = geometry.GetParent();
            while (top != nullptr && top->GetParent() != nullptr)
            {
                top = top->GetParent();
            }
            key |= Djb2(geometry.GetName() + (top != nullptr ? top->GetName() : std::string()));
        }
        if (!colors)
        {
            // Without a material there is no colour to tell looks apart by.
            const auto* material =
                static_cast<const NiMaterialProperty*>(geometry.GetProperty(NiProperty::MATERIAL));
            if (material != nullptr)
            {
                const NiColor& diffuse = material->GetDiffuseColor();
                // The weights spread the three channels over different decimal places: a diffuse
                // colour of 1, 0.5, 0.25 gives 10 + 50 + 250 = 310.
                const double value = static_cast<double>(diffuse.r) * 10.0 +
                                     static_cast<double>(diffuse.g) * 100.0 +
                                     static_cast<double>(diffuse.b) * 1000.0;
                key |= static_cast<uint32_t>(Truncate(value)) & 0xFFFFu;
            }
        }
    }
    // Cut to 16 bits, the half that ComputeCellKey leaves empty.
    return key & 0xFFFFu;
}

void GlomManager::CollectGeometry(NiNode& node, uint32_t cell, int32_t kind,
                                  std::vector<std::pair<GlomKey, NiGeometry*>>& out)
{
    const unsigned int count = VisitedChildren(node);
    for (unsigned int i = 0; i < count; ++i)
    {
        NiAVObject* child = node.GetAt(i);
        if (auto* geometry = NiDynamicCast<NiGeometry>(child))
        {
            GlomKey key;
            // Pieces share the cell of the node that was added, not one computed from their own
            // positions, so an object is not split along a cell border.
            key.cell = cell;
            key.geometry = ComputeGeometryKey(*geometry);
            key.kind = kind;
            key.strips = NiIsKindOf<NiTriStrips>(geometry);
            out.emplace_back(key, geometry);
        }
        else if (auto* childNode = NiDynamicCast<NiNode>(child))
        {
            CollectGeometry(*childNode, cell, kind, out);
        }
    }
}

// Merged shapes
// ---------------------------------------------------------------------------------------------------------------

unsigned int GlomShape::GetTriangleCount() const
{
    // For strips the count includes the degenerate triangles that join them, because the shape
    // limits are tested against it.
    return m_strips ? stripTriangles : static_cast<unsigned int>(indices.size() / 3);
}

NiTriBasedGeom* GlomShape::GetShape()
{
    // A shape that took in nothing since it was last built is handed out again without new
    // geometry data.
    if (!changed && m_spShape)
    {
        return m_spShape;
    }
    const auto vertexCount = static_cast<unsigned short>(positions.size());
    const NiPoint3* normalArray = withNormals ? normals.data() : nullptr;
    const NiColorA* colorArray = withColors ? colors.data() : nullptr;
    const NiPoint2* uvArray = withUVs ? uvs.data() : nullptr;
    // One set of texture coordinates, none for a shape without them.
    const unsigned short sets = withUVs ? 1 : 0;
    if (m_strips)
    {
        NiTriStripsDataPtr data = new NiTriStripsData(
            vertexCount, positions.data(), normalArray, colorArray, uvArray, sets,
            static_cast<unsigned short>(stripLengths.size()), stripLengths.data(), indices.data());
        data->ComputeBound();
        m_spShape = new NiTriStrips(data);
    }
    else
    {
        NiTriShapeDataPtr data =
            new NiTriShapeData(vertexCount, positions.data(), normalArray, colorArray, uvArray, sets,
                               static_cast<unsigned short>(indices.size() / 3), indices.data());
        data->ComputeBound();
        m_spShape = new NiTriShape(data);
    }
    // The vertices were stored relative to this point, so the translation has to be set to bring
    // them back into place. No rotation or scale is needed, as the vertices already contain both.
    m_spShape->SetTranslate(translate);
    for (int type = 0; lastSource && type < NiProperty::MAX_TYPES; ++type)
    {
        // The merged shape has one set of properties for all its sources, taken from the last of
        // them; the key is what groups sources of like look.
        if (NiProperty* property = lastSource->GetProperty(type))
        {
            m_spShape->AttachProperty(property);
        }
    }
    m_spShape->UpdateProperties();
    m_spShape->Update(0.0f);
    changed = false;
    return m_spShape;
}

void GlomManager::MergeTriShape(ShapeList& shapes, const GlomKey& key, NiGeometry& source, bool debugColors)
{
    auto* sourceData = NiDynamicCast<NiTriShapeData>(source.GetModelData());
    if (sourceData == nullptr)
    {
        return;
    }
    GlomShape* shape = shapes.empty() ? nullptr : shapes.back().get();
    // Just the newest shape is considered for joining; once it is too full, a new one is started
    // and the older ones are not filled further. The limits are tested for joining alone, so a new
    // shape takes its first source whole.
    if (shape == nullptr || shape->IsStrips() ||
        shape->GetVertexCount() + source.GetVertexCount() > kMaxShapeVertices ||
        shape->GetTriangleCount() + sourceData->GetTriangleCount() > kMaxShapeTriangles)
    {
        shapes.push_back(std::make_unique<GlomShape>(false));
        shape = shapes.back().get();
        StartShape(*shape, source, debugColors);
    }
    // Taken before the vertices are appended, because that raises the count. In a shape that held
    // 100 vertices, the source's index 3 becomes 103.
    const unsigned int base = shape->GetVertexCount();
    AppendVertices(*shape, key, source, debugColors);
    const unsigned short* list = sourceData->GetTriList();
    for (unsigned int i = 0; i < sourceData->GetTriListLength(); ++i)
    {
        shape->indices.push_back(static_cast<unsigned short>(list[i] + base));
    }
}

void GlomManager::MergeTriStrips(ShapeList& shapes, const GlomKey& key, NiGeometry& source, bool debugColors)
{
    auto* sourceData = NiDynamicCast<NiTriStripsData>(source.GetModelData());
    if (sourceData == nullptr)
    {
        return;
    }
    GlomShape* shape = shapes.empty() ? nullptr : shapes.back().get();
    bool fresh = shape == nullptr || !shape->IsStrips() ||
                 shape->GetVertexCount() + source.GetVertexCount() > kMaxShapeVertices;
    if (!fresh)
    {
        // The joining triangles and indices count in the limits, so that a merged strip keeps within the
        // 16-bit counts of strip data.
        StripCounts counts;
        // Replays the joins as JoinOwnStrips and JoinStrip would make them, starting with the
        // strips the shape holds now, so the limit is checked before anything is changed.
        for (unsigned short length : shape->stripLengths)
        {
            counts.Join(length);
        }
        for (unsigned short s = 0; s < sourceData->GetStripCount(); ++s)
        {
            counts.Join(sourceData->GetStripLengths()[s]);
        }
        fresh = counts.triangles > kMaxShapeTriangles || counts.indices > kMaxStripLength;
    }
    const unsigned short* lists = sourceData->GetStripLists();
    if (fresh)
    {
        shapes.push_back(std::make_unique<GlomShape>(true));
        shape = shapes.back().get();
        StartShape(*shape, source, debugColors);
        AppendVertices(*shape, key, source, debugColors);
        // A shape of one source keeps that source's strips as they are.
        for (unsigned short s = 0; s < sourceData->GetStripCount(); ++s)
        {
            const unsigned short length = sourceData->GetStripLengths()[s];
            shape->stripLengths.push_back(length);
            shape->indices.insert(shape->indices.end(), lists, lists + length);
            // The test keeps strips of fewer than three indices from wrapping the unsigned
            // subtraction.
            shape->stripTriangles += length >= 3 ? length - 2u : 0u;
            lists += length;
        }
        return;
    }
    // Has to come before the new strips are joined, since JoinStrip extends one continuous strip
    // and would otherwise run into several separate ones.
    JoinOwnStrips(*shape);
    const unsigned int base = shape->GetVertexCount();
    AppendVertices(*shape, key, source, debugColors);
    for (unsigned short s = 0; s < sourceData->GetStripCount(); ++s)
    {
        JoinStrip(*shape, lists, sourceData->GetStripLengths()[s], base);
        lists += sourceData->GetStripLengths()[s];
    }
    // The shape is now a single strip, whose recorded length has to cover every index just added.
    shape->stripLengths.assign(1, static_cast<unsigned short>(shape->indices.size()));
}

std::vector<NiColorA> GlomManager::GetDebugColors(const GlomKey& key, unsigned int count)
{
    PaletteState& palette = Palette();
    auto found = palette.rows.find(key);
    if (found == palette.rows.end())
    {
        // The counter rises before it is used, so the first key gets row 1, the 37th row 37 and
        // the 38th row 0. A key seen before keeps its row, and rebuilt shapes therefore keep their
        // colour.
        palette.counter = (palette.counter + 1) % kPaletteRows;
        found = palette.rows.emplace(key, palette.counter).first;
    }
    const float* rgb = kPalette[found->second];
    return std::vector<NiColorA>(count, NiColorA(rgb[0], rgb[1], rgb[2], 1.0f));
}

void GlomManager::ResetDebugColors()
{
    Palette() = PaletteState();
}

// Adding, removing, the frame
// ---------------------------------------------------------------------------------------------------------------

std::unique_ptr<RenderAddObjectMsg> GlomManager::MakeMergedRequest(const RenderAddObjectMsg& source)
{
    // Copies the settings of a source's request but leaves out its nodes; Update puts the merged
    // node in when it sends the request.
    auto request = std::make_unique<RenderAddObjectMsg>(source);
    request->node = nullptr;
    request->displayNode = nullptr;
    return request;
}

// Takes the key's current node away from the render manager, because its content is about to
// change. A key whose node has not been sent yet has no entry here, and nothing is removed.
void GlomManager::TakeOutMergedNode(const GlomKey& key)
{
    auto found = m_nodesByKey.find(key);
    if (found == m_nodesByKey.end())
    {
        return;
    }
    RenderRemoveObjectMsg remove;
    remove.node = found->second;
    Forward(&remove);
    m_nodesByKey.erase(found);
}

void GlomManager::Merge(const GlomKey& key, NiGeometry& geometry)
{
    // A key seen for the first time gets an empty list here, and the merge then starts its first
    // shape.
    ShapeList& shapes = m_shapesByKey[key];
    if (key.strips)
    {
        MergeTriStrips(shapes, key, geometry, m_debugGlomming);
    }
    else
    {
        MergeTriShape(shapes, key, geometry, m_debugGlomming);
    }
}

void GlomManager::AddObject(RenderAddObjectMsg* request)
{
    if (request == nullptr)
    {
        return;
    }
    NiNode* node = request->node;
    // Objects without a glomID, requests with removeFirst and nodes that cannot be merged go to
    // the render manager unchanged, as does everything while merging is off.
    if (request->glomID == 0 || !m_useGlomming || request->removeFirst || node == nullptr ||
        !IsMergeable(*node))
    {
        Forward(request);
        return;
    }
    // The same node again takes the place of its earlier merge rather than being drawn twice.
    if (IsSource(node))
    {
        RemoveSource(node);
    }
    std::vector<std::pair<GlomKey, NiGeometry*>> pieces;
    CollectGeometry(*node, ComputeCellKey(*node), request->shaderType, pieces);
    Source& source = m_sourcesByNode[node];
    // The rising number records the order of arrival, which the map by node address does not keep;
    // SetGlomEnable needs it to hand the objects back in sequence.
    source.order = m_nextOrder++;
    // A copy of the whole request is kept so the object can be added unmerged if merging is
    // switched off.
    source.request = std::make_unique<RenderAddObjectMsg>(*request);
    for (const auto& [key, geometry] : pieces)
    {
        source.pieces.emplace_back(key, geometry);
        // The new piece is appended to the shapes the key already has, with no rebuild. The old
        // node is removed first, so that its replacement from the next Update is not drawn beside
        // it.
        TakeOutMergedNode(key);
        Merge(key, *geometry);
        m_placementsByKey[key].push_back(GlomPlacement{key, node, geometry});
        // One pending request per key is enough, since it sends all shapes of the key; the first
        // request of the frame supplies its settings.
        if (m_pendingAdds.count(key) == 0)
        {
            m_pendingAdds.emplace(key, MakeMergedRequest(*request));
        }
    }
}

void GlomManager::RemoveSource(NiNode* node)
{
    auto found = m_sourcesByNode.find(node);
    if (found == m_sourcesByNode.end())
    {
        return;
    }
    // Several pieces of one node can share a key, and the set makes each key be handled once.
    std::set<GlomKey> keys;
    for (const auto& piece : found->second.pieces)
    {
        keys.insert(piece.first);
    }
    for (const GlomKey& key : keys)
    {
        std::vector<GlomPlacement>& placements = m_placementsByKey[key];
        placements.erase(std::remove_if(placements.begin(), placements.end(),
                                        [node](const GlomPlacement& placement)
                                        { return placement.node == node; }),
                         placements.end());
        TakeOutMergedNode(key);
        // When no other source uses the key, its shapes, pending add and rebuild mark go together
        // with its placements. RebuildShapes relies on this, as it expects a placement for each
        // marked key.
        if (placements.empty())
        {
            m_placementsByKey.erase(key);
            m_shapesByKey.erase(key);
            m_pendingAdds.erase(key);
            m_rebuildKeys.erase(key);
        }
        else
        {
            // The removed source's triangles leave with it: the key's shapes are built again.
            m_rebuildKeys.insert(key);
        }
    }
    m_sourcesByNode.erase(found);
}

void GlomManager::RemoveObject(RenderRemoveObjectMsg* request)
{
    if (request == nullptr)
    {
        return;
    }
    // The render manager was not given a merged source as a node of its own, so there is nothing
    // to forward; the merged nodes are handled through their keys.
    if (m_useGlomming && IsSource(request->node))
    {
        RemoveSource(request->node);
        return;
    }
    Forward(request);
}

void GlomManager::FilterNodeEffect(RenderNodeEffectMsg* request)
{
    if (request == nullptr)
    {
        return;
    }
    // The effect names a node that the render manager does not hold while it is merged, so the
    // request ends here.
    if (m_useGlomming && IsSource(request->node))
    {
        return;
    }
    Forward(request);
}

void GlomManager::RebuildShapes(const GlomKey& key)
{
    const std::vector<GlomPlacement>& placements = m_placementsByKey.at(key);
    // Vertices of one source cannot be cut out of a shape, so it is filled again from the
    // placements. Pieces added since the removal are in the placements too and are not lost by the
    // clearing.
    m_shapesByKey[key].clear();
    for (const GlomPlacement& placement : placements)
    {
        Merge(key, *placement.geometry);
    }
    // An object added to the key in the same frame has already queued a request, which is left in
    // place; otherwise the first remaining source supplies the settings.
    if (m_pendingAdds.count(key) == 0)
    {
        const Source& first = m_sourcesByNode.at(placements.front().node);
        auto request = MakeMergedRequest(*first.request);
        // The owner heard that its object is drawn when it came; a rebuild tells it nothing new.
        request->objectID = 0;
        m_pendingAdds.emplace(key, std::move(request));
    }
}

void GlomManager::Update(float)
{
    // Rebuilds come before the sending, because they queue the requests that the loop below sends.
    for (const GlomKey& key : m_rebuildKeys)
    {
        RebuildShapes(key);
    }
    m_rebuildKeys.clear();
    for (auto& [key, request] : m_pendingAdds)
    {
        if (request->msgID != RenderAddObjectMsg::kID)
        {
            continue;
        }
        NiNodePtr merged = new NiNode;
        merged->SetName(key.NodeName());
        for (const std::unique_ptr<GlomShape>& shape : m_shapesByKey[key])
        {
            merged->AttachChild(shape->GetShape());
        }
        merged->Update(0.0f);
        request->node = merged;
        // Remembered so that a later change to the key can take this node out of the render
        // manager.
        m_nodesByKey[key] = merged;
        Forward(request.get());
    }
    m_pendingAdds.clear();
}

void GlomManager::SetGlomEnable(bool enable)
{
    // Switching off first removes the merged nodes, then forwards the stored requests directly,
    // past AddObject, so they are not merged again. Requests still pending are dropped by
    // ClearAll, as their nodes were not sent.
    if (!enable && m_useGlomming)
    {
        for (const auto& [key, node] : m_nodesByKey)
        {
            RenderRemoveObjectMsg remove;
            remove.node = node;
            Forward(&remove);
        }
        m_nodesByKey.clear();
        // Every merged object goes back to the render manager whole, in the order it came.
        std::vector<const Source*> sources;
        for (const auto& [node, source] : m_sourcesByNode)
        {
            sources.push_back(&source);
        }
        std::sort(sources.begin(), sources.end(),
                  [](const Source* a, const Source* b) { return a->order < b->order; });
        for (const Source* source : sources)
        {
            Forward(source->request.get());
        }
        ClearAll();
        m_useGlomming = false;
        return;
    }
    // Switching on is subject to the configuration, which is asked again here. Objects already
    // drawn whole stay so, and merging applies to those added later.
    if (ReadUseGlomming(m_useGlomming))
    {
        m_useGlomming = enable;
    }
}

// Drops the records and sends no removals, which is why SetGlomEnable removes the merged nodes
// before calling it.
void GlomManager::ClearAll()
{
    m_pendingAdds.clear();
    m_nodesByKey.clear();
    m_shapesByKey.clear();
    m_placementsByKey.clear();
    m_sourcesByNode.clear();
    m_rebuildKeys.clear();
}

// Blobs for the editor
// ---------------------------------------------------------------------------------------------------------------

namespace
{
void CountBlob(NiNode& node, GlomBlob& blob)
{
    const unsigned int count = VisitedChildren(node);
    for (unsigned int i = 0; i < count; ++i)
    {
        NiAVObject* child = node.GetAt(i);
        if (auto* geometry = NiDynamicCast<NiGeometry>(child))
        {
            // Counts come from plain shapes and strips, while the box below grows with the
            // vertices of any geometry found.
            if (IsExactly(*geometry, NiTriShape::ms_RTTI) || IsExactly(*geometry, NiTriStrips::ms_RTTI))
            {
                blob.vertexCount += geometry->GetVertexCount();
                blob.triangleCount += static_cast<NiTriBasedGeom*>(geometry)->GetTriangleCount();
            }
            const NiPoint3* positions = geometry->GetVertices();
            for (unsigned int v = 0; positions != nullptr && v < geometry->GetVertexCount(); ++v)
            {
                blob.boxMin =
                    NiPoint3(std::min(blob.boxMin.x, positions[v].x), std::min(blob.boxMin.y, positions[v].y),
                             std::min(blob.boxMin.z, positions[v].z));
                blob.boxMax =
                    NiPoint3(std::max(blob.boxMax.x, positions[v].x), std::max(blob.boxMax.y, positions[v].y),
                             std::max(blob.boxMax.z, positions[v].z));
            }
        }
        else if (auto* childNode = NiDynamicCast<NiNode>(child))
        {
            CountBlob(*childNode, blob);
        }
    }
}

float Length(const NiPoint3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// A possible join, cheapest first and of equal costs the earliest found.
struct Candidate
{
    int32_t cost;
    uint64_t sequence;
    int32_t a;
    int32_t b;
    // The queue is built with std::greater, so this comparison puts the lowest cost on top. The
    // sequence number settles ties and makes the result independent of how the heap arranges equal
    // entries.
    bool operator>(const Candidate& o) const
    {
        return cost != o.cost ? cost > o.cost : sequence > o.sequence;
    }
};
} // namespace

GlomBlob GlomManager::MakeBlob(int32_t id, NiNode& node)
{
    GlomBlob blob;
    blob.id = id;
    blob.center = node.GetWorldBound().GetCenter();
    blob.radius = node.GetWorldBound().GetRadius();
    // The box starts inside out, so the first vertex sets both corners. CountBlob gathers vertices
    // as stored in the geometry, and the box is then shifted by the centre of the node's bound.
    const float most = std::numeric_limits<float>::max();
    blob.boxMin = NiPoint3(most, most, most);
    blob.boxMax = NiPoint3(-most, -most, -most);
    CountBlob(node, blob);
    blob.boxMin = blob.boxMin + blob.center;
    blob.boxMax = blob.boxMax + blob.center;
    return blob;
}

int32_t GlomManager::MergeCost(const GlomBlob& a, const GlomBlob& b)
{
    // The first count is widened so that the sum cannot wrap. The result -1 marks a pair that
    // would grow too large, and BuildBlobs discards it.
    if (static_cast<uint64_t>(a.vertexCount) + b.vertexCount >= kBlobCountLimit ||
        static_cast<uint64_t>(a.triangleCount) + b.triangleCount >= kBlobCountLimit)
    {
        return -1;
    }
    const float d = Length(a.center - b.center);
    const float ra = a.radius;
    const float rb = b.radius;
    const float larger = std::max(ra, rb);
    float cost = 0.0f;
    // One sphere inside the other costs just the larger radius: radii 10 and 2 at distance 3 cost
    // 10. Overlapping radii 5 and 4 at distance 6 cost 5 + 7 = 12, and the same pair apart at
    // distance 20 costs 5 + 29 = 34.
    if (ra > d + rb || rb > d + ra)
    {
        cost = larger;
    }
    else if (ra + rb > d)
    {
        cost = larger + std::fabs(d + ra - rb);
    }
    else
    {
        cost = larger + std::fabs(ra + rb + d);
    }
    // Too far to name as a cost (or no number at all): never joined.
    if (!(cost < 2147483648.0f))
    {
        return std::numeric_limits<int32_t>::max();
    }
    return Truncate(cost);
}

GlomBlob GlomManager::MergeBlobs(int32_t id, const GlomBlob& lo, const GlomBlob& hi)
{
    GlomBlob joined;
    joined.id = id;
    joined.vertexCount = lo.vertexCount + hi.vertexCount;
    joined.triangleCount = lo.triangleCount + hi.triangleCount;
    joined.boxMin = NiPoint3(std::min(lo.boxMin.x, hi.boxMin.x), std::min(lo.boxMin.y, hi.boxMin.y),
                             std::min(lo.boxMin.z, hi.boxMin.z));
    joined.boxMax = NiPoint3(std::max(lo.boxMax.x, hi.boxMax.x), std::max(lo.boxMax.y, hi.boxMax.y),
                             std::max(lo.boxMax.z, hi.boxMax.z));
    // The sphere is taken from the joined box and not from the two old spheres. A box from 0, 0, 0
    // to 6, 8, 0 gives the centre 3, 4, 0 and the radius 5.
    joined.center = (joined.boxMin + joined.boxMax) * 0.5f;
    joined.radius = Length(joined.boxMax - joined.boxMin) * 0.5f;
    return joined;
}

void GlomManager::BuildBlobs(RenderMsg10008* request)
{
    if (request == nullptr)
    {
        return;
    }
    // The editor's nodes are only read: the clustering works on records and leaves every node where it is.
    std::map<int32_t, GlomBlob> blobs;
    std::vector<int32_t*> answers;
    std::list<int32_t> order;
    for (auto& [objectID, entry] : request->objects)
    {
        // The answer 0 stands for an object that joined no other, and it stays unless the last
        // loop overwrites it.
        entry.second = 0;
        // An object's id is its position in answers, which the last loop relies on. A null node
        // therefore gets a blob as well, to keep the numbering unbroken.
        const auto id = static_cast<int32_t>(answers.size());
        answers.push_back(&entry.second);
        NiNode* node = entry.first;
        GlomBlob blob;
        blob.id = id;
        if (node != nullptr)
        {
            blob = MakeBlob(id, *node);
        }
        blobs.emplace(id, blob);
        order.push_back(id);
    }

    std::priority_queue<Candidate, std::vector<Candidate>, std::greater<>> candidates;
    uint64_t sequence = 0;
    auto consider = [&](const GlomBlob& a, const GlomBlob& b)
    {
        const int32_t cost = MergeCost(a, b);
        // Drops the refused pairs, which have cost -1, and those above the limit before they reach
        // the queue.
        if (cost >= 0 && cost <= kMergeCostLimit)
        {
            candidates.push(Candidate{cost, sequence++, a.id, b.id});
        }
    };
    for (auto i = order.begin(); i != order.end(); ++i)
    {
        // Starting after the first element takes each pair once; 100 objects give 4950 pairs.
        for (auto j = std::next(i); j != order.end(); ++j)
        {
            consider(blobs.at(*i), blobs.at(*j));
        }
    }

    std::map<int32_t, std::vector<int32_t>> members;
    std::set<int32_t> joinedAway;
    // Ids of joined blobs start above those of the objects, so the two cannot be confused: three
    // objects have ids 0 to 2 and the first joined blob gets 4.
    int32_t nextID = static_cast<int32_t>(answers.size()) + 1;
    while (!candidates.empty())
    {
        const Candidate best = candidates.top();
        // Candidates that name a blob already joined into another are gone.
        if (joinedAway.count(best.a) != 0 || joinedAway.count(best.b) != 0)
        {
            candidates.pop();
            continue;
        }
        if (best.cost >= kMergeCostLimit)
        {
            // The queue yields the lowest cost first, so what remains costs at least as much and
            // the clustering is finished.
            break;
        }
        candidates.pop();
        const int32_t lo = std::min(best.a, best.b);
        const int32_t hi = std::max(best.a, best.b);
        const int32_t id = nextID++;
        order.remove(lo);
        order.remove(hi);
        joinedAway.insert(lo);
        joinedAway.insert(hi);
        GlomBlob joined = MergeBlobs(id, blobs.at(lo), blobs.at(hi));
        // Both parts have left the order and the new blob is not in it yet, so it is compared with
        // the other standing blobs and not with itself.
        for (int32_t other : order)
        {
            consider(joined, blobs.at(other));
        }
        blobs.emplace(id, joined);
        order.push_back(id);
        // The list collects the original objects below the new blob. If 0 and 1 form blob 4 and
        // that joins 2 as blob 5, the entry for 4 is emptied into 5, which then holds 2, 0 and 1.
        // The reference stays valid, since erasing other entries of a map does not move this one.
        std::vector<int32_t>& list = members[id];
        for (int32_t part : {lo, hi})
        {
            auto found = members.find(part);
            if (found != members.end())
            {
                list.insert(list.end(), found->second.begin(), found->second.end());
                members.erase(found);
            }
            else
            {
                list.push_back(part);
            }
        }
    }
    // What is left are the outermost blobs, so objects joined in several steps receive the id of
    // the last one. For blob 5 the answer is 5 * 65536 = 327680; the shift is done unsigned to
    // avoid signed overflow.
    for (const auto& [id, list] : members)
    {
        for (int32_t initial : list)
        {
            *answers[static_cast<size_t>(initial)] = static_cast<int32_t>(static_cast<uint32_t>(id) << 16);
        }
    }
}
