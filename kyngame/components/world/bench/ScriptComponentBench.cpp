// What the client script costs its objects: 500 objects starting with one shared script (registrations and
// "onStartup") against 500 bare components starting, and one game message into an empty Lua handler against
// a bare protected call of the same function.
#include "BenchGameDataWorld.h"
#include "kyngame/testing/KitFixtures.h"

#include "gamemessages/AddedtoWorld.h"
#include "gamemessages/FireEvent.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/components/world/KYNScriptComponent.h"
#include "kynresmgr2/testing/ResMgrFileDouble.h"
#include "kynscript/KYNScript.h"
#include "kynscript/KYNScriptSystem.h"
#include "kynutil/KynLogger.h"
#include "kynutil/testing/KynBenchRatios.h"

#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <memory>
#include <vector>

namespace
{
// Each timed iteration starts this whole batch, so a reported time is for 500 objects, not for
// one.
constexpr int kObjects = 500;
// Calls between two frames: the empty handler stays far inside an object's frame budget.
constexpr int kCallsPerFrame = 1000;

// Serves the Lua source from memory. The base's table exists before the members, so the script
// system can take its address, and the body of the constructor runs once both members are ready.
class ScriptBenchWorld : public BenchGameDataWorld
{
public:
    ScriptBenchWorld() : BenchGameDataWorld(KitFixturePath("scripts.xml"))
    {
        // The resource manager already in the table has to go first, so that the script is read
        // from the double.
        table.RemoveInterfaceAt(KYN_INTERFACE_RESMGR);
        table.RegisterInterface(&files);
        files.files["scripts/bench.lua"] = "function onStartup(self) end\n"
                                           "function onFireEvent(self, msg) end\n";
        // Looked up only after the file is in place. The result can be null, which the benchmarks
        // that use it check.
        script = system.GetScript(u"scripts/bench.lua", false);
    }
    // The table belongs to the base and outlives the file double, so the entry is taken out before
    // it could dangle.
    ~ScriptBenchWorld() { table.RemoveInterfaceAt(KYN_INTERFACE_RESMGR); }

    ResMgrFileDouble files;
    KYNScriptSystem system{&table};
    KYNScript* script = nullptr;
};

template <typename MakeComponent>
void StartObjects(benchmark::State& state, ScriptBenchWorld& world, MakeComponent make)
{
    std::vector<std::unique_ptr<KYNGameObject>> objects;
    // Reserved once outside the timing; clear() keeps the capacity, so no iteration pays for
    // growing the vector.
    objects.reserve(kObjects);
    for (auto _ : state)
    {
        for (int i = 0; i < kObjects; ++i)
        {
            // Ids run from 100 to 599 and repeat in the next iteration, after the earlier objects
            // are destroyed.
            auto object = std::make_unique<KYNGameObject>(100 + i, KynNameValue(), -1, 0, &world.table);
            std::unique_ptr<KYNComponent> component = make();
            // Taken before the move, which leaves the unique_ptr null.
            KYNComponent* started = component.get();
            object->AddComponent(std::move(component));
            object->StartComponent(started);
            AddedtoWorld added;
            // Sent straight to the component, so the object's message dispatch is not part of the
            // cost.
            started->iSendMessage(added);
            objects.push_back(std::move(object));
        }
        // Destroying the objects is kept out of the measured time.
        state.PauseTiming();
        objects.clear();
        state.ResumeTiming();
    }
}

void BM_StartupOf500ObjectsSharingAScript(benchmark::State& state)
{
    ScriptBenchWorld world;
    if (world.script == nullptr)
    {
        state.SkipWithError("the script did not load");
        return;
    }
    StartObjects(state, world,
                 [&world] { return std::make_unique<KYNScriptComponent>(10, world.script, &world.table); });
    // A script that failed on the way would do less work and give a misleading time, so the result
    // is marked as an error.
    if (!world.script->IsValid())
    {
        state.SkipWithError("the script failed");
    }
}
BENCHMARK(BM_StartupOf500ObjectsSharingAScript)->Unit(benchmark::kMillisecond);

void BM_StartupOf500BareComponents(benchmark::State& state)
{
    ScriptBenchWorld world;
    StartObjects(state, world, [] { return std::make_unique<KYNComponent>(10); });
}
BENCHMARK(BM_StartupOf500BareComponents)->Unit(benchmark::kMillisecond);

void BM_OneMessageIntoAnEmptyHandler(benchmark::State& state)
{
    ScriptBenchWorld world;
    if (world.script == nullptr)
    {
        state.SkipWithError("the script did not load");
        return;
    }
    KYNGameObject object(100, KynNameValue(), -1, 0, &world.table);
    auto owned = std::make_unique<KYNScriptComponent>(10, world.script, &world.table);
    KYNScriptComponent* component = owned.get();
    object.AddComponent(std::move(owned));
    object.StartComponent(component);
    FireEvent fire;
    fire.args = u"bench";
    int calls = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(object.iSendMessage(fire));
        // Run starts a new instruction budget. With 100000 instructions a frame and 1000 calls,
        // each call may use 100 on average. Run's own cost is timed, spread over those calls.
        if (++calls == kCallsPerFrame)
        {
            calls = 0;
            object.Run(0, 0.016f);
        }
    }
    if (!world.script->IsValid())
    {
        state.SkipWithError("the script failed");
    }
    object.PrepareForDeletion();
}
BENCHMARK(BM_OneMessageIntoAnEmptyHandler)->Unit(benchmark::kMicrosecond);

void BM_BareProtectedCallOfTheHandler(benchmark::State& state)
{
    ScriptBenchWorld world;
    if (world.script == nullptr)
    {
        state.SkipWithError("the script did not load");
        return;
    }
    lua_State* L = world.script->GetState();
    for (auto _ : state)
    {
        // The lookup is timed too. The call takes the function off the stack again and leaves no
        // results, so the stack stays level; self and msg arrive as nil.
        lua_getglobal(L, "onFireEvent");
        benchmark::DoNotOptimize(lua_pcall(L, 0, 0, 0));
    }
}
BENCHMARK(BM_BareProtectedCallOfTheHandler)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    GetKynLogger().Disable();
    // Each pair names the script's side first and its baseline second, spelled exactly as the
    // registered functions.
    return KynBenchRatios::Main(argc, argv,
                                {{"BM_StartupOf500ObjectsSharingAScript", "BM_StartupOf500BareComponents"},
                                 {"BM_OneMessageIntoAnEmptyHandler", "BM_BareProtectedCallOfTheHandler"}});
}
