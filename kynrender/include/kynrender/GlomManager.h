#pragma once

#include "platform/engine/NiColorA.h"
#include "platform/engine/NiGeometry.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/NiPoint2.h"
#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiTriBasedGeom.h"

#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class BaseMessage;
class KYNInterfaceTable;
class RenderAddObjectMsg;
class RenderManager;
class RenderMsg10008;
class RenderNodeEffectMsg;
class RenderRemoveObjectMsg;

// What decides which sources share merged shapes: the position cell, the look and vertex layout, the shader
// kind and whether the shapes are strips. The fields stay apart so that no two of them can be mistaken for
// each other; the merged node is named after their combination as one number.
struct GlomKey
{
    // The cell hash in the high 16 bits.
    uint32_t cell = 0;
    // The 16-bit geometry key.
    uint32_t geometry = 0;
    int32_t kind = 0;
    bool strips = false;

    // cell | geometry << 5 | kind, the number in the merged node's name "Glom_" (signed decimal).
    uint32_t Value() const { return cell | (geometry << 5) | static_cast<uint32_t>(kind); }
    std::string NodeName() const;
    auto operator<=>(const GlomKey&) const = default;
};

// One source geometry merged under a key, with the node it came with.
struct GlomPlacement
{
    GlomKey key;
    NiNodePtr node;
    NiGeometryPtr geometry;
};

// The working record of one object or group of objects while the editor's blobs are clustered.
struct GlomBlob
{
    int32_t id = 0;
    uint32_t vertexCount = 0;
    uint32_t triangleCount = 0;
    NiPoint3 center;
    NiPoint3 boxMin;
    NiPoint3 boxMax;
    float radius = 0.0f;
};

// One merged shape as it grows: its arrays grow in amortised steps as sources are appended, and the engine
// shape (a triangle list or one strip) is made from them once when the merged node is built.
class GlomShape
{
public:
    explicit GlomShape(bool strips) : m_strips(strips) {}

    bool IsStrips() const { return m_strips; }
    unsigned int GetVertexCount() const { return static_cast<unsigned int>(positions.size()); }
    // Strip shapes count their joining triangles.
    unsigned int GetTriangleCount() const;
    // The engine shape over the current arrays, made anew after a change.
    NiTriBasedGeom* GetShape();

    NiPoint3 translate;
    std::vector<NiPoint3> positions;
    std::vector<NiPoint3> normals;
    std::vector<NiColorA> colors;
    std::vector<NiPoint2> uvs;
    bool withNormals = false;
    bool withColors = false;
    bool withUVs = false;
    // A triangle list; or the strips, as the first source had them until the first join, one strip after.
    std::vector<unsigned short> indices;
    std::vector<unsigned short> stripLengths;
    unsigned int stripTriangles = 0;
    // The source appended last, whose properties the shape carries.
    NiGeometryPtr lastSource;
    bool changed = true;

private:
    bool m_strips;
    NiTriBasedGeomPtr m_spShape;
};

// Merges static scenery before it reaches the render manager: the triangle geometry of objects that ask for
// it is copied into common space and appended to a few large shapes per key, each key drawn as one node. The
// render interface hands it the posted adds, removals and node effects first; switching merging off gives
// every merged object back to the render manager whole.
class GlomManager
{
public:
    using ShapeList = std::vector<std::unique_ptr<GlomShape>>;
    static constexpr unsigned int kMaxShapeVertices = 65534;
    static constexpr unsigned int kMaxShapeTriangles = 65534;
    static constexpr unsigned int kMaxStripLength = 65535;
    static constexpr int32_t kMergeCostLimit = 650;
    static constexpr uint32_t kBlobCountLimit = 65535;
    static constexpr int kPaletteRows = 38;

    // Reads USE_GLOMMING and DEBUG_GLOMMING.
    explicit GlomManager(KYNInterfaceTable& table);
    ~GlomManager();
    GlomManager(const GlomManager&) = delete;
    GlomManager& operator=(const GlomManager&) = delete;

    // Keeps the render manager the requests go to (not owned); reads GLOMBLOB_DIST.
    void Startup(RenderManager* manager);
    void Shutdown();

    // Merges the request's node, or hands the request on unchanged when it is not to be merged.
    void AddObject(RenderAddObjectMsg* request);
    void RemoveObject(RenderRemoveObjectMsg* request);
    // Drops the effects of merged nodes, which have no node of their own in the render lists.
    void FilterNodeEffect(RenderNodeEffectMsg* request);
    // Builds the merged node of every key that changed since the last update and hands it on.
    void Update(float frameTime);
    // Switching on takes effect only while the configuration allows merging.
    void SetGlomEnable(bool enable);
    void ClearAll();
    // Answers the editor's merge ids: objects clustered with others get their blob id shifted left by 16.
    void BuildBlobs(RenderMsg10008* request);
    // The sent messages 10006, 10007 and 10008.
    void iSendMessage(BaseMessage* message);

    // The pieces of the merging, for the manager's own steps and its tests.
    static bool IsMergeable(const NiNode& node);
    uint32_t ComputeCellKey(const NiNode& node) const;
    static uint32_t ComputeGeometryKey(const NiGeometry& geometry);
    // The geometry below the node to merge, each with its key: below a switch node only its first child.
    static void CollectGeometry(NiNode& node, uint32_t cell, int32_t kind,
                                std::vector<std::pair<GlomKey, NiGeometry*>>& out);
    static void MergeTriStrips(ShapeList& shapes, const GlomKey& key, NiGeometry& source, bool debugColors);
    static void MergeTriShape(ShapeList& shapes, const GlomKey& key, NiGeometry& source, bool debugColors);
    // A new array of the key's palette colour; each key keeps its row for the whole process.
    static std::vector<NiColorA> GetDebugColors(const GlomKey& key, unsigned int count);
    // Forgets every key's palette row, as at the start of the process.
    static void ResetDebugColors();
    static GlomBlob MakeBlob(int32_t id, NiNode& node);
    static int32_t MergeCost(const GlomBlob& a, const GlomBlob& b);
    static GlomBlob MergeBlobs(int32_t id, const GlomBlob& lo, const GlomBlob& hi);

    bool IsGlomEnabled() const { return m_useGlomming; }
    int32_t GetBlobDistance() const { return m_blobDistance; }
    const std::map<GlomKey, ShapeList>& GetShapes() const { return m_shapesByKey; }
    const std::map<GlomKey, NiNodePtr>& GetMergedNodes() const { return m_nodesByKey; }
    const std::map<GlomKey, std::vector<GlomPlacement>>& GetPlacements() const { return m_placementsByKey; }
    bool IsSource(NiNode* node) const { return m_sourcesByNode.count(node) != 0; }

private:
    // A merged object: the add request it came with, kept to give it back, and where its geometry went.
    struct Source
    {
        uint64_t order = 0;
        std::unique_ptr<RenderAddObjectMsg> request;
        std::vector<std::pair<GlomKey, NiGeometryPtr>> pieces;
    };

    bool ReadUseGlomming(bool current) const;
    void Forward(BaseMessage* request);
    // Takes the key's merged node out of the render manager until the next update builds it again.
    void TakeOutMergedNode(const GlomKey& key);
    void RemoveSource(NiNode* node);
    void RebuildShapes(const GlomKey& key);
    void Merge(const GlomKey& key, NiGeometry& geometry);
    // The add request a key's merged node goes to the render manager with, made from a source's.
    static std::unique_ptr<RenderAddObjectMsg> MakeMergedRequest(const RenderAddObjectMsg& source);

    KYNInterfaceTable& m_table;
    RenderManager* m_manager = nullptr;
    bool m_useGlomming = false;
    bool m_debugGlomming = false;
    int32_t m_blobDistance = 137;
    uint64_t m_nextOrder = 0;
    std::map<NiNode*, Source> m_sourcesByNode;
    std::map<GlomKey, ShapeList> m_shapesByKey;
    std::map<GlomKey, NiNodePtr> m_nodesByKey;
    std::map<GlomKey, std::vector<GlomPlacement>> m_placementsByKey;
    std::map<GlomKey, std::unique_ptr<RenderAddObjectMsg>> m_pendingAdds;
    // Keys that lost a source: their shapes are built again from the remaining sources in the next update.
    std::set<GlomKey> m_rebuildKeys;
};
