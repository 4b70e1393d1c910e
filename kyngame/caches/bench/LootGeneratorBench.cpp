// One loot roll over a matrix whose table holds a mission drop the looter needs.
#include "../tests/CacheTestData.h"

#include "kyngame/LootGenerator.h"

#include <benchmark/benchmark.h>

static void BM_RollLootWithMissionDrops(benchmark::State& state)
{
    CacheTestData data(u"kyngame/caches/tests/fixtures/gamedata.xml");
    LootGenerator loot(data.reader, [](uint64_t, int32_t item) { return item == 32; });
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(loot.rollLoot(5, 7, -1));
    }
}
BENCHMARK(BM_RollLootWithMissionDrops)->Unit(benchmark::kMicrosecond);
