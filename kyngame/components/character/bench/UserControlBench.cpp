// What a movement query costs: the movement components ask the player's object GetMovementInputValues every
// frame, answered by the user-control component from its scheme, against the one virtual call into the
// scheme that gives the answer.
#include "kyngame/KYNControlScheme.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/components/character/KYNUserControlComponent.h"

#include "gamemessages/GetMovementInputValues.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynLogger.h"
#include "kynutil/testing/KynBenchRatios.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
// A scheme whose outputs a case sets; it polls and processes nothing.
class BenchScheme : public KYNControlScheme
{
public:
    using KYNControlScheme::KYNControlScheme;
    void ProcessControlScheme(float) override {}
};

class QueryWorld
{
public:
    QueryWorld() : player(1, KynNameValue(), -1, 0, &table)
    {
        auto owned = std::make_unique<KYNUserControlComponent>(
            &table,
            [this](int32_t, KYNGameObject* owner, KYNUserControlServices* component)
            {
                auto made = std::make_unique<BenchScheme>(owner, component);
                made->mOutputs.forwardVelocity = 1.0f;
                made->mOutputs.yawDelta = 0.25f;
                return made;
            });
        component = owned.get();
        player.AddComponent(std::move(owned));
        player.StartComponent(component);
    }

    KYNInterfaceTable table;
    KYNGameObject player;
    KYNUserControlComponent* component = nullptr;
};

void BM_GetMovementInputValuesThroughThePlayersObject(benchmark::State& state)
{
    QueryWorld world;
    for (auto _ : state)
    {
        GetMovementInputValues values;
        world.player.iSendMessage(values);
        benchmark::DoNotOptimize(values.fDeltaVelocityForward);
    }
}
BENCHMARK(BM_GetMovementInputValuesThroughThePlayersObject);

void BM_OneVirtualCallIntoTheScheme(benchmark::State& state)
{
    QueryWorld world;
    KYNControlScheme* scheme = world.component->GetScheme();
    benchmark::DoNotOptimize(scheme);
    for (auto _ : state)
    {
        GetMovementInputValues values;
        scheme->FillMovementInputValues(values);
        benchmark::DoNotOptimize(values.fDeltaVelocityForward);
    }
}
BENCHMARK(BM_OneVirtualCallIntoTheScheme);
} // namespace

int main(int argc, char** argv)
{
    GetKynLogger().Disable();
    return KynBenchRatios::Main(
        argc, argv, {{"BM_GetMovementInputValuesThroughThePlayersObject", "BM_OneVirtualCallIntoTheScheme"}});
}
