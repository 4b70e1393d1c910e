/*
 * Decides which collision words may meet, using a symmetric table with one row per group and one
 * bit per partner. The enable and disable methods write both directions of a pair and then call
 * UpdatePairs, which refreshes the trimmed copy and announces the change to remembered rays.
 * Collidables and shape keys are reduced to their collision words; pairs go to IsCollisionEnabled
 * and rays to IsRayEnabled, where the ray's word is read as a set of groups.
 */
#include "kynphysics/PeGroupFilter.h"

#include "kynutil/KynLogger.h"
#include "platform/physics/hkpCollidable.h"
#include "platform/physics/hkpQueryEdits.h"
#include "platform/physics/hkpShapeCollection.h"
#include "platform/physics/hkpWorldRayCastInput.h"

namespace
{
struct DefaultRow
{
    int32_t group;
    uint32_t mask;
};

// The order matters only for readability: every step is symmetric.
constexpr DefaultRow kDefaultRows[] = {
    {1, 0x96D9},  {2, 0x9400},   {10, 0x1CC9}, {3, 0x204D8}, {12, 0x20ED8},  {4, 0x11604}, {13, 0x164B},
    {14, 0x1000}, {5, 0x7C5},    {16, 0x4C3},  {7, 0x196D5}, {11, 0x9257},   {8, 0x8235},  {17, 0x59},
    {18, 0x4},    {19, 0x40441}, {20, 0x967D}, {22, 0x451},  {23, 0x401CD9}, {21, 0},      {25, 0},
};

// Returns false so that a caller can log and refuse in one statement.
bool RefuseGroup(int32_t group)
{
    GetKynLogger().LogF(3, u"PeGroupFilter: collision group %d is outside 1 to 26; the table is unchanged",
                        group);
    return false;
}
} // namespace

PeGroupFilter::PeGroupFilter()
{
    UpdatePairs();
}

PeGroupFilter* PeGroupFilter::CreateDefault()
{
    auto* filter = new PeGroupFilter();
    // Rows are merged by OR, so a group may end up with more partners than its own row lists. The
    // caller owns the returned reference.
    for (const DefaultRow& row : kDefaultRows)
        filter->EnableGroupMask(row.group, row.mask);
    return filter;
}

// Groups count from 1 and bits from 0: EnableGroupMask(18, 0x4) sets bit 2 in row 17, then bit 17
// in row 2. Existing partners stay enabled.
bool PeGroupFilter::EnableGroupMask(int32_t group, uint32_t mask)
{
    if (!IsGroup(group))
        return RefuseGroup(group);
    m_table[group - 1] |= mask;
    for (int32_t i = 0; i < kGroupCount; ++i)
    {
        if ((mask & (1u << i)) != 0)
            m_table[i] |= 1u << (group - 1);
    }
    UpdatePairs();
    return true;
}

bool PeGroupFilter::DisableGroupMask(int32_t group, uint32_t mask)
{
    if (!IsGroup(group))
        return RefuseGroup(group);
    m_table[group - 1] &= ~mask;
    // The partner rows must lose their bit too, since the slow test reads only one direction.
    for (int32_t i = 0; i < kGroupCount; ++i)
    {
        if ((mask & (1u << i)) != 0)
            m_table[i] &= ~(1u << (group - 1));
    }
    UpdatePairs();
    return true;
}

bool PeGroupFilter::EnableGroupPair(int32_t groupA, int32_t groupB)
{
    // Both groups are checked before either row is written, so a refusal cannot leave half a pair.
    if (!IsGroup(groupA))
        return RefuseGroup(groupA);
    if (!IsGroup(groupB))
        return RefuseGroup(groupB);
    m_table[groupA - 1] |= 1u << (groupB - 1);
    m_table[groupB - 1] |= 1u << (groupA - 1);
    UpdatePairs();
    return true;
}

bool PeGroupFilter::DisableGroupPair(int32_t groupA, int32_t groupB)
{
    if (!IsGroup(groupA))
        return RefuseGroup(groupA);
    if (!IsGroup(groupB))
        return RefuseGroup(groupB);
    m_table[groupA - 1] &= ~(1u << (groupB - 1));
    m_table[groupB - 1] &= ~(1u << (groupA - 1));
    UpdatePairs();
    return true;
}

void PeGroupFilter::UpdatePairs()
{
    // Mask bits beyond the last group may remain in m_table but are cut from m_pairs.
    for (int32_t row = 0; row < kGroupCount; ++row)
        m_pairs[row] = m_table[row] & ((1u << kGroupCount) - 1u);
    // Rays ask the table as they go, so a remembered answer no longer holds.
    hkpQueryEdits::note();
}

uint32_t PeGroupFilter::GetGroupRow(int32_t index) const
{
    // The index counts from 0, unlike group numbers; one outside the table yields an empty row.
    return index >= 0 && index < kGroupCount ? m_table[index] : 0;
}

bool PeGroupFilter::SetHas(uint32_t set, uint32_t info)
{
    // Group 3 is looked up as bit 2. A zero word is in every set, while a nonzero word whose group
    // bits are zero wraps round to bit 31.
    return info == 0 || (set & (1u << (((info & kGroupBits) - 1u) & 31u))) != 0;
}

bool PeGroupFilter::IsCollisionEnabledSlow(uint32_t a, uint32_t b) const
{
    const bool sidedA = (a & kOneSided) != 0;
    const bool sidedB = (b & kOneSided) != 0;
    // Two one-sided words never meet; a single one loses its flag and is then judged like any
    // other.
    if (sidedA && sidedB)
        return false;
    if (sidedA)
        a &= ~kOneSided;
    else if (sidedB)
        b &= ~kOneSided;
    // Tested after the flag is stripped, so a word holding nothing but that flag also collides
    // with everything.
    if (a == 0 || b == 0)
        return true;
    const bool setA = (a & kMaskForm) != 0;
    const bool setB = (b & kMaskForm) != 0;
    // Two sets name no single group to look up, so they do not collide.
    if (setA && setB)
        return false;
    if (setA)
        return SetHas(a, b) && TagTest(a, b);
    if (setB)
        return SetHas(b, a) && TagTest(b, a);
    // A plain word names a row; one outside the table collides with nothing.
    const uint32_t groupA = (a & kGroupBits) - 1u;
    const uint32_t groupB = (b & kGroupBits) - 1u;
    // Group 0 wraps to a huge unsigned value, so this one upper bound catches it too.
    if (groupA >= kGroupCount || groupB >= kGroupCount)
        return false;
    return (m_table[groupA] & (1u << groupB)) != 0 && TagTest(a, b);
}

bool PeGroupFilter::IsRayEnabled(uint32_t ray, uint32_t info) const
{
    // A one-sided object is reached only by rays that carry the same flag.
    if ((info & kOneSided) != 0 && (ray & kOneSided) == 0)
        return false;
    return SetHas(ray, info) && TagTest(ray, info);
}

bool PeGroupFilter::isCollisionEnabled(const hkpCollidable& a, const hkpCollidable& b) const
{
    return IsCollisionEnabled(a.getCollisionFilterInfo(), b.getCollisionFilterInfo());
}

bool PeGroupFilter::isCollisionEnabled(const hkpCollidable& body, const hkpShapeCollection& collection,
                                       int32_t key) const
{
    return IsCollisionEnabled(body.getCollisionFilterInfo(), collection.getCollisionFilterInfo(key));
}

bool PeGroupFilter::isCollisionEnabled(const hkpShapeCollection& collectionA, int32_t keyA,
                                       const hkpShapeCollection& collectionB, int32_t keyB) const
{
    return IsCollisionEnabled(collectionA.getCollisionFilterInfo(keyA),
                              collectionB.getCollisionFilterInfo(keyB));
}

bool PeGroupFilter::isCollisionEnabled(const hkpWorldRayCastInput& ray, const hkpShapeCollection& collection,
                                       int32_t key) const
{
    return IsRayEnabled(ray.m_filterInfo, collection.getCollisionFilterInfo(key));
}

bool PeGroupFilter::isCollisionEnabled(const hkpWorldRayCastInput& ray, const hkpCollidable& collidable) const
{
    return IsRayEnabled(ray.m_filterInfo, collidable.getCollisionFilterInfo());
}
