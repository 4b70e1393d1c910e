// The editor front's reading of the environment text "senv" of a full environment with 100 culling entries
// (split, converted and filled into the environment and sky dome messages) against splitting the same text at
// its ":" with TokenizeWString alone: what the conversions and the culling list cost beyond the split.
#include "kynUIScenes/Quillmark/QuillmarkTerrainCommands.h"

#include "kynlevel/LevelSetLightEnvDataMsg.h"
#include "kynlevel/LevelSetSkyDomeMsg.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/KynTextHelpers.h"
#include "kynutil/testing/KynBenchRatios.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
constexpr int32_t kCullingEntries = 100;

// The environment tab's 31 values, "true" and the culling list, as the movie sends them back.
std::u16string EnvironmentText()
{
    std::string text =
        "255:128:0:26:0:255:0:0:77:0.50:-0.25:0.33:229:204:178:10:11:12:13:14:15:1000:1001:1002:"
        "1003:1004:1005:env\\sky.nif:51:102:153:true:";
    for (int32_t i = 0; i < kCullingEntries; ++i)
    {
        text += std::to_string(i) + "\x1f" + std::to_string(i * 10) + ".12345\x1f" + std::to_string(i * 100) +
                ".54321\x1d";
    }
    return StringToWString(text);
}

void BM_EnvironmentTextReadAndFilled(benchmark::State& state)
{
    const std::u16string text = EnvironmentText();
    for (auto _ : state)
    {
        LevelSetLightEnvDataMsg environment;
        LevelSetSkyDomeMsg skyDome;
        const bool read = QuillmarkFront::ReadEnvironmentText(text, environment, skyDome);
        benchmark::DoNotOptimize(read);
        benchmark::DoNotOptimize(environment.cullGroups.data());
    }
}
BENCHMARK(BM_EnvironmentTextReadAndFilled)->Unit(benchmark::kMicrosecond);

void BM_TheSameTextSplitAlone(benchmark::State& state)
{
    const std::u16string text = EnvironmentText();
    for (auto _ : state)
    {
        std::vector<std::u16string> fields;
        TokenizeWString(fields, text, u":");
        benchmark::DoNotOptimize(fields.data());
    }
}
BENCHMARK(BM_TheSameTextSplitAlone)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    return KynBenchRatios::Main(argc, argv,
                                {{"BM_EnvironmentTextReadAndFilled", "BM_TheSameTextSplitAlone"}});
}
