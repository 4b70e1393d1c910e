#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

// A benchmark program's main that prints, after the usual table, each measured case's time as a ratio of
// its reference's: "measured / reference = 1.234". Cases that did not run (filtered out) print nothing.
class KynBenchRatios : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
        {
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
            {
                // By the full name ("BM_Case/64/real_time") and by the case's own ("BM_Case/64"). With
                // repetitions the median comes after the runs it sums up and takes their place, so the
                // ratio is of medians rather than of whichever repetition ran last.
                std::string full = run.benchmark_name();
                if (run.run_type == Run::RT_Aggregate)
                {
                    full = run.run_name.str();
                }
                m_times[full] = run.GetAdjustedRealTime();
                std::string name = run.run_name.function_name;
                if (!run.run_name.args.empty())
                {
                    name += "/" + run.run_name.args;
                }
                m_times[name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Runs the registered benchmarks, then prints the ratios of the pairs (measured, reference).
    static int Main(int argc, char** argv, const std::vector<std::pair<std::string, std::string>>& pairs)
    {
        benchmark::Initialize(&argc, argv);
        KynBenchRatios reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        for (const auto& [measured, reference] : pairs)
        {
            reporter.Print(measured, reference);
        }
        benchmark::Shutdown();
        return 0;
    }

private:
    void Print(const std::string& measured, const std::string& reference)
    {
        const auto a = m_times.find(measured);
        const auto b = m_times.find(reference);
        if (a != m_times.end() && b != m_times.end() && b->second > 0.0)
        {
            std::printf("%s / %s = %.3f\n", measured.c_str(), reference.c_str(), a->second / b->second);
        }
    }

    std::map<std::string, double> m_times;
};
