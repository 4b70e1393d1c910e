#pragma once

#include <cstdint>
#include <deque>

class SystemClock;

// Counts the frames a window presented and keeps the most that fell within any stretch of a given length: the
// run's fastest burst, which a loop held to the display's refresh keeps near the refresh's count for the stretch.
class FrameBurstMeter
{
public:
    FrameBurstMeter(const SystemClock& clock, uint32_t stretchMs);

    void FramePresented();

    uint32_t GetStretchMs() const { return m_stretchMs; }
    uint32_t GetMostInStretch() const { return m_most; }

private:
    const SystemClock& m_clock;
    uint32_t m_stretchMs;
    int64_t m_stretchTicks;
    // The presents of the last stretch, oldest first.
    std::deque<int64_t> m_recent;
    uint32_t m_most = 0;
};
