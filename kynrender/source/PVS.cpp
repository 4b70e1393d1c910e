/*
 * Sorts scene roots into an octree of loose cells and marks each root's record as outside, inside
 * or partly inside the camera's planes, testing whole cells instead of single roots. A list of
 * entries ordered by root address leads from a root to its cell. Process first refiles the roots
 * whose bounds moved, then refreshes the cached record pointers if records were edited, and last
 * classes the cells from the top down. What a cell was last given is remembered, so work is done
 * only where a root, a record or the view has changed.
 */
#include "kynrender/PVS.h"

#include "NodePrefetch.h"
#include "RenderProfileScope.h"
#include "kynrender/ShaderObjectData.h"

#include "platform/engine/NiCamera.h"
#include "platform/engine/NiFrustumPlanes.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace
{
float Sign(float f)
{
    return f > 0.0f ? 1.0f : (f < 0.0f ? -1.0f : 0.0f);
}

bool InsideCube(const NiPoint3& kCenter, const NiPoint3& kCubeCenter, float fHalfSize)
{
    return std::fabs(kCenter.x - kCubeCenter.x) <= fHalfSize &&
           std::fabs(kCenter.y - kCubeCenter.y) <= fHalfSize &&
           std::fabs(kCenter.z - kCubeCenter.z) <= fHalfSize;
}

const NiNode* Key(const PVSEntry& kEntry)
{
    return kEntry.root;
}

// The class is cast by value, so PVS::Class and ShaderObjectData::CullMode have to keep matching
// numbers.
void SetClass(NiNode* pkRoot, PVS::Class eClass)
{
    if (ShaderObjectData* pkRecord = ShaderObjectData::Get(pkRoot))
    {
        pkRecord->SetCullMode(static_cast<ShaderObjectData::CullMode>(eClass));
    }
}
} // namespace

PVS::PVS(float fRootHalfSize, int32_t iCount, int32_t iMaxDepth) : m_iCount(iCount), m_iMaxDepth(iMaxDepth)
{
    m_kRootCell.center = NiPoint3(0.0f, 0.0f, 0.0f);
    m_kRootCell.halfSize = fRootHalfSize;
    // Starts from the present count, so that moves logged before this set existed are not
    // replayed.
    m_uiBoundMoves = NiAVObject::GetWatchedBoundMoves();
}

PVS::~PVS()
{
    Clear();
}

// Walks down from pkCell, making missing children, until the root is too large for a child or the
// depth limit is met. With a half-size of 100, a root of radius 30 passes into a child of
// half-size 50 and rests there, since 30 is not below 25.
PVSCell* PVS::Insert(NiNode* pkRoot, PVSCell* pkCell, int32_t iDepth)
{
    const NiBound& kBound = pkRoot->GetWorldBound();
    const NiPoint3& kCenter = kBound.GetCenter();
    // A root centred outside the whole cube rests in the root cell, which is always tested: any child it
    // fell into would lie away from it.
    const bool bOutsideCube =
        pkCell == &m_kRootCell && !InsideCube(kCenter, pkCell->center, pkCell->halfSize);
    if (iDepth < m_iMaxDepth - 1 && !bOutsideCube && !(kBound.GetRadius() >= pkCell->halfSize * 0.5f))
    {
        // Each axis gives one bit, and a centre on the dividing plane counts as the upper side:
        // (10, -5, 0) in a cell centred at the origin gives 4 + 0 + 1 = 5. kUnitCubeCorners has to
        // follow the same numbering, or the child would be centred in another octant.
        const int iIndex = (kCenter.x >= pkCell->center.x ? 4 : 0) + (kCenter.y >= pkCell->center.y ? 2 : 0) +
                           (kCenter.z >= pkCell->center.z ? 1 : 0);
        std::unique_ptr<PVSCell>& pkChild = pkCell->children[static_cast<size_t>(iIndex)];
        if (!pkChild)
        {
            const float fQuarter = pkCell->halfSize * 0.5f;
            pkChild = std::make_unique<PVSCell>();
            pkChild->parent = pkCell;
            pkChild->halfSize = fQuarter;
            pkChild->center = pkCell->center + kUnitCubeCorners[static_cast<size_t>(iIndex)] * fQuarter;
        }
        return Insert(pkRoot, pkChild.get(), iDepth + 1);
    }
    pkCell->roots.push_back(pkRoot);
    // Kept index for index with roots; the pointer may be null, which WriteClass skips.
    pkCell->records.push_back(ShaderObjectData::Get(pkRoot));
    Unwritten(*pkCell);
    return pkCell;
}

// May free pkCell, when it is left with neither roots nor children, so a caller must not use the
// pointer afterwards. The parent is not examined in turn.
void PVS::RemoveFromCell(NiNode* pkRoot, PVSCell* pkCell)
{
    if (pkCell == nullptr)
    {
        return;
    }
    auto it = std::find(pkCell->roots.begin(), pkCell->roots.end(), pkRoot);
    if (it != pkCell->roots.end())
    {
        // The record goes first because its index is worked out from the iterator into roots,
        // which the next erase invalidates.
        pkCell->records.erase(pkCell->records.begin() + (it - pkCell->roots.begin()));
        pkCell->roots.erase(it);
    }
    // The top cell has no parent and is a member of the set, so it stays even when empty.
    if (!pkCell->roots.empty() || pkCell->parent == nullptr)
    {
        return;
    }
    for (const std::unique_ptr<PVSCell>& pkChild : pkCell->children)
    {
        if (pkChild)
        {
            return;
        }
    }
    for (std::unique_ptr<PVSCell>& pkSlot : pkCell->parent->children)
    {
        if (pkSlot.get() == pkCell)
        {
            pkSlot.reset();
            return;
        }
    }
}

// std::less gives a total order over unrelated pointers, which a plain < does not promise. The key
// is never dereferenced, so it may be the address of an object that is gone.
std::vector<PVSEntry>::const_iterator PVS::LowerBound(const NiAVObject* pkRoot) const
{
    return std::lower_bound(m_kEntries.begin(), m_kEntries.end(), pkRoot,
                            [](const PVSEntry& kEntry, const NiAVObject* pkKey)
                            { return std::less<const NiAVObject*>()(Key(kEntry), pkKey); });
}

const PVSEntry* PVS::FindEntry(const NiNode* pkRoot) const
{
    auto it = LowerBound(pkRoot);
    // An entry without a cell is a removed root whose place is still held, and counts as not
    // found. The pointer returned lasts only until the entries change.
    return it != m_kEntries.end() && Key(*it) == pkRoot && it->cell != nullptr ? &*it : nullptr;
}

std::vector<PVSEntry> PVS::GetEntries() const
{
    std::vector<PVSEntry> kLive;
    kLive.reserve(m_kEntries.size() - m_uiRemoved);
    for (const PVSEntry& kEntry : m_kEntries)
    {
        if (kEntry.cell != nullptr)
        {
            kLive.push_back(kEntry);
        }
    }
    return kLive;
}

// Erasing keeps the remaining entries in order, so LowerBound still works on them.
void PVS::Compact()
{
    std::erase_if(m_kEntries, [](const PVSEntry& kEntry) { return kEntry.cell == nullptr; });
    m_uiRemoved = 0;
}

void PVS::AddRoot(NiNode* pkRoot)
{
    if (pkRoot == nullptr || ShaderObjectData::Get(pkRoot) == nullptr)
    {
        return;
    }
    // Until the next Process classes its cell, the root counts as outside.
    SetClass(pkRoot, OUTSIDE);
    auto it = m_kEntries.begin() + (LowerBound(pkRoot) - m_kEntries.cbegin());
    if (it != m_kEntries.end() && Key(*it) == pkRoot)
    {
        // Added again: placed anew from the top, where its entry stands.
        if (it->cell != nullptr)
        {
            RemoveFromCell(pkRoot, it->cell);
        }
        else
        {
            // A removed entry is taken back into use. Its watch ended with the removal and has to
            // be started again, whereas a live entry is still watched.
            --m_uiRemoved;
            pkRoot->WatchWorldBound();
        }
    }
    else
    {
        it = m_kEntries.emplace(it);
        it->root = pkRoot;
        pkRoot->WatchWorldBound();
    }
    it->cell = Insert(pkRoot, &m_kRootCell, 0);
    // The bound as filed, against which FollowMove later tells whether the root has moved.
    it->center = pkRoot->GetWorldBound().GetCenter();
    it->radius = pkRoot->GetWorldBound().GetRadius();
}

void PVS::RemoveRoot(NiNode* pkRoot)
{
    auto it = LowerBound(pkRoot);
    if (it == m_kEntries.end() || Key(*it) != pkRoot || it->cell == nullptr)
    {
        return;
    }
    RemoveFromCell(pkRoot, it->cell);
    pkRoot->UnwatchWorldBound();
    // The entry stays in place without a cell, which spares shifting the list at each removal.
    m_kEntries[static_cast<size_t>(it - m_kEntries.cbegin())].cell = nullptr;
    // Compacts once more than half the entries are dead: of five, the third removal does it, as 6
    // > 5.
    if (++m_uiRemoved * 2 > m_kEntries.size())
    {
        Compact();
    }
}

void PVS::Clear()
{
    for (std::unique_ptr<PVSCell>& pkChild : m_kRootCell.children)
    {
        pkChild.reset();
    }
    m_kRootCell.roots.clear();
    m_kRootCell.records.clear();
    Unwritten(m_kRootCell);
    // Only live entries are still watched; RemoveRoot has already ended the watch for the others.
    for (PVSEntry& kEntry : m_kEntries)
    {
        if (kEntry.cell != nullptr)
        {
            kEntry.root->UnwatchWorldBound();
        }
    }
    m_kEntries.clear();
    m_uiRemoved = 0;
}

bool PVS::Fits(const PVSCell& kCell, const NiPoint3& kCenter, float fRadius) const
{
    // A root resting in the top cell stays there however it moves, until it is added again.
    if (kCell.parent == nullptr)
    {
        return true;
    }
    // A root grown to half its parent's half-size no longer fits: the cell's loose box would not cover it.
    return InsideCube(kCenter, kCell.center, kCell.halfSize) && fRadius < kCell.halfSize;
}

// Does nothing if the bound is exactly as filed. A root that still fits keeps its cell, even if it
// has shrunk enough for a deeper one, which saves refiling at every small move.
void PVS::FollowMove(PVSEntry& kEntry)
{
    NiNode* pkRoot = kEntry.root;
    const NiBound& kBound = pkRoot->GetWorldBound();
    if (kBound.GetCenter() == kEntry.center && kBound.GetRadius() == kEntry.radius)
    {
        return;
    }
    if (!Fits(*kEntry.cell, kBound.GetCenter(), kBound.GetRadius()))
    {
        RemoveFromCell(pkRoot, kEntry.cell);
        // Placed from the top, as the old cell may just have been freed and the new place may be
        // in another branch.
        kEntry.cell = Insert(pkRoot, &m_kRootCell, 0);
    }
    kEntry.center = kBound.GetCenter();
    kEntry.radius = kBound.GetRadius();
}

void PVS::Process(NiCamera* pkCamera)
{
    RenderProfileScope kScope("PVS:Process");
    const uint64_t uiMoves = NiAVObject::GetWatchedBoundMoves();
    // With 40 moves seen and 43 counted now, moves 41 to 43 are looked up in the log. If more
    // moves have passed than the log's size, every entry is compared with its bound instead.
    if (uiMoves - m_uiBoundMoves <= NiAVObject::BOUND_MOVE_LOG_SIZE)
    {
        // A root moved twice, or moved and back, is logged twice and found where it stands each time.
        for (uint64_t uiMove = m_uiBoundMoves + 1; uiMove <= uiMoves; ++uiMove)
        {
            // Only compared: the object logged may be gone, or be no root of this set.
            const NiAVObject* pkMoved = NiAVObject::GetWatchedBoundMoved(uiMove);
            auto it = LowerBound(pkMoved);
            if (it != m_kEntries.end() && Key(*it) == pkMoved && it->cell != nullptr)
            {
                FollowMove(m_kEntries[static_cast<size_t>(it - m_kEntries.cbegin())]);
            }
        }
    }
    else
    {
        for (size_t i = 0; i < m_kEntries.size(); ++i)
        {
            if (i + NodePrefetch::kNodeAhead < m_kEntries.size())
            {
                NodePrefetch::Node(m_kEntries[i + NodePrefetch::kNodeAhead].root);
            }
            if (m_kEntries[i].cell != nullptr)
            {
                FollowMove(m_kEntries[i]);
            }
        }
    }
    // Set before the camera is checked, so that a call without a camera still follows the moves
    // and does not repeat them next time.
    m_uiBoundMoves = uiMoves;
    if (pkCamera == nullptr)
    {
        return;
    }
    // Cells hold record pointers, which have to be read again once records have been edited. This
    // comes before the comparison of planes because ReadRecords clears m_bClassed and so forces a
    // new classing.
    if (m_uiRecordEdits != NiAVObject::GetRenderRecordEdits())
    {
        m_uiRecordEdits = NiAVObject::GetRenderRecordEdits();
        ReadRecords(m_kRootCell);
    }
    NiFrustumPlanes kPlanes(*pkCamera);
    kPlanes.EnableAllPlanes();
    static_assert(NiFrustumPlanes::MAX_PLANES == std::tuple_size_v<decltype(m_akClassedPlanes)>);
    // The loop runs on after a difference is found, since every plane has to be stored for the
    // next call's comparison.
    bool bSamePlanes = true;
    for (unsigned int ui = 0; ui < NiFrustumPlanes::MAX_PLANES; ++ui)
    {
        const NiPlane& kPlane = kPlanes.GetPlane(ui);
        bSamePlanes = bSamePlanes && kPlane.GetNormal() == m_akClassedPlanes[ui].GetNormal() &&
                      kPlane.GetConstant() == m_akClassedPlanes[ui].GetConstant();
        m_akClassedPlanes[ui] = kPlane;
    }
    // Seen from where it was seen last, with no root come into a cell and no record read again since, every
    // cell is classed as it is.
    if (bSamePlanes && m_bClassed)
    {
        return;
    }
    ClassifyCells(m_kRootCell, kPlanes);
    m_bClassed = true;
}

// Both marks are needed: with m_bClassed still set, Process could return before reaching the cell,
// and with the old class still in written, WriteClass would skip its records.
void PVS::Unwritten(PVSCell& kCell)
{
    kCell.written = PVSCell::kUnwritten;
    m_bClassed = false;
}

void PVS::ReadRecords(PVSCell& kCell)
{
    for (size_t i = 0; i < kCell.roots.size(); ++i)
    {
        kCell.records[i] = ShaderObjectData::Get(kCell.roots[i]);
    }
    Unwritten(kCell);
    for (const std::unique_ptr<PVSCell>& pkChild : kCell.children)
    {
        if (pkChild)
        {
            ReadRecords(*pkChild);
        }
    }
}

// Gives the class to the cell's own records and, if asked, to the whole subtree. A cell that
// already has the class skips its records but still visits its children, which may hold another.
void PVS::WriteClass(PVSCell& kCell, Class eClass, bool bDescendants)
{
    const std::vector<ShaderObjectData*>& kRecords = kCell.records;
    // Starting at the end of the list makes the loop below run zero times.
    const size_t uiWritten = kCell.written == eClass ? kRecords.size() : 0;
    kCell.written = eClass;
    for (size_t i = uiWritten; i < kRecords.size(); ++i)
    {
        if (i + NodePrefetch::kNodeAhead < kRecords.size())
        {
            __builtin_prefetch(kRecords[i + NodePrefetch::kNodeAhead]);
        }
        if (ShaderObjectData* pkRecord = kRecords[i])
        {
            pkRecord->SetCullMode(static_cast<ShaderObjectData::CullMode>(eClass));
        }
    }
    if (!bDescendants)
    {
        return;
    }
    for (const std::unique_ptr<PVSCell>& pkChild : kCell.children)
    {
        if (pkChild)
        {
            WriteClass(*pkChild, eClass, true);
        }
    }
}

// The cell's own roots are marked as partly inside without a test of their own. A child wholly
// outside or inside settles its whole subtree at once; only a child cut by a plane is opened
// further.
void PVS::ClassifyCells(PVSCell& kCell, const NiFrustumPlanes& kPlanes)
{
    WriteClass(kCell, PARTLY, false);
    for (const std::unique_ptr<PVSCell>& pkChild : kCell.children)
    {
        if (!pkChild)
        {
            continue;
        }
        switch (TestCell(*pkChild, kPlanes))
        {
        case OUTSIDE:
            WriteClass(*pkChild, OUTSIDE, true);
            break;
        case INSIDE:
            WriteClass(*pkChild, INSIDE, true);
            break;
        default:
            ClassifyCells(*pkChild, kPlanes);
            break;
        }
    }
}

// Tests two opposite corners of the loose box against each plane: the one farthest along the
// normal and the one farthest against it. With normal (1, 0, 0), h = 10 and the centre at distance
// 5, they lie at 15 and -5, so the cell is partly inside; at distance -12 the farther one is at -2
// and the cell is outside.
int32_t PVS::TestCell(const PVSCell& kCell, const NiFrustumPlanes& kPlanes) const
{
    // A root's centre may lie on the cell's edge with a radius just under halfSize, so it can
    // reach almost twice halfSize from the centre. The loose factor has to cover that.
    const float h = kCell.halfSize * kLooseFactor;
    int32_t iResult = INSIDE;
    for (unsigned int ui = 0; ui < NiFrustumPlanes::MAX_PLANES; ++ui)
    {
        const NiPlane& kPlane = kPlanes.GetPlane(ui);
        const NiPoint3& n = kPlane.GetNormal();
        const NiPoint3 kOffset(h * Sign(n.x), h * Sign(n.y), h * Sign(n.z));
        if (kPlane.Distance(kCell.center + kOffset) < 0.0f)
        {
            return OUTSIDE;
        }
        if (kPlane.Distance(kCell.center - kOffset) < 0.0f)
        {
            // No early return here, as a later plane may still put the cell wholly outside.
            iResult = PARTLY;
        }
    }
    return iResult;
}
