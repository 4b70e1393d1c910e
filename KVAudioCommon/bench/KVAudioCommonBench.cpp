// What the library's reports and diagnostic records cost: a dropped report against one formatted into its
// buffer, and the diagnostic log's records against plain fwrite and fflush of the same bytes.
#include "KVAudioCommon/KVAudioDiagnosticLogger.h"
#include "KVAudioCommon/KVAudioReportSites.h"
#include "KVAudioCommon/KVAudioReporter.h"

#include "kynutil/KynFormat.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <unistd.h>

using namespace KVAudio;

namespace
{
int32_t Ignore(int32_t, const char16_t*)
{
    return 0;
}

void BM_DroppedReport(benchmark::State& state)
{
    CKVAudioReporter::DestroyInstance();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReportSite(KVAudioSite::File_OpenFile_ForWriting, u"music/hub.fev"));
}
BENCHMARK(BM_DroppedReport);

void BM_FormattedReport(benchmark::State& state)
{
    CKVAudioReporter::GetInstance()->SetUp(&Ignore);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReportSite(KVAudioSite::File_OpenFile_ForWriting, u"music/hub.fev"));
    CKVAudioReporter::DestroyInstance();
}
BENCHMARK(BM_FormattedReport);

std::string TempPath(const char* name)
{
    return std::string("/tmp/kvaudio-bench-") + std::to_string(::getpid()) + "-" + name;
}

void BM_DiagnosticLogRecord(benchmark::State& state)
{
    std::string path = TempPath("diag.bin");
    CKVAudioDiagnosticLogger logger;
    logger.SetUp(path);
    uint32_t serial = 1;
    for (auto _ : state)
        logger.LogGroup(KVAudioDiagTag::EventStart, {{&serial, 4}});
    logger.ShutDown();
    std::remove(path.c_str());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DiagnosticLogRecord);

// The reference: the same three blocks of a record written and flushed one by one.
void BM_FwriteFlushRecord(benchmark::State& state)
{
    std::string path = TempPath("plain.bin");
    std::FILE* file = std::fopen(path.c_str(), "wb");
    int32_t time = 0;
    uint32_t serial = 1;
    for (auto _ : state)
    {
        std::fwrite(&time, 4, 1, file);
        std::fflush(file);
        std::fwrite("EVSTART ", 8, 1, file);
        std::fflush(file);
        std::fwrite(&serial, 4, 1, file);
        std::fflush(file);
    }
    std::fclose(file);
    std::remove(path.c_str());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FwriteFlushRecord);
} // namespace

// Prints each measured case's time as a ratio against its reference after the usual table.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void PrintRatio(const char* measured, const char* reference)
    {
        if (m_times.count(measured) && m_times.count(reference) && m_times[reference] > 0)
            std::printf("%s / %s = %.3f\n", measured, reference, m_times[measured] / m_times[reference]);
    }

private:
    std::map<std::string, double> m_times;
};

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("BM_DroppedReport", "BM_FormattedReport");
    reporter.PrintRatio("BM_DiagnosticLogRecord", "BM_FwriteFlushRecord");
    benchmark::Shutdown();
    return 0;
}
