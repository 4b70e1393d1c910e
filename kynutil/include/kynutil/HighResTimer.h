#pragma once

#include <cstdint>

class SystemClock;

// Stopwatch on the performance counter for timing one piece of work.
class HighResTimer
{
public:
    HighResTimer();
    explicit HighResTimer(const SystemClock& clock);
    ~HighResTimer() = default;

    // Does not clear the stopped mark: restarting a stopped timer measures against its old stop count.
    void Start();
    void Stop();
    void Reset();

    double GetElapsedSeconds() const;
    uint32_t GetElapsedMs() const;

    bool IsStopped() const { return m_stopped; }

private:
    int64_t EndCount() const;

    const SystemClock* m_clock;
    int64_t m_startCount = 0;
    int64_t m_stopCount = 0;
    int64_t m_frequency = 0;
    bool m_stopped = false;
};
