#pragma once

#include "platform/system/SystemClock.h"

#include <atomic>

// A clock that moves only when told to; lets tests and tools replay exact timings. Worker threads may read it
// while the thread that drives it moves it.
class ManualClock : public SystemClock
{
public:
    explicit ManualClock(int64_t frequency = 1000000, int64_t counter = 0)
        : m_frequency(frequency), m_counter(counter)
    {
    }

    int64_t ReadCounter() const override { return m_counter.load(std::memory_order_relaxed); }
    int64_t GetFrequency() const override { return m_frequency; }

    void SetCounter(int64_t counter) { m_counter.store(counter, std::memory_order_relaxed); }
    void Advance(int64_t ticks) { m_counter.fetch_add(ticks, std::memory_order_relaxed); }
    void AdvanceSeconds(double seconds)
    {
        m_counter.fetch_add(static_cast<int64_t>(seconds * m_frequency), std::memory_order_relaxed);
    }

private:
    int64_t m_frequency;
    std::atomic<int64_t> m_counter;
};
