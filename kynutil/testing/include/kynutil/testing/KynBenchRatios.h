#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

// A benchmark program's main that prints, after the usual table, each measured case's time as a ratio of
// its reference's: "measured / reference = 1.234", and for cases of different sizes the ratio of their
// times per item: "measured / reference per item = 1.234". Cases that did not run (filtered out) print
// nothing. A case that ended with an error (a missing fixture or device) makes the program fail.
class KynBenchRatios : public benchmark::ConsoleReporter
{
public:
    // Two cases of one benchmark at different sizes: their times divided by the items each handles.
    struct PerItem
    {
        std::string measured;
        double measuredItems;
        std::string reference;
        double referenceItems;
    };

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
        {
            if (run.error_occurred)
            {
                m_failed = true;
                std::fprintf(stderr, "%s failed: %s\n", run.benchmark_name().c_str(),
                             run.error_message.c_str());
            }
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

    // Ratio lines a benchmark file adds at namespace scope for the program's main, which may sit in another
    // file of the program: static const bool added = KynBenchRatios::Add({...});
    static bool Add(std::pair<std::string, std::string> pair)
    {
        Registered().pairs.push_back(std::move(pair));
        return true;
    }
    static bool Add(PerItem entry)
    {
        Registered().perItem.push_back(std::move(entry));
        return true;
    }

    // Runs the registered benchmarks, then prints the ratios of the pairs (measured, reference) and of the
    // per-item pairs, the given ones and then the added ones; 1 when a case failed.
    static int Main(int argc, char** argv, const std::vector<std::pair<std::string, std::string>>& pairs,
                    const std::vector<PerItem>& perItem = {})
    {
        benchmark::Initialize(&argc, argv);
        KynBenchRatios reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        for (const auto& [measured, reference] : pairs)
        {
            reporter.Print(measured, reference);
        }
        for (const auto& [measured, reference] : Registered().pairs)
        {
            reporter.Print(measured, reference);
        }
        for (const PerItem& entry : perItem)
        {
            reporter.PrintPerItem(entry);
        }
        for (const PerItem& entry : Registered().perItem)
        {
            reporter.PrintPerItem(entry);
        }
        benchmark::Shutdown();
        return reporter.m_failed ? 1 : 0;
    }

private:
    struct Lines
    {
        std::vector<std::pair<std::string, std::string>> pairs;
        std::vector<PerItem> perItem;
    };
    static Lines& Registered()
    {
        static Lines lines;
        return lines;
    }

    void PrintPerItem(const PerItem& entry)
    {
        const auto a = m_times.find(entry.measured);
        const auto b = m_times.find(entry.reference);
        if (a != m_times.end() && b != m_times.end() && b->second > 0.0 && entry.measuredItems > 0.0 &&
            entry.referenceItems > 0.0)
        {
            std::printf("%s / %s per item = %.3f\n", entry.measured.c_str(), entry.reference.c_str(),
                        (a->second / entry.measuredItems) / (b->second / entry.referenceItems));
        }
    }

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
    bool m_failed = false;
};
