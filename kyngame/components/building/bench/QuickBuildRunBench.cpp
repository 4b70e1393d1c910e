// One frame of 50 open quick builds in scope, each with its activator and brick helper, the local player
// walking among them (each frame asks where he and each activator stand for the requirements icon), against
// 50 bare GetPosition deliveries through the game-object interface.
#include "BenchInterfaces.h"

#include "kyngame/KYNDeleteAllGameObjects.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/components/building/KYNQuickBuildComponent.h"

#include "gamemessages/AddObject.h"
#include "gamemessages/ChildLoaded.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/SetActiveLocalCharacterID.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynNameValue.h"
#include "kynutil/testing/KynBenchRatios.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr int kBuilds = 50;
constexpr KYNOBJID kPlayer = 1001;
// Builds take the ids 20000 to 20049 and activators 30000 to 30049; build i and activator i belong
// together. The ranges stay apart as long as there are no more than 10,000 builds.
constexpr KYNOBJID kFirstBuild = 20000;
constexpr KYNOBJID kFirstActivator = 30000;

// Where an object stands.
class StandingComponent : public KYNComponent
{
public:
    explicit StandingComponent(const NiPoint3& position) : KYNComponent(-1), mPosition(position) {}
    void Startup(KYNGameObject* owner) override
    {
        KYNComponent::Startup(owner);
        RegisterMessage(GetPosition(), &StandingComponent::Answer);
    }
    // Casts without looking at the message id, which holds only because Startup registers
    // GetPosition and nothing else. Another registered message would need a check here.
    bool Answer(GameMessageBase& message)
    {
        static_cast<GetPosition&>(message).pos = mPosition;
        return true;
    }

private:
    NiPoint3 mPosition;
};

// Sets up the player and fifty pairs of build and activator, and keeps a pointer to each build
// component so the frames can be run without going through the game-object interface.
class QuickBuildBench
{
public:
    QuickBuildBench()
        : objects(&table), resources(KYN_INTERFACE_RESMGR), network(KYN_INTERFACE_NETWORK),
          input(KYN_INTERFACE_INPUT), camera(KYN_INTERFACE_CAMERA), physics(KYN_INTERFACE_PHYSICS),
          level(KYN_INTERFACE_LEVEL), ui(KYN_INTERFACE_UI), config(KYN_INTERFACE_CONFIG),
          bbb(KYN_INTERFACE_BBB)
    {
        // The neighbours are all in the table before the game-object interface starts and before
        // any component is made. The casts give the braced list a single element type.
        for (KYNMainInterface* neighbour :
             {static_cast<KYNMainInterface*>(&objects), static_cast<KYNMainInterface*>(&render),
              static_cast<KYNMainInterface*>(&resources), static_cast<KYNMainInterface*>(&network),
              static_cast<KYNMainInterface*>(&input), static_cast<KYNMainInterface*>(&camera),
              static_cast<KYNMainInterface*>(&physics), static_cast<KYNMainInterface*>(&level),
              static_cast<KYNMainInterface*>(&ui), static_cast<KYNMainInterface*>(&config),
              static_cast<KYNMainInterface*>(&bbb)})
        {
            table.RegisterInterface(neighbour);
        }
        objects.Startup();
        // The player reports this one point in every frame. It is also where the first build
        // stands, 3 units from that build's activator.
        Add(kPlayer, NiPoint3(0.0f, 0.0f, 0.0f));
        GameMsgWrapper<SetActiveLocalCharacterID> local(0);
        local.msg.playerID = kPlayer;
        table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &local, KYN_MSG_SITE);
        for (int i = 0; i < kBuilds; ++i)
        {
            // A grid of ten columns and five rows, 20 units apart: build 37 stands at (140, 0, 60)
            // and its activator at (143, 0, 60).
            const float x = 20.0f * static_cast<float>(i % 10);
            const float z = 20.0f * static_cast<float>(i / 10);
            const KYNOBJID activator = kFirstActivator + static_cast<KYNOBJID>(i);
            // The activator is added first, so its id already names an object when the build hears
            // of it.
            Add(activator, NiPoint3(x + 3.0f, 0.0f, z));
            KYNGameObject* object = Add(kFirstBuild + static_cast<KYNOBJID>(i), NiPoint3(x, 0.0f, z));
            auto owned = std::make_unique<KYNQuickBuildComponent>(1, &table);
            KYNQuickBuildComponent* build = owned.get();
            object->AddComponent(std::move(owned));
            object->StartComponent(build);
            // This message ties the activator to its build. It is sent once the component has
            // started, and it carries the activator's template so the build can tell what kind of
            // child was loaded.
            GameMsgWrapper<ChildLoaded> loaded(object->GetObjectID());
            loaded.msg.templateID = KYNQuickBuildComponent::kActivatorTemplate;
            loaded.msg.childID = activator;
            table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &loaded, KYN_MSG_SITE);
            // Borrowed: the objects own the components, and these pointers are dead once the
            // destructor has deleted the objects.
            builds.push_back(build);
        }
    }
    // The objects go while the neighbours their components post to are whole.
    ~QuickBuildBench()
    {
        // Goes directly to the game-object interface, before its shutdown; the vector of builds is
        // not read after this.
        KYNDeleteAllGameObjects all;
        objects.iSendMessage(&all);
        objects.Shutdown();
    }

    // Gives the object its position component and hands it to the game-object interface. The
    // returned pointer lets the constructor add the build component to an object that is already
    // in the world.
    KYNGameObject* Add(KYNOBJID id, const NiPoint3& at)
    {
        auto object = std::make_unique<KYNGameObject>(id, KynNameValue(), -1, 0, &table);
        auto standing = std::make_unique<StandingComponent>(at);
        KYNComponent* started = standing.get();
        object->AddComponent(std::move(standing));
        object->StartComponent(started);
        GameMsgWrapper<AddObject> add(id);
        add.msg.object = object.release();
        KYNGameObject* added = add.msg.object;
        table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &add, KYN_MSG_SITE);
        return added;
    }

    // Declared first, so it exists when the game-object interface takes its address and is
    // destroyed after all the neighbours.
    KYNInterfaceTable table;
    BenchInterface objects;
    QuietRender render;
    QuietInterface resources, network, input, camera, physics, level, ui, config, bbb;
    std::vector<KYNQuickBuildComponent*> builds;
};

void BM_FiftyQuickBuildsRun(benchmark::State& state)
{
    QuickBuildBench bench;
    for (auto _ : state)
    {
        // One iteration is a frame of all fifty builds, each advanced by the same 0.016 s step.
        for (KYNQuickBuildComponent* build : bench.builds)
        {
            build->Run(0, 0.016f);
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_FiftyQuickBuildsRun)->Unit(benchmark::kMicrosecond);

void BM_FiftyGetPositionDeliveries(benchmark::State& state)
{
    QuickBuildBench bench;
    for (auto _ : state)
    {
        for (int i = 0; i < kBuilds; ++i)
        {
            // Asks the fifty builds only, not the activators or the player, so each iteration
            // makes exactly fifty sends. Making the wrapper is part of the time.
            GameMsgWrapper<GetPosition> get(kFirstBuild + static_cast<KYNOBJID>(i));
            bench.table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &get, KYN_MSG_SITE);
            benchmark::DoNotOptimize(get.msg.pos);
        }
    }
    // A batch of fifty counts as one item, as the fifty builds' frame does above.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_FiftyGetPositionDeliveries)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    GetKynLogger().Disable();
    // The names are matched as text, so they must be kept equal to the two benchmark functions.
    return KynBenchRatios::Main(argc, argv, {{"BM_FiftyQuickBuildsRun", "BM_FiftyGetPositionDeliveries"}});
}
