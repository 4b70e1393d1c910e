#pragma once

#include <cstdint>
#include <memory>

class SystemClock;

// The process-wide frame timer: time since start and eight nestable slots (slot 0 the frame) with statistics.
class KynFrameTimer
{
public:
    static constexpr int kSlotCount = 8;
    // The derived slot: slot 0 less slots 1, 2, 3, 4 and 6.
    static constexpr int kRemainderSlot = 7;

    // Counts added per sample and folded into per-second averages at each period.
    struct Counter
    {
        uint32_t currentA = 0;
        uint32_t currentB = 0;
        uint32_t totalA = 0;
        uint32_t totalB = 0;
        uint32_t maxA = 0;
        uint32_t maxB = 0;
        float averageA = 0.0f;
        float averageB = 0.0f;
        uint32_t minA = 9999999;
        uint32_t minB = 9999999;
    };

    KynFrameTimer(int32_t period, bool unused);
    KynFrameTimer(int32_t period, const SystemClock& clock);
    ~KynFrameTimer();

    void Reset();

    void Start(int slot);
    void Stop(int slot);

    void UpdateTime();
    float GetTimeSeconds() const { return static_cast<float>(GetTimeSecondsPrecise()); }
    double GetTimeSecondsPrecise() const;
    uint32_t GetTimeMs() const;
    // Holds until the next UpdateTime.
    void SetTimeSeconds(float seconds);

    float GetElapsed(int slot) const;
    // Seconds since the slot's outermost Start while it runs; 0 when it is stopped.
    double GetRunningSeconds(int slot) const;
    float GetRate(int slot) const;
    float GetAverage(int slot) const;
    float GetAverageRate(int slot) const;
    float GetSum(int slot) const;
    float GetMax(int slot) const;
    float GetMin(int slot) const;
    float GetElapsedRatio(int slotA, int slotB) const;
    float GetAverageRatio(int slotA, int slotB) const;
    float GetSumRatio(int slotA, int slotB) const;

    // The client never sizes the table; tools that count per-frame work may.
    void SetCounterCount(int32_t count);
    const Counter* GetCounter(int32_t index) const;
    void AddCounts(int32_t index, uint32_t countA, uint32_t countB);

    void EndSample();

private:
    static bool ValidSlot(int slot) { return slot >= 0 && slot < kSlotCount; }
    static float Ratio(const float* values, int slotA, int slotB);
    static void ResetCounter(Counter& counter);
    void StartNewPeriod();

    const SystemClock* m_clock;
    int32_t m_period;
    int32_t m_sampleCount = 0;
    std::unique_ptr<Counter[]> m_counters;
    int32_t m_counterCount = 0;
    int32_t m_nesting[kSlotCount] = {};
    float m_elapsed[kSlotCount] = {};
    float m_average[kSlotCount] = {};
    float m_sum[kSlotCount] = {};
    float m_max[kSlotCount] = {};
    float m_min[kSlotCount] = {};
    int64_t m_startCount[kSlotCount] = {};
    int64_t m_stopCount[kSlotCount] = {};
    int64_t m_frequency = 0;
    int64_t m_baseCount = 0;
    // Held in counter ticks: a float of seconds loses whole milliseconds after a few hours of running.
    int64_t m_ticksSinceStart = 0;
};

// The process-wide frame timer, made on first use with period 1.
KynFrameTimer& GetKynFrameTimer();
