#pragma once

#include <cstdint>

// An object's entity record (current values and maxima of life, armour and imagination, level and faction)
// as the entity-record messages read and write it; it never leaves the process. All zero when made.
struct sEntity
{
    int32_t life = 0;
    int32_t armor = 0;
    int32_t level = 0;
    int32_t faction = 0;
    int32_t imagination = 0;
    int32_t reserved5 = 0;
    float baseMaxLife = 0.0f;
    float maxLife = 0.0f;
    float baseMaxArmor = 0.0f;
    float maxArmor = 0.0f;
    float baseMaxImagination = 0.0f;
    float maxImagination = 0.0f;
    int32_t reserved12 = 0;
};
