// What one step of the walking commands costs on objects of the game-object interface, against one plain
// GetPosition delivery to the same object.
#include "../tests/PathTestBody.h"

#include "kyngame/KYNDeleteAllGameObjects.h"
#include "kyngame/KYNGameObjInterface.h"
#include "kyngame/components/physics/PathFollowTarget.h"
#include "kyngame/components/physics/PathGoToLocation.h"

#include "gamemessages/AddObject.h"
#include "gamemessages/FollowTarget.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GoTo.h"
#include "kyninterface/KYNInterfaceTable.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace
{
// Times single steps of two walking commands, and one message delivery, on objects in a
// game-object interface whose CreateDataCache does nothing. PathBench puts a walker at the origin
// and a second object 40 along z, each with a PathBody from its map, and hands both to the
// interface by message. A command is started once before its loop, so the loop measures only the
// repeated Run.
class BenchInterface : public KYNGameObjInterface
{
public:
    using KYNGameObjInterface::KYNGameObjInterface;
    void CreateDataCache() override {}
};

// Two characters in a running game-object interface: the walker and the one it follows.
class PathBench
{
public:
    PathBench() : iface(&table)
    {
        table.RegisterInterface(&iface);
        iface.Startup();
        walker = Add(1, NiPoint3(0.0f, 0.0f, 0.0f));
        Add(2, NiPoint3(0.0f, 0.0f, 40.0f));
    }
    ~PathBench()
    {
        // The objects must go first: bodies is declared after iface and so is destroyed before it,
        // while the components were built on those bodies.
        KYNDeleteAllGameObjects all;
        iface.iSendMessage(&all);
        iface.Shutdown();
    }

    KYNGameObject* Add(KYNOBJID id, const NiPoint3& position)
    {
        // A map leaves its elements in place when others are inserted, so a reference to this body
        // survives the next Add.
        PathBody& body = bodies[id];
        body.position = position;
        auto object = std::make_unique<KYNGameObject>(id, KynNameValue(), -1, 0, &table);
        auto component = std::make_unique<TestBodyComponent>(body);
        TestBodyComponent* raw = component.get();
        object->AddComponent(std::move(component));
        object->StartComponent(raw);
        GameMsgWrapper<AddObject> add(id);
        add.msg.object = object.release();
        // Read back from the message because release has emptied the unique_ptr; the caller gets a
        // pointer it does not own.
        KYNGameObject* added = add.msg.object;
        table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &add, KYN_MSG_SITE);
        return added;
    }

    KYNInterfaceTable table;
    BenchInterface iface;
    std::map<KYNOBJID, PathBody> bodies;
    KYNGameObject* walker = nullptr;
};

void BM_GetPositionDelivery(benchmark::State& state)
{
    PathBench bench;
    for (auto _ : state)
    {
        GetPosition ask;
        benchmark::DoNotOptimize(bench.walker->iSendMessage(ask));
    }
}
BENCHMARK(BM_GetPositionDelivery);

void BM_GoToStep(benchmark::State& state)
{
    PathBench bench;
    PathGoToLocation command(bench.walker, nullptr, false);
    GoTo goTo;
    goTo.target = NiPoint3(0.0f, 0.0f, 1000.0f);
    command.Startup(goTo);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(command.Run(0, 0.016f));
    }
}
BENCHMARK(BM_GoToStep);

void BM_FollowStep(benchmark::State& state)
{
    PathBench bench;
    PathFollowTarget command(bench.walker, nullptr, false);
    FollowTarget follow;
    // Object 2 starts 40 away and the radius is 5, so the walker begins with 35 still to close.
    follow.targetID = 2;
    follow.radius = 5.0f;
    command.Startup(follow);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(command.Run(0, 0.016f));
    }
}
BENCHMARK(BM_FollowStep);
} // namespace
