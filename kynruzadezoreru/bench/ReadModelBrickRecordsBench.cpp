// The build-mode model reader (2011) on a model file of 500 bricks, against the brick library's own
// LoadModule of the same bytes: what the reader adds is the walk over the module's views, the records and
// their annotations' number texts.
#include "kynruzadezoreru/BBBMsg2011.h"
#include "kynruzadezoreru/KYNBBBInterface.h"

#include "FixtureArchiveResources.h"
#include "LibraryLoadModuleBench.h"

#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kBricks = 500;

void BM_ReadModelBrickRecords(benchmark::State& state)
{
    KYNInterfaceTable table;
    FixtureArchiveResources resources;
    KYNBBBInterface bbb(&table);
    table.RegisterInterface(&resources);
    table.RegisterInterface(&bbb);
    bbb.Startup();
    bbb.Run(16, 0.016f);
    BBBMsg2011 read;
    read.bytes = FixtureArchiveResources::Wall(kBricks);
    for (auto _ : state)
    {
        table.SendInterfaceMessage(KYN_INTERFACE_BBB, &read, KYN_MSG_SITE);
        if (read.records.size() != kBricks)
        {
            state.SkipWithError("the model's bricks were not read");
            break;
        }
        benchmark::DoNotOptimize(read.records.data());
    }
    state.SetItemsProcessed(state.iterations() * kBricks);
    bbb.Shutdown();
    table.UnregisterInterface(&bbb);
}
BENCHMARK(BM_ReadModelBrickRecords)->Unit(benchmark::kMillisecond);

void BM_LibraryLoadModule(benchmark::State& state)
{
    LibraryLoadModule(state, kBricks);
}
BENCHMARK(BM_LibraryLoadModule)->Unit(benchmark::kMillisecond);
} // namespace
