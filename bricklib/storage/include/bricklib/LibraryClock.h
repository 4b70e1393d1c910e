#pragma once

#include <cstdint>

namespace BRIK
{

// The library's millisecond and microsecond clocks, both from the monotonic performance counter (no 32-bit
// wrap).
uint64_t GetMilliseconds();
uint64_t GetMicroseconds();

} // namespace BRIK
