// What a skinned character's frame costs: its Run with CheckAnimations and the actor manager's update of a
// walking character, against the base render component's Run on the same object, and a crowd of 150 walking
// characters per frame.
#include "BenchInterfaces.h"
#include "kyngame/KYNDataCacheService.h"
#include "kyngame/KYNDeleteAllGameObjects.h"
#include "kyngame/KYNGameObjInterface.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/components/rendering/KYNSkinnedRenderComponent.h"
#include "kyngame/testing/KitFixtures.h"
#include "kyngame/testing/RecordingConfig.h"

#include "gamemessages/AddObject.h"
#include "gamemessages/BlendPrimaryAnimation.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/KFMLoaded.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kyninterface/KYNMainInterface.h"
#include "kynutil/KynLogger.h"
#include "kynutil/testing/KynBenchRatios.h"
#include "platform/engine/NiModelLoader.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
// The walker as the resource manager loads it, once.
const NiActorManager& Walker()
{
    // Loaded on the first call and kept until the program ends, so the returned reference stays
    // valid for every world. The first call comes from Add, before any timed loop, which keeps the
    // loading out of the results.
    static const NiActorManagerPtr walker = []
    {
        NiModelLoader::Scene scene;
        NiModelLoader::Load(SKINNED_FIXTURES "/walker.glb", scene);
        return NiActorManagerPtr(NiActorManager::Create(scene));
    }();
    return *walker;
}

// Walking characters of the kit's skinned rows, each with the walker model.
class SkinnedWorld
{
public:
    SkinnedWorld() : iface(&table)
    {
        // The settings are stored before CreateDataCache runs, because it is given nothing but the
        // table through which to find them.
        config.stored.SetBool(u"USEDB", false);
        config.stored.SetWString(u"DBFILE", KitFixturePath("skinned.xml"));
        config.stored.SetBool(u"LOADQVPDB", false);
        table.RegisterInterface(&config);
        table.RegisterInterface(&render);
        table.RegisterInterface(&iface);
        KYNDataCacheService::Environment environment;
        environment.table = &table;
        GetKYNDataCacheService().CreateDataCache(environment);
        // Comes after the data cache has been created, so whatever starts here can already use it.
        iface.Startup();
    }
    ~SkinnedWorld()
    {
        // Deletes the characters while the interface still runs and the table they point to still
        // exists.
        KYNDeleteAllGameObjects all;
        iface.iSendMessage(&all);
        iface.Shutdown();
    }

    // Hands the object over first and delivers its model second: KFMLoaded is addressed by ID, so
    // the object has to be registered under that ID by then. The returned component belongs to the
    // object.
    KYNSkinnedRenderComponent* Add(KYNOBJID id)
    {
        auto object = std::make_unique<KYNGameObject>(id, KynNameValue(), 40, 0, &table);
        auto owned = std::make_unique<KYNSkinnedRenderComponent>(false, 200, 1, false, false, &table);
        KYNSkinnedRenderComponent* skinned = owned.get();
        object->AddComponent(std::move(owned));
        object->StartComponent(skinned);
        GameMsgWrapper<AddObject> add(id);
        add.msg.object = object.release();
        table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &add, KYN_MSG_SITE);
        GameMsgWrapper<KFMLoaded> loaded(id);
        // Each character gets an actor manager of its own, made over the one shared walker.
        loaded.msg.objNode = KYNActorManager::CreateOver(Walker());
        table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &loaded, KYN_MSG_SITE);
        walkers.push_back(id);
        return skinned;
    }
    // What a moving character's physics asks of its renderer every frame.
    void Walk(KYNOBJID id)
    {
        GameMsgWrapper<BlendPrimaryAnimation> blend(id);
        blend.msg.animationID = u"walk";
        blend.msg.fPriority = 0.6f;
        // Sent by ID through the table, so finding the object is part of the cost wherever Walk is
        // called in a timed loop.
        table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &blend, KYN_MSG_SITE);
    }

    KYNInterfaceTable table;
    RecordingConfig config;
    QuietRender render;
    BenchInterface iface;
    std::vector<KYNOBJID> walkers;
};

// Sets both the number of characters created and the divisor of the per-character counter.
constexpr int kCrowd = 150;

// Walk is inside the timed loop and comes before Run, so each frame handles a fresh request for
// the animation.
void BM_SkinnedRunPerCharacter(benchmark::State& state)
{
    SkinnedWorld world;
    KYNSkinnedRenderComponent* skinned = world.Add(1);
    uint32_t timeMs = 0;
    for (auto _ : state)
    {
        timeMs += 16;
        world.Walk(1);
        skinned->Run(timeMs, 0.016f);
    }
}
BENCHMARK(BM_SkinnedRunPerCharacter)->Unit(benchmark::kMicrosecond);

void BM_BaseRenderRunSameObject(benchmark::State& state)
{
    SkinnedWorld world;
    KYNSkinnedRenderComponent* skinned = world.Add(1);
    uint32_t timeMs = 0;
    for (auto _ : state)
    {
        timeMs += 16;
        world.Walk(1);
        // The qualified name bypasses virtual dispatch, so the base class's Run is executed on a
        // skinned component. Walk is kept in the loop so that both sides of the ratio pay for it.
        skinned->KYNBaseRenderComponent::Run(timeMs, 0.016f);
    }
}
BENCHMARK(BM_BaseRenderRunSameObject)->Unit(benchmark::kMicrosecond);

void BM_Skinned150CharactersPerFrame(benchmark::State& state)
{
    SkinnedWorld world;
    std::vector<KYNSkinnedRenderComponent*> crowd;
    for (int i = 0; i < kCrowd; ++i)
    {
        crowd.push_back(world.Add(static_cast<KYNOBJID>(i + 1)));
    }
    uint32_t timeMs = 0;
    for (auto _ : state)
    {
        timeMs += 16;
        for (int i = 0; i < kCrowd; ++i)
        {
            // The ID has to be the one given to Add above: crowd[0] is character 1 and crowd[149]
            // is character 150.
            world.Walk(static_cast<KYNOBJID>(i + 1));
            crowd[static_cast<size_t>(i)]->Run(timeMs, 0.016f);
        }
    }
    // Inverting the rate gives seconds per character: a frame of 3 milliseconds for 150 characters
    // shows as 20 microseconds.
    state.counters["per_character"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kCrowd,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Skinned150CharactersPerFrame)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    GetKynLogger().Disable();
    // Only the single-character benchmark has a baseline; the crowd is in no pair and is read from
    // its own time and counter.
    return KynBenchRatios::Main(argc, argv, {{"BM_SkinnedRunPerCharacter", "BM_BaseRenderRunSameObject"}});
}
