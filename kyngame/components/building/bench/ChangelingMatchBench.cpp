// Matching the bricks of two 2,000-brick models by design and first material, as a changeling does when it
// starts to turn, against one copy of a 2,000-entry brick list, the least the matching must do anyway.
#include "kyngame/components/building/KYNChangelingBuildComponent.h"
#include "kynutil/KynLogger.h"
#include "kynutil/testing/KynBenchRatios.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int kBricks = 2000;

// Forty designs in four materials; the new model shifts the designs so that about a tenth find no
// counterpart.
BrickInfoList Model(int shift)
{
    BrickInfoList bricks;
    for (int i = 0; i < kBricks; ++i)
    {
        BrickInfo brick;
        brick.designID = 3000 + (i * 7 + shift) % 40;
        brick.materials = {1 + i % 4};
        brick.position = NiPoint3(static_cast<float>(i % 20), static_cast<float>(i / 20), 0.0f);
        bricks.push_back(brick);
    }
    return bricks;
}

void BM_MatchTwoModels(benchmark::State& state)
{
    const BrickInfoList oldBricks = Model(0);
    const BrickInfoList newBricks = Model(3);
    BrickInfoList kept, breakOff, matched, added;
    for (auto _ : state)
    {
        KYNChangelingBuildComponent::MatchBricks(oldBricks, newBricks, kept, breakOff, matched, added);
        benchmark::DoNotOptimize(matched.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_MatchTwoModels)->Unit(benchmark::kMillisecond);

void BM_CopyBrickList(benchmark::State& state)
{
    const BrickInfoList bricks = Model(0);
    for (auto _ : state)
    {
        BrickInfoList copy = bricks;
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_CopyBrickList)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    GetKynLogger().Disable();
    return KynBenchRatios::Main(argc, argv, {{"BM_MatchTwoModels", "BM_CopyBrickList"}});
}
