/*
 * Reads CLOCK_MONOTONIC as one nanosecond count and derives milliseconds from the two virtual
 * reads, so a subclass that overrides them changes ReadMilliseconds too.
 */
#include "platform/system/SystemClock.h"

#include <ctime>

namespace
{
constexpr int64_t kNanosecondsPerSecond = 1000000000;
}

int64_t SystemClock::ReadCounter() const
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * kNanosecondsPerSecond + now.tv_nsec;
}

int64_t SystemClock::GetFrequency() const
{
    return kNanosecondsPerSecond;
}

uint64_t SystemClock::ReadMilliseconds() const
{
    const int64_t frequency = GetFrequency();
    const int64_t counter = ReadCounter();
    // A frequency of zero or less answers 0, which also keeps the divisions below from dividing by
    // zero.
    if (frequency <= 0)
    {
        return 0;
    }
    // Split to keep counter * 1000 from overflowing on long-running hosts.
    return static_cast<uint64_t>(counter / frequency * 1000 + counter % frequency * 1000 / frequency);
}

const SystemClock& SystemClock::Default()
{
    static const SystemClock clock;
    return clock;
}
