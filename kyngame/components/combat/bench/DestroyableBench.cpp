// What a zone of destroyables costs: a replica update read and applied through SetEntity for 1,000 of them,
// against reading the same 261 bits into a plain record; a frame of 1,000 destroyables' Run, against one
// virtual call per component; and the local player's tactical-arc update with 100 objects in range, against
// 100 bare IsEnemy sends.
#include "BenchGameDataWorld.h"

#include "kyngame/testing/KitFixtures.h"

#include "kyngame/KYNComponent.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/KYNMsg5007.h"
#include "kyngame/components/combat/KYNDestroyableComponent.h"

#include "gamemessages/AddObject.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/IsEnemy.h"
#include "gamemessages/ToggleTacArc.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace
{
constexpr int kZone = 1000;
constexpr int kInRange = 100;
// The zone's IDs run up from here, 0x1000 to 0x13E7 in the low digits for 1,000 objects, and so
// never meet the player's.
constexpr KYNOBJID kFirst = 0x0800000000001000ull;
constexpr KYNOBJID kPlayer = 0x0800000000000001ull;

// The game-object interface with the tactical-arc query answered from a fixed set of objects.
class ArcInterface : public BenchInterface
{
public:
    using BenchInterface::BenchInterface;
    // Answers two questions itself and passes the rest to the bench interface, so object messages
    // still take their normal path.
    bool iSendMessage(BaseMessage* message) override
    {
        if (message->msgID == KYNMsg5007::kID)
        {
            auto& arc = *static_cast<KYNMsg5007*>(message);
            for (KYNOBJID id : inside)
            {
                // Every object gets the same pair of values, so the work does not vary from one
                // target to the next.
                arc.results[id] = {0.0f, 5.0f};
            }
            return true;
        }
        if (message->msgID == KYNMsg5004::kID)
        {
            static_cast<KYNMsg5004*>(message)->localCharacterID = kPlayer;
            return true;
        }
        return BenchInterface::iSendMessage(message);
    }
    // Filled by ArcWorld::Fill, and also the list of targets for the bare IsEnemy sends, so both
    // benchmarks ask about the same objects.
    std::vector<KYNOBJID> inside;
};

// A zone of destroyables of the kit's row 70 (faction 4), in the world of the kit's game data.
class DestroyableZone
{
public:
    DestroyableZone() : world(KitFixturePath("destroyable.xml")) {}
    // The reset is a static call on values shared across the process, which would otherwise carry
    // over into the next benchmark. It runs before the members go, so the world still exists.
    ~DestroyableZone() { KYNDestroyableComponent::ResetProcessValues(); }

    KYNDestroyableComponent* Add(KYNOBJID id, int32_t componentID = 70, bool localPlayer = false)
    {
        auto object = std::make_unique<KYNGameObject>(id, KynNameValue(), -1, 0, &world.table);
        object->SetIsLocalPlayer(localPlayer);
        object->SetIsCharacter(localPlayer);
        auto owned = std::make_unique<KYNDestroyableComponent>(componentID, false, &world.table);
        KYNDestroyableComponent* destroyable = owned.get();
        object->AddComponent(std::move(owned));
        // Started before the object joins the world, so the world receives it with its component
        // ready.
        object->StartComponent(destroyable);
        // A plain pointer, noted before release gives the object away; the zone does not own what
        // it lists.
        objects.push_back(object.get());
        GameMsgWrapper<AddObject> add(id);
        // Ownership travels with the message from here, and the returned component stays valid
        // only as long as its object does.
        add.msg.object = object.release();
        world.table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &add, KYN_MSG_SITE);
        return destroyable;
    }

    BenchGameDataWorld world;
    std::vector<KYNGameObject*> objects;
};

// The 261 bits of a first update of a destroyable that is not smashable.
void WriteBlock(BitStream& stream, int32_t health)
{
    // Five flags of one bit and eight values of 32 bits make 5 + 256 = 261 bits. The order is a
    // contract with the readers: the plain-record benchmark reads the same fields one by one, so a
    // change here must be repeated there.
    stream.Write(true);
    stream.Write(health);
    stream.Write(25.0f);
    stream.Write(int32_t{3});
    stream.Write(4.0f);
    stream.Write(int32_t{5});
    stream.Write(6.0f);
    stream.Write(int32_t{0});
    stream.Write(false);
    stream.Write(false);
    stream.Write(int32_t{4});
    // The smashable flag, then the dead flag. With the first one false, the block ends after the
    // second.
    stream.Write(false);
    stream.Write(false);
}

void BM_ReplicaUpdateThroughSetEntity(benchmark::State& state)
{
    // The zone is built outside the timed loop, so creating 1,000 objects does not count.
    DestroyableZone zone;
    std::vector<KYNDestroyableComponent*> destroyables;
    for (int i = 0; i < kZone; ++i)
    {
        destroyables.push_back(zone.Add(kFirst + static_cast<KYNOBJID>(i)));
    }
    BitStream even;
    BitStream odd;
    WriteBlock(even, 20);
    // Differs from the other block in health alone, 19 against 20. Taking turns between them makes
    // each pass bring a health other than the one the pass before it set.
    WriteBlock(odd, 19);
    bool flip = false;
    for (auto _ : state)
    {
        BitStream& stream = flip ? odd : even;
        flip = !flip;
        for (KYNDestroyableComponent* destroyable : destroyables)
        {
            // All the destroyables read the same stream, so it is rewound before each one;
            // otherwise the second would start at the end of the 261 bits.
            stream.ResetReadPointer();
            destroyable->Unserialize(stream, true);
        }
        benchmark::DoNotOptimize(destroyables.front()->GetStats().health);
    }
    // Counts single updates, 1,000 a pass, so the rate can be set beside that of the plain
    // records.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kZone);
}
BENCHMARK(BM_ReplicaUpdateThroughSetEntity)->Unit(benchmark::kMicrosecond);

void BM_ReplicaBitsIntoAPlainRecord(benchmark::State& state)
{
    BitStream stream;
    WriteBlock(stream, 20);
    std::vector<sEntity> records(kZone);
    for (auto _ : state)
    {
        for (sEntity& record : records)
        {
            // The rewind is part of the cost here as well, as it is in the SetEntity benchmark.
            stream.ResetReadPointer();
            // These three have no place in the record and are read just to take their bits off the
            // stream, keeping the following fields aligned.
            bool present = false;
            bool smashable = false;
            bool dead = false;
            stream.ReadBool(present);
            stream.Read(record.health);
            stream.Read(record.maxHealth);
            stream.Read(record.armor);
            stream.Read(record.maxArmor);
            stream.Read(record.imagination);
            stream.Read(record.maxImagination);
            stream.Read(record.damageAbsorption);
            stream.ReadBool(record.immune);
            stream.ReadBool(record.shielded);
            stream.Read(record.faction);
            stream.ReadBool(smashable);
            stream.ReadBool(dead);
        }
        benchmark::DoNotOptimize(records.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kZone);
}
BENCHMARK(BM_ReplicaBitsIntoAPlainRecord)->Unit(benchmark::kMicrosecond);

void BM_RunOfAZoneOfDestroyables(benchmark::State& state)
{
    DestroyableZone zone;
    // Held as base pointers, so Run is called the same way as in the benchmark with idle
    // components.
    std::vector<KYNComponent*> components;
    for (int i = 0; i < kZone; ++i)
    {
        components.push_back(zone.Add(kFirst + static_cast<KYNOBJID>(i)));
    }
    uint32_t now = 1000;
    for (auto _ : state)
    {
        // Moves the clock by 16 ms, the same step as the 0.016 seconds passed to Run, so the two
        // times agree.
        now += 16;
        for (KYNComponent* component : components)
        {
            component->Run(now, 0.016f);
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kZone);
}
BENCHMARK(BM_RunOfAZoneOfDestroyables)->Unit(benchmark::kMicrosecond);

// A component whose Run does nothing, to count the virtual call alone.
class IdleComponent : public KYNComponent
{
public:
    // Marking the argument as used keeps the body from being empty, which could let the compiler
    // drop the work being counted.
    void Run(uint32_t timeMs, float) override { benchmark::DoNotOptimize(timeMs); }
};

void BM_OneVirtualCallPerComponent(benchmark::State& state)
{
    // Each component is its own allocation reached through a pointer, not an element of one packed
    // array.
    std::vector<std::unique_ptr<KYNComponent>> components;
    for (int i = 0; i < kZone; ++i)
    {
        components.push_back(std::make_unique<IdleComponent>());
    }
    uint32_t now = 1000;
    for (auto _ : state)
    {
        now += 16;
        for (const std::unique_ptr<KYNComponent>& component : components)
        {
            component->Run(now, 0.016f);
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kZone);
}
BENCHMARK(BM_OneVirtualCallPerComponent)->Unit(benchmark::kMicrosecond);

// The local player (faction 4 of row 74) and 100 objects of faction 1 in its arc.
struct ArcWorld
{
    ArcWorld() : iface(&table)
    {
        // The neighbours are registered before Startup, so the game-object interface can find them
        // in the table from the beginning. The list holds base pointers because config is of
        // another type than the rest.
        for (KYNMainInterface* neighbour : std::initializer_list<KYNMainInterface*>{
                 &config, &resources, &physics, &camera, &network, &level, &ui, &render})
        {
            table.RegisterInterface(neighbour);
        }
        table.RegisterInterface(&iface);
        iface.Startup();
        LoadBenchGameData(table, config, KitFixturePath("destroyable.xml"));
    }
    // Objects go first, while the interfaces they may call are still there; then the interface
    // shuts down, and last the shared values are reset for the next benchmark.
    ~ArcWorld()
    {
        KYNDeleteAllGameObjects all;
        iface.iSendMessage(&all);
        iface.Shutdown();
        KYNDestroyableComponent::ResetProcessValues();
    }
    KYNDestroyableComponent* Add(KYNOBJID id, const KynNameValue& config, bool localPlayer)
    {
        auto object = std::make_unique<KYNGameObject>(id, config, -1, 0, &table);
        object->SetIsLocalPlayer(localPlayer);
        auto owned = std::make_unique<KYNDestroyableComponent>(74, false, &table);
        KYNDestroyableComponent* destroyable = owned.get();
        // Loaded before the start, so the component starts with its faction setting known. The
        // parameter config hides the member of the same name.
        destroyable->LoadConfigData(config);
        object->AddComponent(std::move(owned));
        object->StartComponent(destroyable);
        GameMsgWrapper<AddObject> add(id);
        add.msg.object = object.release();
        table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &add, KYN_MSG_SITE);
        return destroyable;
    }
    void Fill()
    {
        player = Add(kPlayer, KynNameValue(), true);
        KynNameValue enemy;
        // Puts the objects in faction 1 in place of the row's faction 4, which makes them enemies
        // of the player.
        enemy.SetInt32(u"set_faction", 1);
        for (int i = 0; i < kInRange; ++i)
        {
            const KYNOBJID id = kFirst + static_cast<KYNOBJID>(i);
            Add(id, enemy, false);
            iface.inside.push_back(id);
        }
    }

    // Declared first because iface takes its address when constructed; members are built in this
    // order and destroyed in reverse.
    KYNInterfaceTable table;
    RecordingConfig config;
    QuietInterface resources{KYN_INTERFACE_RESMGR}, physics{KYN_INTERFACE_PHYSICS},
        camera{KYN_INTERFACE_CAMERA}, network{KYN_INTERFACE_NETWORK}, level{KYN_INTERFACE_LEVEL},
        ui{KYN_INTERFACE_UI}, render{KYN_INTERFACE_RENDER};
    ArcInterface iface;
    // Null until Fill has run.
    KYNDestroyableComponent* player = nullptr;
};

void BM_TacArcUpdateWith100InRange(benchmark::State& state)
{
    ArcWorld world;
    world.Fill();
    // Does the first update outside the timing, so the loop measures refreshing a list that is
    // already full.
    world.player->UpdateTacArcList();
    for (auto _ : state)
    {
        world.player->UpdateTacArcList();
    }
    // Guards the result: if fewer than all 100 objects were accepted as enemies, the loop timed
    // less work than its name says, and the run is reported as an error.
    if (world.player->GetTacArcTargets().size() != static_cast<size_t>(kInRange))
    {
        state.SkipWithError("the arc's objects are not all enemies");
    }
    // Counted per object in range, so the rate compares directly with that of the bare sends.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kInRange);
}
BENCHMARK(BM_TacArcUpdateWith100InRange)->Unit(benchmark::kMicrosecond);

void BM_OneHundredBareIsEnemySends(benchmark::State& state)
{
    ArcWorld world;
    world.Fill();
    for (auto _ : state)
    {
        for (KYNOBJID target : world.iface.inside)
        {
            // The wrapper is built anew for each target, so its construction is part of the cost.
            // It is addressed to the player, who is asked about the target.
            GameMsgWrapper<IsEnemy> ask(kPlayer);
            ask.msg.targetID = target;
            world.table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &ask, KYN_MSG_SITE);
            benchmark::DoNotOptimize(ask.msg.enemy);
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kInRange);
}
BENCHMARK(BM_OneHundredBareIsEnemySends)->Unit(benchmark::kMicrosecond);
} // namespace
