#pragma once

#include "kynrender/VisibilitySet.h"

#include "platform/engine/NiNode.h"
#include "platform/engine/NiPlane.h"
#include "platform/engine/NiPoint3.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class NiFrustumPlanes;
class ShaderObjectData;

// The corners of the unit cube by child index: x is +1 where bit 2 of the index is set (else -1), y by bit 1,
// z by bit 0. A child cell's centre is its parent's centre plus a quarter of the parent's size times its
// corner.
inline constexpr std::array<NiPoint3, 8> kUnitCubeCorners = {
    NiPoint3(-1, -1, -1), NiPoint3(-1, -1, 1), NiPoint3(-1, 1, -1), NiPoint3(-1, 1, 1),
    NiPoint3(1, -1, -1),  NiPoint3(1, -1, 1),  NiPoint3(1, 1, -1),  NiPoint3(1, 1, 1)};

// One cube of the loose octree: its place, the roots resting in it and the children made so far.
struct PVSCell
{
    PVSCell* parent = nullptr;
    std::array<std::unique_ptr<PVSCell>, 8> children;
    NiPoint3 center;
    float halfSize = 0.0f;
    std::vector<NiNode*> roots;
    // Each root's render record, by the same index: the classing writes the records without reading the
    // nodes. Read again from every node when a record was set on any object since (NiAVObject's count).
    std::vector<ShaderObjectData*> records;
    // The class every record of the cell was given last, or kUnwritten once a root came into the cell or the
    // records were read again: a cell classed as it was the frame before writes nothing.
    static constexpr uint8_t kUnwritten = 0xff;
    uint8_t written = kUnwritten;
};

// Where a registered root rests, and the bound it had when it was last placed or seen to move.
struct PVSEntry
{
    // Held so that a root the render manager lost track of never leaves a dangling cell entry.
    NiNodePtr root;
    PVSCell* cell = nullptr;
    NiPoint3 center;
    float radius = 0.0f;
};

// The potentially visible set: the world's roots in a loose octree over a fixed cube, classed once a frame
// against the camera's frustum. Whole cells outside or inside the view mark their roots without a test of
// their own; only roots of cells the frustum cuts are left to the kinds' culler. The set watches its roots'
// world bounds (NiAVObject's log of watched moves) and looks again only at the roots logged since the last
// frame, or at every root when more moved than the log holds.
class PVS final : public VisibilitySet
{
public:
    // The visibility classes written as the roots' cull modes.
    enum Class : uint8_t
    {
        OUTSIDE = 0,
        INSIDE = 1,
        PARTLY = 2,
    };

    PVS(float fRootHalfSize, int32_t iCount, int32_t iMaxDepth);
    ~PVS() override;

    void Process(NiCamera* pkCamera) override;
    void AddRoot(NiNode* pkRoot) override;
    void RemoveRoot(NiNode* pkRoot) override;
    void Clear() override;

    // Places the root at or below the cell and answers the cell it rests in.
    PVSCell* Insert(NiNode* pkRoot, PVSCell* pkCell, int32_t iDepth);
    void RemoveFromCell(NiNode* pkRoot, PVSCell* pkCell);
    void ClassifyCells(PVSCell& kCell, const NiFrustumPlanes& kPlanes);
    // 0 wholly outside, 1 wholly inside, 2 cut by the frustum.
    int32_t TestCell(const PVSCell& kCell, const NiFrustumPlanes& kPlanes) const;

    // Stored as the render manager gives it; no step uses it.
    int32_t GetCount() const { return m_iCount; }
    const PVSCell& GetRootCell() const { return m_kRootCell; }
    // The registered roots in the order of their addresses, which is the order of the frame's walk.
    std::vector<PVSEntry> GetEntries() const;
    // The root's entry, or null when it is not registered.
    const PVSEntry* FindEntry(const NiNode* pkRoot) const;
    // How far from its centre a cell's box reaches when tested: a root rests in a cell whose half-size is
    // above its radius, with its centre anywhere in the cube, so it reaches up to twice the half-size.
    static constexpr float kLooseFactor = 2.0f;

private:
    void WriteClass(PVSCell& kCell, Class eClass, bool bDescendants);
    // Whether a root of this bound still belongs in the cell it rests in.
    bool Fits(const PVSCell& kCell, const NiPoint3& kCenter, float fRadius) const;
    // Where the root's entry is or would go among the entries.
    std::vector<PVSEntry>::const_iterator LowerBound(const NiAVObject* pkRoot) const;

    int32_t m_iCount;
    int32_t m_iMaxDepth;
    PVSCell m_kRootCell;
    // Drops the entries of removed roots.
    void Compact();

    // Kept in one array sorted by the roots' addresses, so that the frame's walk over every root reads the
    // entries one after another; a root comes by a binary search and a shift of the entries after it. A
    // removed root's entry stays, with no cell, until removed entries are half of them: removing a zone's
    // roots one by one does not shift the array for each.
    std::vector<PVSEntry> m_kEntries;
    size_t m_uiRemoved = 0;

    // Reads every cell's records from its roots again.
    void ReadRecords(PVSCell& kCell);
    // Places the root anew when its bound left its cell, and keeps the bound it has now.
    void FollowMove(PVSEntry& kEntry);
    // The count of watched moves when the roots were last looked at.
    uint64_t m_uiBoundMoves = 0;
    // Marks the cell to be written by the next classing.
    void Unwritten(PVSCell& kCell);
    // The planes of the last classing, which holds while they stand and no cell was marked unwritten since.
    std::array<NiPlane, 6> m_akClassedPlanes;
    bool m_bClassed = false;
    // The count of records set when the cells' records were last read.
    uint64_t m_uiRecordEdits = 0;
};
