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
    // A cooldown-changing behaviour changes this value of the cast while the flag is set, instead of telling
    // the object.
    float cooldown = 0.0f;
    bool changeOwnCooldown = true;
};
