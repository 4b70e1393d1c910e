#include "kyngame/KYNComponent.h"
#include "kyngame/KYNDeleteAllGameObjects.h"
#include "kyngame/KYNGameObjInterface.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNTimer.h"
#include "kyngame/KYNTimerCallback.h"

#include "gamemessages/AddObject.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetPosition.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/testing/KynBenchRatios.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>
#include <vector>

namespace
{
// The interface without the process's game data.
class BenchGameObjInterface : public KYNGameObjInterface
{
public:
    using KYNGameObjInterface::KYNGameObjInterface;
    void CreateDataCache() override {}
};

// A component with a little work per frame and a handler for GetPosition.
class BenchComponent : public KYNComponent
{
public:
    void Startup(KYNGameObject* owner) override
    {
        KYNComponent::Startup(owner);
        if (CountOwnerListeners(GetPosition::kID) == 0)
        {
            RegisterMessage(GetPosition(), &BenchComponent::OnGetPosition);
        }
        Activate();
    }
    void Run(uint32_t timeMs, float frameTime) override
    {
        mElapsed += frameTime;
        mLast = timeMs;
    }
    bool OnGetPosition(GameMessageBase& message)
    {
        static_cast<GetPosition&>(message).pos.x = mElapsed;
        return true;
    }

private:
    float mElapsed = 0.0f;
    uint32_t mLast = 0;
};

class NeverDue : public KYNTimerCallback
{
public:
    int32_t timerCall() override { return 1; }
};

// A world of objects with one to three active components each.
class World
{
public:
    World(int objects, int timers) : iface(&table)
    {
        table.RegisterInterface(&iface);
        iface.Startup();
        for (int i = 0; i < objects; ++i)
        {
            const KYNOBJID id = 1000 + static_cast<KYNOBJID>(i);
            auto object = std::make_unique<KYNGameObject>(id, KynNameValue(), -1, 0, &table);
            for (int c = 0; c <= i % 3; ++c)
            {
                auto component = std::make_unique<BenchComponent>();
                BenchComponent* raw = component.get();
                object->AddComponent(std::move(component));
                object->StartComponent(raw);
            }
            GameMsgWrapper<AddObject> add(id);
            add.msg.object = object.release();
            iface.iSendMessage(&add);
        }
        for (int i = 0; i < timers; ++i)
        {
            iface.GetTimer()->AddTimer(3600.0f + static_cast<float>(i), std::make_unique<NeverDue>());
        }
    }
    ~World()
    {
        KYNDeleteAllGameObjects all;
        iface.iSendMessage(&all);
        iface.Shutdown();
        table.UnregisterInterface(&iface);
    }

    KYNInterfaceTable table;
    BenchGameObjInterface iface;
};

// A frame's run of the objects (and a thousand timers not yet due), by object count; the cost per object
// should not grow with the count (the goal: at 20,000 no more than 1.3 times that at 1,000).
void BM_RunObjects(benchmark::State& state)
{
    const int objects = static_cast<int>(state.range(0));
    World world(objects, 1000);
    uint32_t now = 1;
    for (auto _ : state)
    {
        world.iface.Run(now, 0.016f);
        now += 16;
    }
    state.SetItemsProcessed(state.iterations() * objects);
    // Seconds per object (shown as, say, "23.4n" for 23.4 ns).
    state.counters["per_object"] = benchmark::Counter(objects, benchmark::Counter::kIsIterationInvariantRate |
                                                                   benchmark::Counter::kInvert);
}
BENCHMARK(BM_RunObjects)->Arg(1000)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMicrosecond);

void BM_DeliverWrapperToHandler(benchmark::State& state)
{
    World world(100, 0);
    GameMsgWrapper<GetPosition> wrapper(1050);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(world.table.SendInterfaceMessage(5, &wrapper, KYN_MSG_SITE));
    }
}
BENCHMARK(BM_DeliverWrapperToHandler);

// A component that registers a run of ids the way the world's components do: a long list with no handler of
// its own (its class answers them) and a few with one. The ids of its kind start at `first`.
template <int32_t First, int32_t Count>
class RegisteringComponent : public KYNComponent
{
public:
    void Startup(KYNGameObject* owner) override
    {
        KYNComponent::Startup(owner);
        for (int32_t id = First; id < First + Count; ++id)
        {
            const GameMessageBase prototype(id, 0x40);
            if (id % 8 == 0)
            {
                RegisterMessage(prototype, &RegisteringComponent::Answer);
            }
            else
            {
                RegisterMessage(&prototype, nullptr);
            }
        }
    }
    bool Answer(GameMessageBase&)
    {
        ++mAnswers;
        return true;
    }

private:
    int mAnswers = 0;
};
// Render-like, physics-like and effects-like: 100, 40 and 30 ids, the later kinds sharing some ids with the first.
using ManyIdsComponent = RegisteringComponent<2000, 100>;
using SomeIdsComponent = RegisteringComponent<2080, 40>;
using FewIdsComponent = RegisteringComponent<2090, 30>;

std::unique_ptr<KYNGameObject> MakeObjectOfManyIds(KYNOBJID id)
{
    auto object = std::make_unique<KYNGameObject>(id, KynNameValue(), -1, 0);
    const auto add = [&object](std::unique_ptr<KYNComponent> component)
    {
        KYNComponent* raw = component.get();
        object->AddComponent(std::move(component));
        object->StartComponent(raw);
    };
    add(std::make_unique<ManyIdsComponent>());
    add(std::make_unique<SomeIdsComponent>());
    add(std::make_unique<FewIdsComponent>());
    return object;
}

// Objects made, each asked one message, and deleted, by object count; also the general heap each object holds
// while it lives (its message tables, chiefly).
void BM_MakeObjectsOfManyIds(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    double heapPerObject = 0.0;
    for (auto _ : state)
    {
        const size_t heapBefore = mallinfo2().uordblks;
        std::vector<std::unique_ptr<KYNGameObject>> objects;
        objects.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
        {
            objects.push_back(MakeObjectOfManyIds(1000 + i));
            GameMessageBase message(2088, 0x40);
            benchmark::DoNotOptimize(objects.back()->iSendMessage(message));
        }
        heapPerObject = static_cast<double>(mallinfo2().uordblks - heapBefore) / count;
        objects.clear();
    }
    state.counters["per_object"] = benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate |
                                                                  benchmark::Counter::kInvert);
    state.counters["heap_per_object"] = heapPerObject;
}
BENCHMARK(BM_MakeObjectsOfManyIds)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// One message to an object whose three components listen to 170 ids, two of them to this one.
void BM_SendToAnObjectOfManyIds(benchmark::State& state)
{
    auto object = MakeObjectOfManyIds(1000);
    GameMessageBase message(2096, 0x40);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(object->iSendMessage(message));
    }
}
BENCHMARK(BM_SendToAnObjectOfManyIds);

// The same message to each of many such objects in turn, as a message to every object of a kind goes: the
// tables of one object are out of the cache by the time it is reached again.
void BM_SendToEachOfManyObjectsOfManyIds(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<KYNGameObject>> objects;
    for (int i = 0; i < count; ++i)
    {
        objects.push_back(MakeObjectOfManyIds(1000 + i));
    }
    GameMessageBase message(2096, 0x40);
    for (auto _ : state)
    {
        for (const auto& object : objects)
        {
            benchmark::DoNotOptimize(object->iSendMessage(message));
        }
    }
    state.counters["per_object"] = benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate |
                                                                  benchmark::Counter::kInvert);
}
BENCHMARK(BM_SendToEachOfManyObjectsOfManyIds)->Arg(10000)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    return KynBenchRatios::Main(argc, argv, {},
                                {{"BM_RunObjects/20000", 20000, "BM_RunObjects/1000", 1000},
                                 {"BM_RunObjects/10000", 10000, "BM_RunObjects/1000", 1000}});
}
