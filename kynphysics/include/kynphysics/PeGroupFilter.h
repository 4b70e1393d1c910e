#pragma once

#include "platform/physics/hkpCollisionFilter.h"

#include <cstdint>

// The world's collision filter: a symmetric table of which of the 26 collision groups collide, read through
// the collision info word of each collidable (group or group set, tag, one-sided bit).
class PeGroupFilter : public hkpCollisionFilter
{
public:
    static constexpr int32_t kGroupCount = 26;
    static constexpr uint32_t kMaskForm = 1u << 26;
    static constexpr uint32_t kOneSided = 1u << 30;
    static constexpr uint32_t kGroupBits = 0x7FFFFFFu;
    static constexpr uint32_t kTagBits = 0xF8000000u;

    PeGroupFilter();

    // A new filter with the game's table; the caller holds its creation reference.
    static PeGroupFilter* CreateDefault();

    // Groups outside 1-26 are refused with a log line (the table has no row for them).
    bool EnableGroupMask(int32_t group, uint32_t mask);
    bool DisableGroupMask(int32_t group, uint32_t mask);
    bool EnableGroupPair(int32_t groupA, int32_t groupB);
    bool DisableGroupPair(int32_t groupA, int32_t groupB);
    // Row 0 belongs to group 1; 0 for an index outside the table.
    uint32_t GetGroupRow(int32_t index) const;

    // Asked for every pair the broad phase finds: plain words of groups 1 to 64 (tagged or not) take the
    // short road, every other form the full rule.
    bool IsCollisionEnabled(uint32_t infoA, uint32_t infoB) const
    {
        // One test on the words less one: a plain word keeps only its tag and the six low bits of its row;
        // info 0, a tag without a group, the set forms, the one-sided bit and groups past 64 all leave a bit
        // of kLongRoad set.
        const uint32_t rowA = infoA - 1u;
        const uint32_t rowB = infoB - 1u;
        if (((rowA | rowB) & kLongRoad) != 0)
            return IsCollisionEnabledSlow(infoA, infoB);
        const bool pair = ((m_pairs[rowA & 63u] >> (rowB & 63u)) & 1u) != 0;
        // Both words are plain here, so the tag test reduces to: different words, or an untagged one.
        return pair & ((infoA != infoB) | (infoA <= kGroupBits));
    }

    bool IsRayEnabled(uint32_t rayInfo, uint32_t info) const;
    // False only for two words of the same group and the same non-zero tag.
    static bool TagTest(uint32_t x, uint32_t y)
    {
        return ((x ^ y) & (kGroupBits | kTagBits)) != 0 || ((x | y) & kTagBits) == 0;
    }

    bool isCollisionEnabled(const hkpCollidable& a, const hkpCollidable& b) const override;
    bool isCollisionEnabled(const hkpCollidable& body, const hkpShapeCollection& collection,
                            int32_t key) const override;
    bool isCollisionEnabled(const hkpShapeCollection& collectionA, int32_t keyA,
                            const hkpShapeCollection& collectionB, int32_t keyB) const override;
    bool isCollisionEnabled(const hkpWorldRayCastInput& ray, const hkpShapeCollection& collection,
                            int32_t key) const override;
    bool isCollisionEnabled(const hkpWorldRayCastInput& ray, const hkpCollidable& collidable) const override;

private:
    bool IsCollisionEnabledSlow(uint32_t infoA, uint32_t infoB) const;
    static bool IsGroup(int32_t group) { return group >= 1 && group <= kGroupCount; }
    static bool SetHas(uint32_t set, uint32_t info);

    void UpdatePairs();

    // Bits that a plain word of group 1 to 64 never has once 1 is taken from it.
    static constexpr uint32_t kLongRoad = ~(kTagBits & ~kOneSided) & ~63u;

    uint32_t m_table[kGroupCount] = {};
    // The table's group bits by row, padded with empty rows so that groups 27 to 64 need no test of their
    // own.
    uint64_t m_pairs[64] = {};
};
