#include "client/FrameBurstMeter.h"

#include "platform/system/SystemClock.h"

#include <algorithm>

FrameBurstMeter::FrameBurstMeter(const SystemClock& clock, uint32_t stretchMs)
    : m_clock(clock), m_stretchMs(stretchMs),
      m_stretchTicks(std::max<int64_t>(1, clock.GetFrequency() * static_cast<int64_t>(stretchMs) / 1000))
{
}

void FrameBurstMeter::FramePresented()
{
    const int64_t now = m_clock.ReadCounter();
    // A present exactly one stretch before this one is outside it: a stretch holds [now - length + 1, now].
    while (!m_recent.empty() && now - m_recent.front() >= m_stretchTicks)
    {
        m_recent.pop_front();
    }
    m_recent.push_back(now);
    m_most = std::max(m_most, static_cast<uint32_t>(m_recent.size()));
}
