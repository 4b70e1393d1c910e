// One frame of the environment with every channel and 100 culling groups in transition (the blends, the fog
// message posted and the cut-off list sent) against the same number of plain linear blends in a loop.
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/EnvironmentManager.h"
#include "kynlevel/LevelSetLightEnvDataMsg.h"
#include "kynutil/testing/KynBenchRatios.h"

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

namespace
{
constexpr int kGroups = 100;
constexpr float kFrameSeconds = 1.0f / 60.0f;
// A transition lasts 600 frames of 1/60 s; both sides start again well before the end.
constexpr int kFramesPerTransition = 500;
// Six colour and vector channels of three values, two ranges of six distances, two distances per group.
constexpr int kBlendedValues = 6 * 3 + 2 * 6 + 2 * kGroups;

void StartEveryTransition(EnvironmentManager& environment)
{
    for (int round = 0; round < 2; ++round)
    {
        const float value = round == 0 ? 0.2f : 0.8f;
        LevelSetLightEnvDataMsg set;
        set.setAll = true;
        set.ambient = set.lightColor = set.specular = set.upperHemi = set.fogColor =
            NiColor(value, value, value);
        set.lightPosition = NiPoint3(value, 1.0f, value);
        for (EnvironmentRange* range : {&set.rangeMin, &set.rangeMax})
        {
            range->fogNear = 100.0f * value;
            range->fogFar = 1000.0f * value;
            range->postFogSolid = 10.0f * value;
            range->postFogFade = 50.0f * value;
            range->staticObjectCutoff = 2000.0f * value;
            range->dynamicObjectCutoff = 3000.0f * value;
        }
        for (int group = 0; group < kGroups; ++group)
        {
            set.cullGroups.push_back(CullingGroupCutoff{group, 100.0f * value, 400.0f * value});
        }
        environment.HandleMessage(set);
    }
}

void BM_EnvironmentRun(benchmark::State& state)
{
    // No neighbours: the fog message is freed by the empty slot, the cut-off list answered by no one.
    KYNInterfaceTable table;
    EnvironmentManager environment(table);
    StartEveryTransition(environment);
    int frame = 0;
    for (auto _ : state)
    {
        environment.Run(0.0f, kFrameSeconds);
        if (++frame == kFramesPerTransition)
        {
            state.PauseTiming();
            environment.ResetEnvironment();
            StartEveryTransition(environment);
            frame = 0;
            state.ResumeTiming();
        }
    }
    benchmark::DoNotOptimize(environment.GetCurrent().ambient.r);
}
BENCHMARK(BM_EnvironmentRun);

void BM_PlainLinearBlends(benchmark::State& state)
{
    std::array<float, kBlendedValues> base{}, target{}, current{}, progress{};
    target.fill(1.0f);
    int frame = 0;
    const float step = kFrameSeconds / EnvironmentManager::kTransitionSeconds;
    for (auto _ : state)
    {
        for (int index = 0; index < kBlendedValues; ++index)
        {
            progress[index] += step;
            current[index] = (1.0f - progress[index]) * base[index] + progress[index] * target[index];
        }
        benchmark::DoNotOptimize(current.data());
        benchmark::ClobberMemory();
        if (++frame == kFramesPerTransition)
        {
            progress.fill(0.0f);
            frame = 0;
        }
    }
}
BENCHMARK(BM_PlainLinearBlends);
} // namespace

int main(int argc, char** argv)
{
    return KynBenchRatios::Main(argc, argv, {{"BM_EnvironmentRun", "BM_PlainLinearBlends"}});
}
