/*
 * Reads milliseconds and microseconds from the platform's system clock.
 */
#include "bricklib/LibraryClock.h"

#include "platform/system/SystemClock.h"

namespace BRIK
{

uint64_t GetMilliseconds()
{
    return SystemClock::Default().ReadMilliseconds();
}

uint64_t GetMicroseconds()
{
    const SystemClock& clock = SystemClock::Default();
    static const int64_t frequency = clock.GetFrequency();
    // Needs 128 bits: at 10^9 ticks per second, ticks * 1000000 would overflow 64 signed bits
    // after about 2.6 hours.
    const __int128 ticks = clock.ReadCounter();
    return static_cast<uint64_t>(ticks * 1000000 / frequency);
}

} // namespace BRIK
