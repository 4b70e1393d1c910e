/*
 * Measures elapsed time from two readings of a clock's counter; until Stop is called, the getters
 * use the current reading as the end.
 */
#include "kynutil/HighResTimer.h"

#include "platform/system/SystemClock.h"

HighResTimer::HighResTimer() : HighResTimer(SystemClock::Default()) {}

HighResTimer::HighResTimer(const SystemClock& clock) : m_clock(&clock), m_frequency(clock.GetFrequency())
{
    Start();
}

void HighResTimer::Start()
{
    m_startCount = m_clock->ReadCounter();
}

void HighResTimer::Stop()
{
    m_stopCount = m_clock->ReadCounter();
    m_stopped = true;
}

// Clears the stop mark, which Start leaves alone: a stopped timer runs again after Reset followed
// by Start.
void HighResTimer::Reset()
{
    m_startCount = 0;
    m_stopCount = 0;
    m_stopped = false;
}

int64_t HighResTimer::EndCount() const
{
    return m_stopped ? m_stopCount : m_clock->ReadCounter();
}

double HighResTimer::GetElapsedSeconds() const
{
    if (m_frequency <= 0)
    {
        return 0.0;
    }
    return static_cast<double>(EndCount() - m_startCount) / static_cast<double>(m_frequency);
}

uint32_t HighResTimer::GetElapsedMs() const
{
    if (m_frequency <= 0)
    {
        return 0;
    }
    const double ms =
        static_cast<double>(EndCount() - m_startCount) / (static_cast<double>(m_frequency) / 1000.0);
    // Going through int64_t makes longer spans wrap modulo 2^32.
    return static_cast<uint32_t>(static_cast<int64_t>(ms));
}
