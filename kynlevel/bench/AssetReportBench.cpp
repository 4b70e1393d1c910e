// AssetReporter::PrintReport of 1,000 templates in 10 scenes against writing the same bytes in one write
// through the same safe file writer; the counter "ratio" is the report's time over the plain write's.
#include "StandInInterface.h"

#include "kyngame/KYNMsg5001.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/AssetReporter.h"
#include "kynutil/SafeFileWriter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <unistd.h>

namespace
{
// Fills a reporter once, then times both ways of writing inside each iteration, so that a change
// in the machine's load falls on both sums and disturbs their ratio less.
void BM_PrintReportVsOneWrite(benchmark::State& state)
{
    // Every template has an "Objects" row with a name and no components.
    KYNInterfaceTable table;
    StandInInterface templates(KYN_INTERFACE_GAMEOBJ);
    std::map<int32_t, TMapTableColumns> rows;
    templates.answer = [&rows](BaseMessage& message)
    {
        if (message.msgID != KYNMsg5001::kID)
        {
            return false;
        }
        // The cast relies on the id test above; other messages are answered as not handled.
        auto& query = static_cast<KYNMsg5001&>(message);
        // A map keeps its elements in place when others are added, so the pointer handed out below
        // stays valid as later keys arrive.
        TMapTableColumns& row = rows[query.key];
        row[u"Objects"][u"name"].SetWString(u"Template, number " + std::u16string(1, u'0' + query.key % 10));
        query.row = &row;
        return true;
    };
    table.RegisterInterface(&templates);
    AssetReporter reporter(table);
    for (uint64_t scene = 0; scene < 10; ++scene)
    {
        reporter.BeginScene(scene, u"scene " + std::u16string(1, static_cast<char16_t>(u'0' + scene)));
        for (ZIM templateID = 0; templateID < 100; ++templateID)
        {
            // Scene 0 adds each template once and scene 9 ten times, 5,500 calls in all. Ids don't
            // overlap between scenes: template 7 of scene 3 is 307.
            for (uint64_t object = 0; object <= scene; ++object)
            {
                reporter.AddAsset(static_cast<ZIM>(scene * 100) + templateID);
            }
        }
        reporter.CalculateSceneTotals();
    }
    // The process id keeps runs at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("asset-report-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string report = (folder / "report.csv").string();
    const std::u16string reportPath(report.begin(), report.end());
    const std::string copy = (folder / "copy.csv").string();
    const std::u16string copyPath(copy.begin(), copy.end());
    // This untimed report supplies the exact bytes that the plain write repeats.
    reporter.PrintReport(reportPath);
    std::ifstream file(report, std::ios::binary);
    // The extra parentheses keep this from being read as a function declaration.
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    double print = 0.0;
    double write = 0.0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(reporter.PrintReport(reportPath));
        print += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(SafeFileWriter::WriteWholeFile(copyPath, bytes.data(), bytes.size()));
        write += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    std::filesystem::remove_all(folder);
    table.UnregisterInterface(&templates);
    const auto iterations = static_cast<double>(state.iterations());
    // The sums are in seconds over all iterations; this gives microseconds for one.
    state.counters["print_us"] = benchmark::Counter(print * 1e6 / iterations);
    state.counters["write_us"] = benchmark::Counter(write * 1e6 / iterations);
    state.counters["bytes"] = benchmark::Counter(static_cast<double>(bytes.size()));
    state.counters["ratio"] = benchmark::Counter(write > 0.0 ? print / write : 0.0);
}
BENCHMARK(BM_PrintReportVsOneWrite)->Unit(benchmark::kMillisecond);
} // namespace
