#include "client/FramePacer.h"

#include "platform/system/SystemClock.h"
#include "platform/system/SystemSleeper.h"

#include <algorithm>

FramePacer::FramePacer(const SystemClock& clock, SystemSleeper& sleeper, int32_t refreshHz)
    : m_clock(clock), m_sleeper(sleeper), m_refreshHz(refreshHz > 0 ? refreshHz : kDefaultRefreshHz),
      m_period(std::max<int64_t>(1, clock.GetFrequency() / m_refreshHz))
{
}

void FramePacer::FramePresentedOnRefresh()
{
    m_started = true;
    m_deadline = m_clock.ReadCounter() + m_period;
}

void FramePacer::EndFrame()
{
    const int64_t now = m_clock.ReadCounter();
    if (!m_started)
    {
        m_started = true;
        m_deadline = now + m_period;
        return;
    }
    if (now < m_deadline)
    {
        // Rounded up: a sleep cut short would let the frame end early, one slept long is made up by the next
        // slot's deadline, which does not move.
        const int64_t ticksPerMs = std::max<int64_t>(1, m_clock.GetFrequency() / 1000);
        m_sleeper.Sleep(static_cast<uint32_t>((m_deadline - now + ticksPerMs - 1) / ticksPerMs));
    }
    else if (now - m_deadline > m_period)
    {
        m_deadline = now;
    }
    m_deadline += m_period;
}
