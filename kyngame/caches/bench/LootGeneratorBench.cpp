// One loot roll over a matrix whose table holds a mission drop the looter needs.
#include "../tests/CacheTestData.h"

#include "kyngame/LootGenerator.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/testing/KynBenchRatios.h"

#include <benchmark/benchmark.h>

static void BM_RollLootWithMissionDrops(benchmark::State& state)
{
    // The fixture's path comes from the build, so the program finds it from any working folder.
    CacheTestData data(UTF8ToWString(KYNGAME_CACHES_FIXTURES "/gamedata.xml"));
    LootGenerator loot(data.reader, [](uint64_t, int32_t item) { return item == 32; });
    if (!data.created || loot.GetLootTables().empty())
    {
        state.SkipWithError("the game data fixture " KYNGAME_CACHES_FIXTURES "/gamedata.xml did not load");
        return;
    }
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(loot.rollLoot(5, 7, -1));
    }
}
BENCHMARK(BM_RollLootWithMissionDrops)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return KynBenchRatios::Main(argc, argv, {});
}
