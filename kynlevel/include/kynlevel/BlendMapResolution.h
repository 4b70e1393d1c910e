#pragma once

#include <cstdint>

// The blend-map sizes a terrain chunk may take, checked wherever a size arrives from a panel, a command or
// a message: a size outside them would build a texture the terrain shader cannot take, or ask for gigabytes.
constexpr uint32_t kMinBlendResolution = 16;
constexpr uint32_t kMaxBlendResolution = 1024;

// Powers of two from 16 to 1024 texels a side.
inline bool IsValidBlendResolution(uint32_t resolution)
{
    return resolution >= kMinBlendResolution && resolution <= kMaxBlendResolution &&
           (resolution & (resolution - 1)) == 0;
}
