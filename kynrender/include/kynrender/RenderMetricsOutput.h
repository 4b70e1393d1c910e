#pragma once

#include "platform/engine/NiMetricsOutput.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

// Collects the engine's render metrics for the render statistics displays: per metric name a running sum,
// minimum, maximum and sample count, turned into statistics and text lines on request.
class RenderMetricsOutput : public NiMetricsOutput
{
public:
    enum SortMode : int32_t
    {
        SORT_BY_NAME = 0,
        SORT_BY_MAX = 1,
        SORT_BY_MEAN = 2,
        SORT_BY_SUM = 3,
        SORT_AS_COLLECTED = 4,
    };
    struct Statistics
    {
        float min = 0.0f;
        float max = 0.0f;
        float sum = 0.0f;
        float frameSum = 0.0f;
        float mean = 0.0f;
        float count = 0.0f;
    };

    // One line of the statistics overlay.
    struct MetricLine
    {
        std::string name;
        Statistics statistics;
    };

    explicit RenderMetricsOutput(uint32_t statisticsPeriodFrames = 1);

    // Whether line a comes before line b: by name (byte-wise, equal names neither before the other), else by
    // the largest Max, Mean or Sum first. No mode but 0 to 3 orders anything.
    static bool MetricOrdering(int32_t sortMode, const MetricLine& a, const MetricLine& b);

    void AddValue(const std::string& name, float value) override;
    // The statistics are brought up to date only by a text request, so it covers every sample since the last.
    void Update() override {}

    // One line per metric, "<name>: Count=..., Mean=..., Sum=..., Max=..., Min=...", in the sort mode's
    // order, the first limit lines (all for 0). Replaces the lines of the previous request.
    const std::vector<std::u16string>& GetTextLines(int32_t sortMode, uint32_t limit);
    void DeleteAllMetrics();
    size_t GetMetricCount() const;

private:
    struct Metric : MetricLine
    {
        float runningSum = 0.0f;
        float runningMin = 0.0f;
        float runningMax = 0.0f;
        uint32_t sampleCount = 0;
    };
    void BringUpToDate(Metric& metric) const;

    uint32_t m_periodFrames;
    mutable std::mutex m_lock;
    // In the order their first samples came.
    std::vector<Metric> m_metrics;
    std::unordered_map<std::string, size_t> m_byName;
    std::vector<std::u16string> m_lines;
};
