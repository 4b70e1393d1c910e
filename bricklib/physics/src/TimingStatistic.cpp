/*
 * Collects durations in microseconds for a fixed set of operations and writes a summary of each to
 * the trace. Start notes the time and Stop appends the elapsed time as a sample; Report prints the
 * samples and clears them, and the destructor reports what is left. Three global switches turn off
 * sampling, reporting and the listing of single times for all statistics together.
 */
#include "bricklib/TimingStatistic.h"

#include "bricklib/LibraryClock.h"
#include "bricklib/TraceHook.h"

#include <limits>
#include <string>

namespace BRIK
{

namespace
{

bool g_sampling = true;
bool g_report = true;
bool g_list = true;

// Made when the program starts and gone at its exit, in reverse order.
TimingStatistic g_statistics[TimingStatistic::kKindCount] = {
    {"Scene::CanConnect", true},
    {"Scene::Insert", true},
    {"Scene::Remove(Brick/Bricks)", true},
    {"Scene::BatchInsert test collision", true},
    {"Scene::BatchInsert update structure", true},
    {"Scene::BatchInsert build physics", true},
    {"HavokPhysicsScene::TestInsertPrimitiveElements", true},
    {"HavokPhysicsScene::HitTest", true},
};

} // namespace

void SetTimingSampling(bool on)
{
    g_sampling = on;
}

void SetTimingReport(bool on)
{
    g_report = on;
}

void SetTimingList(bool on)
{
    g_list = on;
}

TimingStatistic& TimingStatistic::Get(Kind kind)
{
    // The kind is used directly as an index, so the table's order must follow the enum, and kind
    // must be below kKindCount.
    return g_statistics[kind];
}

TimingStatistic::TimingStatistic(const String& name, bool listTimes)
    : TimingStatistic(name, listTimes, &TraceHook::Instance())
{
}

// The start time is set here as well, so a Stop without a Start measures from construction. A null
// trace is allowed and silences Report.
TimingStatistic::TimingStatistic(const String& name, bool listTimes, TraceHook* trace)
    : m_start(GetMicroseconds()), m_name(name.Unshared()), m_listTimes(listTimes), m_trace(trace)
{
}

TimingStatistic::~TimingStatistic()
{
    Report();
}

void TimingStatistic::Start()
{
    if (g_sampling)
        m_start = GetMicroseconds();
}

void TimingStatistic::Stop()
{
    if (g_sampling)
        m_samples.push_back(GetMicroseconds() - m_start);
}

void TimingStatistic::Report()
{
    if (g_report && !m_samples.empty() && m_trace)
        m_trace->Trace(BuildReportText(), true);
    // Samples are dropped even when nothing was printed, so the next report covers just the time
    // since this call.
    m_samples.clear();
}

String TimingStatistic::FormatGrouped(uint64_t value)
{
    std::string text = std::to_string(value);
    // The marks count the dots already inserted: 1234567 becomes 1234.567, then 1.234.567. With
    // three marks, digits beyond the twelfth stay in the first group.
    for (size_t mark : {size_t{3}, size_t{7}, size_t{11}})
    {
        if (text.size() > mark)
            text.insert(text.size() - mark, 1, '.');
    }
    return String(text.c_str());
}

String TimingStatistic::BuildReportText() const
{
    String text = m_name;
    // Report skips empty statistics, so this text appears just when the function is called
    // directly. The return also keeps the average below from dividing by zero.
    if (m_samples.empty())
    {
        text.AppendNarrow(": There are no sampled times");
        return text;
    }
    uint64_t total = 0;
    // Starting at the largest value lets the first sample replace it.
    uint64_t minimum = std::numeric_limits<uint64_t>::max();
    uint64_t maximum = 0;
    for (uint64_t sample : m_samples)
    {
        total += sample;
        minimum = sample < minimum ? sample : minimum;
        maximum = sample > maximum ? sample : maximum;
    }
    // Whole-number division drops the fraction: samples 1 and 2 give an average of 1.
    const uint64_t average = total / m_samples.size();
    text.AppendNarrow(": Avg(");
    text += FormatGrouped(average);
    text.AppendNarrow(") Total(");
    text += FormatGrouped(total);
    text.AppendNarrow(") Samples(");
    text.AppendNarrow(std::to_string(m_samples.size()).c_str());
    text.AppendNarrow(") Min(");
    text += FormatGrouped(minimum);
    text.AppendNarrow(") Max(");
    text += FormatGrouped(maximum);
    text.AppendNarrow(")");
    // Both the statistic's own setting and the global switch must be on. The listed times are not
    // grouped with dots.
    if (m_listTimes && g_list)
    {
        text.AppendNarrow(" Times(\r\n");
        for (uint64_t sample : m_samples)
        {
            text.AppendNarrow(std::to_string(sample).c_str());
            text.AppendNarrow("\r\n");
        }
        text.AppendNarrow(")");
    }
    return text;
}

} // namespace BRIK
