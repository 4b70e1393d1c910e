#pragma once

#include <cstdint>

// What one cast of a skill carries through its behaviour tree.
struct BehaviorContext
{
    uint64_t casterID = 0;
    int32_t skillID = 0;
    uint64_t skillHandle = 0;
    // Whether the caster must have enough imagination for the cast.
    bool checkCost = true;
};
