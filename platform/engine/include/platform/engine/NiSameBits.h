#pragma once

#include "platform/engine/NiPoint3.h"

#include <bit>
#include <cstdint>

// Whether two values are the very same to the bit: what a memo of a computation from them compares, where 0
// and -0 (or two NaNs) may give other answers than equality says.
inline bool NiSameBits(float a, float b)
{
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

inline bool NiSameBits(const NiPoint3& a, const NiPoint3& b)
{
    return NiSameBits(a.x, b.x) && NiSameBits(a.y, b.y) && NiSameBits(a.z, b.z);
}
