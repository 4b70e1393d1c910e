#pragma once

#include <cstddef>
#include <cstdint>

// The wall clock in seconds since 1970, the local calendar and the wrap-safe test of the tick count.
int64_t GetCurrentTime64();
int64_t GetDaysSinceEpoch();
// 0 when the local time cannot be formed.
int32_t GetDayOfMonth();
bool FormatTime(int64_t time, char16_t* buffer, size_t size, const char16_t* format);
// True once (now - start) modulo 2^32 reaches the interval, across the wrap of the tick count.
bool HasIntervalElapsed(uint32_t start, uint32_t now, uint32_t interval);
