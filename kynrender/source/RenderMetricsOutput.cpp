/*
 * Gathers named float samples under a lock and turns them into sorted text lines. Samples go into
 * running values; a read copies those into each metric's statistics, restarts the count, then
 * sorts and formats. A read therefore ends the sampling period for the whole table, whichever
 * caller makes it. The returned lines live in a member that the next read or delete rewrites, so a
 * caller must finish with them before then.
 */
#include "kynrender/RenderMetricsOutput.h"

#include "kynutil/KynFormat.h"
#include "kynutil/KynStringConvert.h"

#include <algorithm>

namespace
{
constexpr size_t kMaxNameLength = 127;
} // namespace

// A period of zero frames becomes one, because BringUpToDate divides by it.
RenderMetricsOutput::RenderMetricsOutput(uint32_t statisticsPeriodFrames)
    : m_periodFrames(statisticsPeriodFrames == 0 ? 1 : statisticsPeriodFrames)
{
    // Metric names of a frame are a few dozen; the engine's table had 127 buckets.
    m_byName.reserve(127);
}

void RenderMetricsOutput::AddValue(const std::string& name, float value)
{
    std::lock_guard<std::mutex> hold(m_lock);
    // The map holds positions in m_metrics, not pointers, so growth of the container leaves the
    // entries valid.
    auto found = m_byName.find(name);
    if (found == m_byName.end())
    {
        found = m_byName.emplace(name, m_metrics.size()).first;
        Metric metric;
        metric.name = name;
        m_metrics.push_back(std::move(metric));
    }
    Metric& metric = m_metrics[found->second];
    // A count of zero means a new metric or one just read, so the sample replaces the old running
    // values instead of joining them.
    if (metric.sampleCount == 0)
    {
        metric.runningSum = value;
        metric.runningMin = value;
        metric.runningMax = value;
    }
    else
    {
        metric.runningSum += value;
        metric.runningMin = std::min(metric.runningMin, value);
        metric.runningMax = std::max(metric.runningMax, value);
    }
    ++metric.sampleCount;
}

void RenderMetricsOutput::BringUpToDate(Metric& metric) const
{
    Statistics& s = metric.statistics;
    s.min = metric.runningMin;
    s.max = metric.runningMax;
    s.sum = metric.runningSum;
    s.count = static_cast<float>(metric.sampleCount);
    s.frameSum = metric.runningSum / static_cast<float>(m_periodFrames);
    // With no sample since the last read, count and mean are 0 while min, max and sum still show
    // the earlier period.
    s.mean = metric.sampleCount == 0 ? 0.0f : s.sum / s.count;
    // The running values stay until the next sample starts them again.
    metric.sampleCount = 0;
}

bool RenderMetricsOutput::MetricOrdering(int32_t sortMode, const MetricLine& a, const MetricLine& b)
{
    switch (sortMode)
    {
    case SORT_BY_NAME:
        return a.name < b.name;
    case SORT_BY_MAX:
        return a.statistics.max > b.statistics.max;
    case SORT_BY_MEAN:
        return a.statistics.mean > b.statistics.mean;
    case SORT_BY_SUM:
        return a.statistics.sum > b.statistics.sum;
    default:
        return false;
    }
}

const std::vector<std::u16string>& RenderMetricsOutput::GetTextLines(int32_t sortMode, uint32_t limit)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_lines.clear();
    std::vector<const Metric*> order;
    order.reserve(m_metrics.size());
    for (Metric& metric : m_metrics)
    {
        BringUpToDate(metric);
        order.push_back(&metric);
    }
    // Other modes keep the order in which the metrics were first added, which also decides ties
    // here.
    if (sortMode >= SORT_BY_NAME && sortMode <= SORT_BY_SUM)
    {
        std::stable_sort(order.begin(), order.end(),
                         [sortMode](const Metric* a, const Metric* b)
                         { return MetricOrdering(sortMode, *a, *b); });
    }
    // Cut after sorting, so SORT_BY_SUM with a limit of 100 keeps the 100 largest sums.
    if (limit != 0 && order.size() > limit)
    {
        order.resize(limit);
    }
    for (const Metric* metric : order)
    {
        const Statistics& s = metric->statistics;
        std::u16string line = metric->name.empty() ? std::u16string(u"Unknown Metric")
                                                   : StringToWString(metric->name.substr(0, kMaxNameLength));
        line += u": ";
        line += KynFormat(u"Count=%f, Mean=%f, Sum=%f, Max=%f, Min=%f", static_cast<double>(s.count),
                          static_cast<double>(s.mean), static_cast<double>(s.sum), static_cast<double>(s.max),
                          static_cast<double>(s.min));
        m_lines.push_back(std::move(line));
    }
    return m_lines;
}

void RenderMetricsOutput::DeleteAllMetrics()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_metrics.clear();
    m_byName.clear();
    m_lines.clear();
}

size_t RenderMetricsOutput::GetMetricCount() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_metrics.size();
}
