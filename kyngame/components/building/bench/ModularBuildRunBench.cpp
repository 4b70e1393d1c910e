// One frame of an idle modular build station with 8 slots and 20 modules lying at it (each frame asks where
// the player and every module are), against 20 bare GetPosition deliveries through the game-object
// interface.
#include "BenchGameDataWorld.h"

#include "kyngame/KYNGameObject.h"
#include "kyngame/testing/GameObjTestFakes.h"
#include "kyngame/components/building/KYNModularBuildComponent.h"

#include "gamemessages/AddObject.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/SetActiveLocalCharacterID.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynNameValue.h"
#include "kynutil/testing/KynBenchRatios.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
// The constructor and the reference loop share this count, so both use the same module ids, 30000
// to 30019.
constexpr int kDropped = 20;
constexpr KYNOBJID kPlayer = 1001;
constexpr KYNOBJID kStation = 1002;
constexpr KYNOBJID kFirstModule = 30000;

// A world with the player, the station, an object for each slot's ghost, and the dropped modules.
// The order of the constructor matters: the ghosts' ids can be read from the slots only after the
// first frame, and the modules are dropped only after the second.
class ModularBuildBench
{
public:
    ModularBuildBench() : world(MODEL_BENCH_FIXTURE)
    {
        Add(kPlayer, NiPoint3(30.0f, 0.0f, 0.0f));
        GameMsgWrapper<SetActiveLocalCharacterID> local(0);
        local.msg.playerID = kPlayer;
        world.table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &local, KYN_MSG_SITE);
        KYNGameObject* object = Add(kStation, NiPoint3::ZERO);
        auto owned = std::make_unique<KYNModularBuildComponent>(70, &world.table);
        // The raw pointer is taken before the move, because the object owns the component from the
        // next line on.
        station = owned.get();
        object->AddComponent(std::move(owned));
        object->StartComponent(station);
        // The first frame makes the ghosts; once they exist the second makes the station idle.
        station->Run(0, 0.016f);
        // The ids come from the slots themselves, so each ghost gets an object that can answer
        // where it is.
        for (const PlacementHelper& slot : station->GetPlacements())
        {
            Add(slot.GetInitialGhost(), NiPoint3::ZERO);
        }
        station->Run(0, 0.016f);
        for (int i = 0; i < kDropped; ++i)
        {
            const KYNOBJID id = kFirstModule + static_cast<KYNOBJID>(i);
            // The modules lie in a row: module 30007 is at (7, 0, 5), 23 units along x from the
            // player at x = 30.
            const NiPoint3 at(static_cast<float>(i), 0.0f, 5.0f);
            Add(id, at);
            station->AddDroppedPart(id, 200, at, NiQuaternion::IDENTITY, false);
        }
    }

    // Makes an object whose one component answers GetPosition with a fixed point, then hands it to
    // the game-object interface. The message takes the released pointer, and the returned copy is
    // for further setup only, not for deleting.
    KYNGameObject* Add(KYNOBJID id, const NiPoint3& at)
    {
        auto object = std::make_unique<KYNGameObject>(id, KynNameValue(), -1, 0, &world.table);
        auto standing = std::make_unique<TestComponent>("standing");
        // The point is captured by value since the handler outlives this call. The cast doesn't
        // check the message type, which holds only while GetPosition is the sole message listened
        // for below.
        standing->onHandle = [at](TestComponent&, GameMessageBase& message)
        {
            static_cast<GetPosition&>(message).pos = at;
            return true;
        };
        TestComponent* started = standing.get();
        object->AddComponent(std::move(standing));
        object->StartComponent(started);
        static const GetPosition where;
        started->Listen(where);
        GameMsgWrapper<AddObject> add(id);
        add.msg.object = object.release();
        KYNGameObject* added = add.msg.object;
        world.table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &add, KYN_MSG_SITE);
        return added;
    }

    BenchGameDataWorld world;
    // Borrowed from the station object handed to the world's table, so it must not be used once
    // the world is gone.
    KYNModularBuildComponent* station = nullptr;
};

void BM_IdleStationRun(benchmark::State& state)
{
    ModularBuildBench bench;
    // A station in another state would do different work each frame, so the run stops with an
    // error instead of giving a misleading time.
    if (bench.station->GetRunState() != &KYNModularBuildComponent::IdleRS)
    {
        state.SkipWithError("the station is not idle");
        return;
    }
    for (auto _ : state)
    {
        bench.station->Run(0, 0.016f);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_IdleStationRun)->Unit(benchmark::kMicrosecond);

void BM_TwentyGetPositionDeliveries(benchmark::State& state)
{
    // The same world as the measured side, so the messages pass through a table holding the same
    // objects.
    ModularBuildBench bench;
    for (auto _ : state)
    {
        for (int i = 0; i < kDropped; ++i)
        {
            GameMsgWrapper<GetPosition> get(kFirstModule + static_cast<KYNOBJID>(i));
            bench.world.table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &get, KYN_MSG_SITE);
            benchmark::DoNotOptimize(get.msg.pos);
        }
    }
    // One item is a whole batch of twenty deliveries, to be set against one frame.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_TwentyGetPositionDeliveries)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    GetKynLogger().Disable();
    return KynBenchRatios::Main(argc, argv, {{"BM_IdleStationRun", "BM_TwentyGetPositionDeliveries"}});
}
