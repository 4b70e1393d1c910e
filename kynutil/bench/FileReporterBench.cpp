/*
 * Times FileReporter::Log on one fixed line, with the scratch folder made and removed outside the
 * timed loop.
 */
#include "kynutil/KynFileReporter.h"
#include "kynutil/KynStringConvert.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace
{

void BM_FileReporterLines(benchmark::State& state)
{
    // A writable array, since mkdtemp puts the real folder name over the X's.
    char pattern[] = "/tmp/kynutil-bench-XXXXXX";
    if (::mkdtemp(pattern) == nullptr)
    {
        state.SkipWithError("no scratch folder");
        return;
    }
    {
        KynLogger::FileReporter reporter(0, UTF8ToWString(pattern), 0);
        const std::u16string line =
            u"Submitting Login info to Auth... object 1152921504606846977 in zone 1100";
        for (auto _ : state)
            benchmark::DoNotOptimize(reporter.Log(line.c_str(), 2));
        state.SetItemsProcessed(state.iterations());
    }
    // The inner block has already destroyed the reporter, so its folder goes last.
    std::filesystem::remove_all(pattern);
}
BENCHMARK(BM_FileReporterLines);

} // namespace
