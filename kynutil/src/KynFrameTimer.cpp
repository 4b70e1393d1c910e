#include "kynutil/KynFrameTimer.h"

#include "platform/system/SystemClock.h"

namespace
{
constexpr float kMinReset = 999999.0f;
// Slots measured inside the frame that the remainder slot leaves out; slot 5 overlaps them and stays in.
constexpr int kSubtractedSlots[] = {1, 2, 3, 4, 6};
} // namespace

KynFrameTimer::KynFrameTimer(int32_t period, bool) : KynFrameTimer(period, SystemClock::Default()) {}

KynFrameTimer::KynFrameTimer(int32_t period, const SystemClock& clock)
    : m_clock(&clock), m_period(period > 0 ? period : 1)
{
    m_frequency = clock.GetFrequency() > 0 ? clock.GetFrequency() : 1;
    m_baseCount = clock.ReadCounter();
    Reset();
}

KynFrameTimer::~KynFrameTimer() = default;

void KynFrameTimer::ResetCounter(Counter& counter)
{
    counter = Counter{};
}

void KynFrameTimer::Reset()
{
    for (int i = 0; i < kSlotCount; ++i)
    {
        m_nesting[i] = 0;
        m_elapsed[i] = 0.0f;
        m_average[i] = 0.0f;
        m_sum[i] = 0.0f;
        m_max[i] = 0.0f;
        m_min[i] = kMinReset;
    }
    m_sampleCount = 0;
    for (int32_t i = 0; i < m_counterCount; ++i)
    {
        ResetCounter(m_counters[i]);
    }
    UpdateTime();
}

void KynFrameTimer::Start(int slot)
{
    if (!ValidSlot(slot))
    {
        return;
    }
    if (m_nesting[slot] == 0)
    {
        m_startCount[slot] = m_clock->ReadCounter();
    }
    ++m_nesting[slot];
}

void KynFrameTimer::Stop(int slot)
{
    if (!ValidSlot(slot))
    {
        return;
    }
    if (--m_nesting[slot] < 0)
    {
        m_nesting[slot] = 0;
    }
    if (m_nesting[slot] > 0)
    {
        return;
    }
    m_stopCount[slot] = m_clock->ReadCounter();
    const float elapsed = static_cast<float>(static_cast<double>(m_stopCount[slot] - m_startCount[slot]) /
                                             static_cast<double>(m_frequency));
    m_elapsed[slot] = elapsed;
    if (elapsed > m_max[slot])
    {
        m_max[slot] = elapsed;
    }
    if (m_min[slot] > elapsed)
    {
        m_min[slot] = elapsed;
    }
}

void KynFrameTimer::UpdateTime()
{
    m_ticksSinceStart = m_clock->ReadCounter() - m_baseCount;
}

double KynFrameTimer::GetTimeSecondsPrecise() const
{
    return static_cast<double>(m_ticksSinceStart) / static_cast<double>(m_frequency);
}

uint32_t KynFrameTimer::GetTimeMs() const
{
    // In integers: through a double, exact milliseconds such as 0.1 s could truncate to one less.
    const int64_t ms =
        m_ticksSinceStart / m_frequency * 1000 + m_ticksSinceStart % m_frequency * 1000 / m_frequency;
    return static_cast<uint32_t>(ms);
}

void KynFrameTimer::SetTimeSeconds(float seconds)
{
    // Truncated, so that the milliseconds read back are those of the float itself.
    m_ticksSinceStart = static_cast<int64_t>(static_cast<double>(seconds) * static_cast<double>(m_frequency));
}

float KynFrameTimer::GetElapsed(int slot) const
{
    return ValidSlot(slot) ? m_elapsed[slot] : 0.0f;
}

double KynFrameTimer::GetRunningSeconds(int slot) const
{
    if (!ValidSlot(slot) || m_nesting[slot] == 0 || m_frequency == 0)
    {
        return 0.0;
    }
    return static_cast<double>(m_clock->ReadCounter() - m_startCount[slot]) /
           static_cast<double>(m_frequency);
}

float KynFrameTimer::GetRate(int slot) const
{
    const float elapsed = GetElapsed(slot);
    return elapsed == 0.0f ? 0.0f : 1.0f / elapsed;
}

float KynFrameTimer::GetAverage(int slot) const
{
    return ValidSlot(slot) ? m_average[slot] : 0.0f;
}

float KynFrameTimer::GetAverageRate(int slot) const
{
    const float average = GetAverage(slot);
    return average == 0.0f ? 0.0f : 1.0f / average;
}

float KynFrameTimer::GetSum(int slot) const
{
    return ValidSlot(slot) ? m_sum[slot] : 0.0f;
}

float KynFrameTimer::GetMax(int slot) const
{
    return ValidSlot(slot) ? m_max[slot] : 0.0f;
}

float KynFrameTimer::GetMin(int slot) const
{
    return ValidSlot(slot) ? m_min[slot] : 0.0f;
}

float KynFrameTimer::Ratio(const float* values, int slotA, int slotB)
{
    if (!ValidSlot(slotA) || !ValidSlot(slotB) || values[slotB] == 0.0f)
    {
        return 1.0f;
    }
    return values[slotA] / values[slotB];
}

float KynFrameTimer::GetElapsedRatio(int slotA, int slotB) const
{
    return Ratio(m_elapsed, slotA, slotB);
}

float KynFrameTimer::GetAverageRatio(int slotA, int slotB) const
{
    return Ratio(m_average, slotA, slotB);
}

float KynFrameTimer::GetSumRatio(int slotA, int slotB) const
{
    return Ratio(m_sum, slotA, slotB);
}

void KynFrameTimer::SetCounterCount(int32_t count)
{
    if (count <= 0)
    {
        m_counters.reset();
        m_counterCount = 0;
        return;
    }
    m_counters = std::make_unique<Counter[]>(static_cast<size_t>(count));
    m_counterCount = count;
}

const KynFrameTimer::Counter* KynFrameTimer::GetCounter(int32_t index) const
{
    return index >= 0 && index < m_counterCount ? &m_counters[index] : nullptr;
}

void KynFrameTimer::AddCounts(int32_t index, uint32_t countA, uint32_t countB)
{
    if (index < 0 || index >= m_counterCount)
    {
        return;
    }
    Counter& counter = m_counters[index];
    counter.currentA += countA;
    counter.currentB += countB;
    if (counter.currentA > counter.maxA)
    {
        counter.maxA = counter.currentA;
    }
    if (counter.currentA < counter.minA)
    {
        counter.minA = counter.currentA;
    }
    if (counter.currentB > counter.maxB)
    {
        counter.maxB = counter.currentB;
    }
    if (counter.currentB < counter.minB)
    {
        counter.minB = counter.currentB;
    }
}

void KynFrameTimer::StartNewPeriod()
{
    for (int i = 0; i < kSlotCount; ++i)
    {
        m_sum[i] = 0.0f;
        m_max[i] = 0.0f;
        m_min[i] = kMinReset;
    }
    for (int32_t i = 0; i < m_counterCount; ++i)
    {
        Counter& counter = m_counters[i];
        counter.totalA = counter.totalB = 0;
        counter.maxA = counter.maxB = 0;
        counter.minA = counter.minB = 9999999;
    }
    m_sampleCount = 0;
}

void KynFrameTimer::EndSample()
{
    m_elapsed[kRemainderSlot] = m_elapsed[0];
    m_max[kRemainderSlot] = m_max[0];
    m_min[kRemainderSlot] = m_min[0];
    for (int i = 0; i < kRemainderSlot; ++i)
    {
        m_nesting[i] = 0;
    }
    for (int slot : kSubtractedSlots)
    {
        m_elapsed[kRemainderSlot] -= m_elapsed[slot];
        m_max[kRemainderSlot] -= m_max[slot];
        m_min[kRemainderSlot] -= m_min[slot];
    }

    for (int i = 0; i < kSlotCount; ++i)
    {
        m_sum[i] += m_elapsed[i];
    }
    for (int32_t i = 0; i < m_counterCount; ++i)
    {
        Counter& counter = m_counters[i];
        counter.totalA += counter.currentA;
        counter.totalB += counter.currentB;
        counter.currentA = counter.currentB = 0;
    }
    ++m_sampleCount;

    if (m_sampleCount != m_period)
    {
        return;
    }
    for (int i = 0; i < kSlotCount; ++i)
    {
        m_average[i] = m_sum[i] / static_cast<float>(m_sampleCount);
    }
    // Before the first measured frame there is no frame time to turn counts into rates.
    const double frameSeconds = m_elapsed[0];
    for (int32_t i = 0; i < m_counterCount; ++i)
    {
        Counter& counter = m_counters[i];
        if (frameSeconds > 0.0)
        {
            counter.averageA =
                static_cast<float>(static_cast<double>(counter.totalA) / m_sampleCount / frameSeconds);
            counter.averageB =
                static_cast<float>(static_cast<double>(counter.totalB) / m_sampleCount / frameSeconds);
        }
        else
        {
            counter.averageA = counter.averageB = 0.0f;
        }
    }
    StartNewPeriod();
}

KynFrameTimer& GetKynFrameTimer()
{
    static KynFrameTimer timer(1, false);
    return timer;
}
