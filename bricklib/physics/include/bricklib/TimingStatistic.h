#pragma once

#include "bricklib/BasicArray.h"
#include "bricklib/RefPointer.h"
#include "bricklib/String.h"

#include <cstdint>

namespace BRIK
{

class TraceHook;

// A named accumulator of measured durations (microseconds) that reports its count, total, average and
// extremes to the trace log when it goes, and then forgets its samples.
class TimingStatistic
{
public:
    // The eight statistics of the library, made when the program starts.
    enum Kind : int32_t
    {
        kSceneCanConnect,
        kSceneInsert,
        kSceneRemove,
        kSceneBatchInsertTestCollision,
        kSceneBatchInsertUpdateStructure,
        kSceneBatchInsertBuildPhysics,
        kPhysicsTestInsertPrimitiveElements,
        kPhysicsHitTest,
        kKindCount
    };
    static TimingStatistic& Get(Kind kind);

    // Reports to the process-wide trace hook, or to the given one.
    TimingStatistic(const String& name, bool listTimes);
    TimingStatistic(const String& name, bool listTimes, TraceHook* trace);
    TimingStatistic(const TimingStatistic&) = delete;
    TimingStatistic& operator=(const TimingStatistic&) = delete;
    ~TimingStatistic();

    void Start();
    void Stop();
    // Writes the report when reporting is on and there are samples; then forgets the samples.
    void Report();
    // Without samples: the name and ": There are no sampled times".
    String BuildReportText() const;

    const String& GetName() const { return m_name; }
    const BasicArray<uint64_t>& GetSamples() const { return m_samples; }
    // A measured duration as Stop would add it.
    void AddSample(uint64_t microseconds) { m_samples.push_back(microseconds); }

    // Decimal with "." before the last three digits, then before the last seven and eleven characters.
    static String FormatGrouped(uint64_t value);

private:
    uint64_t m_start;
    String m_name;
    BasicArray<uint64_t> m_samples;
    bool m_listTimes;
    RefPointer<TraceHook> m_trace;
};

// The three switches of every statistic: Start and Stop record, the destructor reports, reports list every
// sample. All three are on when the program starts.
void SetTimingSampling(bool on);
void SetTimingReport(bool on);
void SetTimingList(bool on);

// Start at construction, Stop at destruction.
class TimingSample
{
public:
    explicit TimingSample(TimingStatistic& statistic) : m_statistic(statistic) { m_statistic.Start(); }
    TimingSample(const TimingSample&) = delete;
    TimingSample& operator=(const TimingSample&) = delete;
    ~TimingSample() { m_statistic.Stop(); }

private:
    TimingStatistic& m_statistic;
};

} // namespace BRIK
