// What one run of the status-effect component costs with 100 effects due every run, against calling the
// same effects' run 100 times through the base class.
#include "kyngame/KYNStatusEffect.h"
#include "kyngame/components/combat/KYNStatusEffectComponent.h"

#include "gamemessages/AddStatusEffect.h"
#include "kynutil/KynLogger.h"
#include "kynutil/testing/KynBenchRatios.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int kEffects = 100;

class CountingEffect : public KYNStatusEffect
{
public:
    CountingEffect() : KYNStatusEffect(1, -1, 0, 0, true) {}
    // The count gives each run a small effect of its own, the same in both benchmarks, so the
    // difference between them is what the component adds.
    bool run() override
    {
        ++runs;
        return false;
    }
    uint64_t runs = 0;
};

void BM_StatusEffectComponentRunOf100(benchmark::State& state)
{
    KYNStatusEffectComponent component;
    for (int i = 0; i < kEffects; ++i)
    {
        AddStatusEffect add;
        add.effect = new CountingEffect();
        // Ten status ids are shared by ten effects each: effects 3, 13 and so on up to 93 all get
        // id 3.
        add.statusID = i % 10;
        component.msgAddStatusEffect(add);
    }
    uint32_t now = 1;
    for (auto _ : state)
    {
        // The time grows by one each pass, starting at 2, so no two runs see the same time.
        component.Run(++now, 0.016f);
    }
    component.Shutdown();
}
BENCHMARK(BM_StatusEffectComponentRunOf100);

void BM_100BareVirtualRuns(benchmark::State& state)
{
    // Held by base pointer so that each call is made through the virtual function, without the
    // component's bookkeeping.
    std::vector<std::unique_ptr<KYNStatusEffect>> effects;
    for (int i = 0; i < kEffects; ++i)
    {
        effects.push_back(std::make_unique<CountingEffect>());
    }
    for (auto _ : state)
    {
        for (const std::unique_ptr<KYNStatusEffect>& effect : effects)
        {
            benchmark::DoNotOptimize(effect->run());
        }
    }
}
BENCHMARK(BM_100BareVirtualRuns);
} // namespace

int main(int argc, char** argv)
{
    GetKynLogger().Disable();
    return KynBenchRatios::Main(argc, argv, {{"BM_StatusEffectComponentRunOf100", "BM_100BareVirtualRuns"}});
}
