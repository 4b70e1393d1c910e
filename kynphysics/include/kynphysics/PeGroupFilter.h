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

    PeGroupFilter() = default;

    // A new filter with the game's table; the caller holds its creation reference.
    static PeGroupFilter* CreateDefault();

    // Groups outside 1-26 are refused with a log line (the table has no row for them).
    bool EnableGroupMask(int32_t group, uint32_t mask);
    bool DisableGroupMask(int32_t group, uint32_t mask);
    bool EnableGroupPair(int32_t groupA, int32_t groupB);
    bool DisableGroupPair(int32_t groupA, int32_t groupB);
    // Row 0 belongs to group 1; 0 for an index outside the table.
    uint32_t GetGroupRow(int32_t index) const;

    // Asked for every pair the broad phase finds, so it is written without branches on the word kinds.
    bool IsCollisionEnabled(uint32_t infoA, uint32_t infoB) const
    {
        const uint32_t bothSided = infoA & infoB & kOneSided;
        // With one side marked, the mark is dropped (clearing it on both changes nothing on the other).
        const uint32_t a = infoA & ~kOneSided;
        const uint32_t b = infoB & ~kOneSided;
        const uint32_t anyZero = static_cast<uint32_t>(a == 0) | static_cast<uint32_t>(b == 0);
        const uint32_t setA = (a >> 26) & 1u;
        const uint32_t setB = (b >> 26) & 1u;
        // Set form: the set word must hold the other word's group.
        const uint32_t set = setA ? a : b;
        const uint32_t other = setA ? b : a;
        const uint32_t setHas = (set >> (((other & kGroupBits) - 1u) & 31u)) & 1u;
        // Plain form: the table row of A must hold B's group; groups outside the table collide with nothing.
        const uint32_t groupA = (a & kGroupBits) - 1u;
        const uint32_t groupB = (b & kGroupBits) - 1u;
        const uint32_t inTable =
            static_cast<uint32_t>(groupA < kGroupCount) & static_cast<uint32_t>(groupB < kGroupCount);
        const uint32_t row = m_table[inTable ? groupA : 0u];
        const uint32_t plainHas = inTable & (row >> (groupB & 31u));
        const uint32_t tagOk = static_cast<uint32_t>(((a ^ b) & (kGroupBits | kTagBits)) != 0) |
                               static_cast<uint32_t>(((a | b) & kTagBits) == 0);
        const uint32_t pair = (setA | setB) ? (setHas & ~(setA & setB)) : plainHas;
        return ((anyZero | (pair & tagOk)) & 1u & static_cast<uint32_t>(bothSided == 0)) != 0;
    }
    bool IsRayEnabled(uint32_t rayInfo, uint32_t info) const;
    static bool TagTest(uint32_t x, uint32_t y);

    bool isCollisionEnabled(const hkpCollidable& a, const hkpCollidable& b) const override;
    bool isCollisionEnabled(const hkpCollidable& body, const hkpShapeCollection& collection,
                            int32_t key) const override;
    bool isCollisionEnabled(const hkpShapeCollection& collectionA, int32_t keyA,
                            const hkpShapeCollection& collectionB, int32_t keyB) const override;
    bool isCollisionEnabled(const hkpWorldRayCastInput& ray, const hkpShapeCollection& collection,
                            int32_t key) const override;
    bool isCollisionEnabled(const hkpWorldRayCastInput& ray, const hkpCollidable& collidable) const override;

private:
    static bool IsGroup(int32_t group) { return group >= 1 && group <= kGroupCount; }
    static bool SetHas(uint32_t set, uint32_t info);

    uint32_t m_table[kGroupCount] = {};
};
