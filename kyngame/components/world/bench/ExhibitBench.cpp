// What a frame of 30 exhibits costs each one (the controlled-object question and the two positions its
// proximity test asks, nothing else once its model is shown), against sending those three messages alone.
#include "BenchInterfaces.h"

#include "gamemessages/AddObject.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/SetActiveLocalCharacterID.h"
#include "kyngame/KYNComponent.h"
#include "kyngame/KYNDeleteAllGameObjects.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNMsg5006.h"
#include "kyngame/components/world/KYNExhibitComponent.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynLogger.h"
#include "kynutil/testing/KynBenchRatios.h"

#include <benchmark/benchmark.h>

#include <initializer_list>
#include <memory>
#include <vector>

namespace
{
constexpr int kExhibits = 30;
constexpr KYNOBJID kPlayer = 10;
// The exhibits take ids 1000 to 1029, well clear of the player's 10.
constexpr KYNOBJID kFirst = 1000;

// Where the object stands: the player and the pedestals all within reach.
class PositionComponent : public KYNComponent
{
public:
    void Startup(KYNGameObject* owner) override
    {
        KYNComponent::Startup(owner);
        // One prototype is shared by all instances, so it is built once and not at each startup.
        static const GetPosition prototype;
        RegisterMessage(prototype, &PositionComponent::Answer);
    }

private:
    bool Answer(GameMessageBase& message)
    {
        // The cast relies on this handler being registered for GetPosition alone. Everybody gets
        // the same point, so the distance between player and exhibit is 0.
        static_cast<GetPosition&>(message).pos = NiPoint3(1.0f, 0.0f, 1.0f);
        return true;
    }
};

// A small world with one local player and 30 exhibits, brought to its steady state by the
// constructor so that the timed loops measure only repeated work.
class ExhibitWorld
{
public:
    ExhibitWorld() : iface(&table)
    {
        // All neighbours go into the table before the startup and before any object is made,
        // because both may send messages through it.
        for (KYNMainInterface* neighbour : std::initializer_list<KYNMainInterface*>{
                 &config, &resources, &physics, &camera, &network, &level, &ui, &render, &iface})
        {
            table.RegisterInterface(neighbour);
        }
        iface.Startup();
        Add(kPlayer, false);
        // The player has to be in the world first; this message then names it as the local
        // character, which the benchmarks' question about the controlled object depends on.
        GameMsgWrapper<SetActiveLocalCharacterID> local(kPlayer);
        local.msg.playerID = kPlayer;
        table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &local, KYN_MSG_SITE);
        for (int i = 0; i < kExhibits; ++i)
        {
            Add(kFirst + i, true);
        }
        // The first run of each asks the server for its model.
        for (KYNExhibitComponent* exhibit : exhibits)
        {
            // Done here so that this one-time request stays out of the timed loops.
            exhibit->Run(0, 0.0f);
        }
    }
    ~ExhibitWorld()
    {
        // The objects are deleted while the table and the neighbours still exist. The pointers in
        // exhibits must not be used after this.
        KYNDeleteAllGameObjects all;
        iface.iSendMessage(&all);
        iface.Shutdown();
    }

    void Add(KYNOBJID id, bool exhibit)
    {
        auto object = std::make_unique<KYNGameObject>(id, KynNameValue(), 1, 0, &table);
        auto position = std::make_unique<PositionComponent>();
        // Moving the unique_ptr hands over ownership but not the address, so the pointer still
        // names the component once the object holds it.
        KYNComponent* started = position.get();
        object->AddComponent(std::move(position));
        object->StartComponent(started);
        if (exhibit)
        {
            KynNameValue config;
            config.SetWString(u"exhibit_instance_name", u"hall");
            auto component = std::make_unique<KYNExhibitComponent>(1, &table);
            // The settings are read before the component is started.
            component->LoadConfigData(config);
            exhibits.push_back(component.get());
            started = component.get();
            object->AddComponent(std::move(component));
            object->StartComponent(started);
        }
        GameMsgWrapper<AddObject> add(id);
        // Ownership leaves this function with the message: after release, nothing here deletes the
        // object.
        add.msg.object = object.release();
        table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &add, KYN_MSG_SITE);
    }

    // Declared before the interfaces, so it is destroyed after them.
    KYNInterfaceTable table;
    QuietInterface config{KYN_INTERFACE_CONFIG}, resources{KYN_INTERFACE_RESMGR},
        physics{KYN_INTERFACE_PHYSICS}, camera{KYN_INTERFACE_CAMERA}, network{KYN_INTERFACE_NETWORK},
        level{KYN_INTERFACE_LEVEL}, ui{KYN_INTERFACE_UI}, render{KYN_INTERFACE_RENDER};
    BenchInterface iface;
    // Not owning; the objects hold these components.
    std::vector<KYNExhibitComponent*> exhibits;
};

void BM_ExhibitRunOf30(benchmark::State& state)
{
    ExhibitWorld world;
    uint32_t now = 0;
    for (auto _ : state)
    {
        // One iteration is one frame of 16 ms, and all exhibits in it see the same time.
        now += 16;
        for (KYNExhibitComponent* exhibit : world.exhibits)
        {
            exhibit->Run(now, 0.016f);
        }
    }
    // Counts exhibits and not frames, so the cost per item can be set against the other benchmark,
    // which counts the same way.
    state.SetItemsProcessed(state.iterations() * kExhibits);
}
BENCHMARK(BM_ExhibitRunOf30);

// The yardstick: the same three questions for each exhibit, sent without any exhibit code around
// them.
void BM_30ControlledAndPositionQueries(benchmark::State& state)
{
    ExhibitWorld world;
    for (auto _ : state)
    {
        for (int i = 0; i < kExhibits; ++i)
        {
            KYNMsg5006 controlled;
            world.table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &controlled, KYN_MSG_SITE);
            // Addressed with the id the first answer brought back, so the order of these two sends
            // matters.
            GameMsgWrapper<GetPosition> player(controlled.controlledID);
            world.table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &player, KYN_MSG_SITE);
            GetPosition own;
            // Asks the object directly, while the other two questions go through the interface
            // table.
            world.exhibits[i]->GetOwner()->iSendMessage(own);
            // Keeps the optimiser from dropping the reads whose result is otherwise unused.
            benchmark::DoNotOptimize(own.pos);
        }
    }
    state.SetItemsProcessed(state.iterations() * kExhibits);
}
BENCHMARK(BM_30ControlledAndPositionQueries);
} // namespace

int main(int argc, char** argv)
{
    // Turned off before any benchmark runs, so that writing log lines doesn't add to the timings.
    GetKynLogger().Disable();
    // The pair is given as text, so renaming either benchmark function means changing its name
    // here as well.
    return KynBenchRatios::Main(argc, argv, {{"BM_ExhibitRunOf30", "BM_30ControlledAndPositionQueries"}});
}
