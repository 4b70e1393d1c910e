// A model file of 100 and 500 bricks read into a BrickInfoList through the build mode (2011), by the
// loader's InitBrickList and by the model brick helper's InitializeQBXMLData (the loader plus the weights,
// cached after the first pass), against the brick library's own LoadModule of the same bytes.
#include "kyngame/components/building/KynQBXMLHelper.h"
#include "kynruzadezoreru/KYNBBBInterface.h"

#include "FixtureArchiveResources.h"
#include "LibraryLoadModuleBench.h"

#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/QBXLoader.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
// The build mode over the fixture archive, started and its archive loaded.
struct BuildModeWorld
{
    KYNInterfaceTable table;
    FixtureArchiveResources resources;
    KYNBBBInterface bbb{&table};

    BuildModeWorld()
    {
        table.RegisterInterface(&resources);
        table.RegisterInterface(&bbb);
        bbb.Startup();
        bbb.Run(16, 0.016f);
    }
    ~BuildModeWorld()
    {
        bbb.Shutdown();
        table.UnregisterInterface(&bbb);
        table.UnregisterInterface(&resources);
    }
};

std::vector<uint8_t> WallBytes(int bricks)
{
    const std::string text = FixtureArchiveResources::Wall(bricks);
    return std::vector<uint8_t>(text.begin(), text.end());
}

void BM_LoaderInitBrickList(benchmark::State& state)
{
    const int bricks = static_cast<int>(state.range(0));
    BuildModeWorld world;
    const std::vector<uint8_t> bytes = WallBytes(bricks);
    QBXLoader loader;
    for (auto _ : state)
    {
        if (!loader.InitBrickList(bytes, &world.table) ||
            loader.GetBrickList().size() != static_cast<size_t>(bricks))
        {
            state.SkipWithError("the model's bricks were not read");
            break;
        }
        benchmark::DoNotOptimize(loader.GetBrickList().data());
    }
    state.SetItemsProcessed(state.iterations() * bricks);
}
BENCHMARK(BM_LoaderInitBrickList)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_HelperInitializeQBXMLData(benchmark::State& state)
{
    const int bricks = static_cast<int>(state.range(0));
    BuildModeWorld world;
    const std::vector<uint8_t> bytes = WallBytes(bricks);
    {
        KynQBXMLHelper helper(&world.table);
        BrickInfoList list;
        for (auto _ : state)
        {
            helper.InitializeQBXMLData(list, bytes, false);
            if (list.size() != static_cast<size_t>(bricks))
            {
                state.SkipWithError("the model's bricks were not read");
                break;
            }
            benchmark::DoNotOptimize(list.data());
        }
    }
    KynQBXMLHelper::ClearCaches();
    state.SetItemsProcessed(state.iterations() * bricks);
}
BENCHMARK(BM_HelperInitializeQBXMLData)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

// The reference: the library's own load of the same bytes.
void BM_LibraryLoadModule(benchmark::State& state)
{
    LibraryLoadModule(state, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_LibraryLoadModule)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);
} // namespace
