#pragma once

#include <cstdint>

// An object's stat record (current values and maxima of health, armour and imagination, level, faction,
// damage absorption, immunity and shield) as the entity-record messages copy it whole; it never leaves the
// process. All zero when made.
struct sEntity
{
    int32_t health = 0;
    int32_t armor = 0;
    int32_t level = 0;
    int32_t faction = 0;
    int32_t imagination = 0;
    int32_t damageAbsorption = 0;
    // The base maxima are what the object's configuration saves; the others are the effective maxima with
    // their temporary changes.
    float baseMaxHealth = 0.0f;
    float maxHealth = 0.0f;
    float baseMaxArmor = 0.0f;
    float maxArmor = 0.0f;
    float baseMaxImagination = 0.0f;
    float maxImagination = 0.0f;
    bool immune = false;
    bool shielded = false;
    // Zeroed, so that records compared or copied byte by byte hold no stale memory.
    uint8_t padding[2] = {};
};

static_assert(sizeof(sEntity) == 52);
