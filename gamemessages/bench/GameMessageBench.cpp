#include "gamemessages/BitStream.h"
#include "gamemessages/GameMessageRegistry.h"
#include "gamemessages/PlayFXEffect.h"
#include "gamemessages/SetGMLevel.h"

#include <benchmark/benchmark.h>

namespace
{
// The network client's road for every incoming message: make it by id, read it from the packet, drop it.
void BM_CreateUnserializeDelete(benchmark::State& state, int32_t id)
{
    const auto* creator = GameMessageRegistry::Instance().FindCreatorByID(id);
    BitStream payload;
    creator->Create(0)->GetGameMessage().serialize(payload);
    const uint32_t bytes = payload.GetNumberOfBytesUsed();
    for (auto _ : state)
    {
        auto wrapper = creator->Create(7);
        BitStream in(payload.GetData(), bytes, false);
        benchmark::DoNotOptimize(wrapper->GetGameMessage().unserialize(in));
    }
    state.SetItemsProcessed(state.iterations());
}
} // namespace

BENCHMARK_CAPTURE(BM_CreateUnserializeDelete, SetGMLevel, SetGMLevel::kID);
BENCHMARK_CAPTURE(BM_CreateUnserializeDelete, PlayFXEffect, PlayFXEffect::kID);
