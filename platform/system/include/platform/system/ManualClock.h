#pragma once

#include "platform/system/SystemClock.h"

// A clock that moves only when told to; lets tests and tools replay exact timings.
class ManualClock : public SystemClock
{
public:
    explicit ManualClock(int64_t frequency = 1000000, int64_t counter = 0)
        : m_frequency(frequency), m_counter(counter)
    {
    }

    int64_t ReadCounter() const override { return m_counter; }
    int64_t GetFrequency() const override { return m_frequency; }

    void SetCounter(int64_t counter) { m_counter = counter; }
    void Advance(int64_t ticks) { m_counter += ticks; }
    void AdvanceSeconds(double seconds) { m_counter += static_cast<int64_t>(seconds * m_frequency); }

private:
    int64_t m_frequency;
    int64_t m_counter;
};
