#pragma once

#include <cstdint>

// The performance counter: a monotonic tick count and its frequency; virtual so that tests can drive time.
class SystemClock
{
public:
    virtual ~SystemClock() = default;

    // Ticks since an arbitrary fixed point; never goes backwards.
    virtual int64_t ReadCounter() const;
    // Ticks per second.
    virtual int64_t GetFrequency() const;

    // Milliseconds on this clock, as the system's tick count.
    uint64_t ReadMilliseconds() const;

    // The process-wide monotonic clock.
    static const SystemClock& Default();
};
