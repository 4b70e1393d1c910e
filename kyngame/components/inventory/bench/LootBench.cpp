// What world loot costs a frame against the bare work under it: 50 dropped loots in flight, each asking the
// ground under it and moving its phantom, coins and power-ups (which look at their template's game data),
// against 50 bare ground questions; the worst frame of 200 collectibles, each checking whether a mission of
// the local character still uses it, against 200 bare questions of the same.
#include "BenchGameDataWorld.h"
#include "PhysicsBenchInterfaces.h"
#include "kyngame/testing/KitFixtures.h"

#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/KYNDeleteAllGameObjects.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/components/inventory/KYNCollectibleComponent.h"
#include "kyngame/components/inventory/KYNDroppedLootComponent.h"
#include "kynphysics/PeGameWorld.h"
#include "kynphysics/PhysicsFindEmptyLocationMsg.h"
#include "kynphysics/PhysicsGetHeightMsg.h"
#include "platform/physics/hkBaseSystem.h"

#include "gamemessages/AddObject.h"
#include "gamemessages/AddedtoWorld.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/MissionUsesObject.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynNameValue.h"
#include "kynutil/testing/KynBenchRatios.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr int kLoots = 50;
constexpr int kCollectibles = 200;
constexpr KYNOBJID kCharacter = 5;
constexpr KYNOBJID kFirstObject = 1000;
// The kit's loot data: a coin, and a power-up by its Objects row.
constexpr ZIM kCoin = 163;
constexpr ZIM kOrb = 177;
// Frames of one flight before the loots are dropped afresh (well inside the 2.4 s flight).
constexpr int kFramesPerFlight = 100;
constexpr float kFrame = 0.016f;

// The physics interface as far as loot asks it: the world, the ground far below, a free spot ahead.
class LootPhysics : public WorldInterface
{
public:
    bool iSendMessage(BaseMessage* message) override
    {
        if (message->msgID == PhysicsGetHeightMsg::kID)
        {
            static_cast<PhysicsGetHeightMsg*>(message)->y = -50.0f;
            return true;
        }
        if (message->msgID == PhysicsFindEmptyLocationMsg::kID)
        {
            auto* find = static_cast<PhysicsFindEmptyLocationMsg*>(message);
            find->result = find->position + NiPoint3(4.0f, 0.0f, 2.0f);
            return true;
        }
        return WorldInterface::iSendMessage(message);
    }
};

// The game-object interface answering the local character.
class LootObjects : public BenchInterface
{
public:
    using BenchInterface::BenchInterface;
    bool iSendMessage(BaseMessage* message) override
    {
        if (message->msgID == KYNMsg5004::kID)
        {
            static_cast<KYNMsg5004*>(message)->localCharacterID = kCharacter;
            return true;
        }
        return BenchInterface::iSendMessage(message);
    }
};

// The local character's missions: each asked whether it uses the object, and none does.
class MissionsComponent : public KYNComponent
{
public:
    void Startup(KYNGameObject* owner) override
    {
        KYNComponent::Startup(owner);
        static const MissionUsesObject uses;
        RegisterMessage(uses, &MissionsComponent::Answer);
    }
    bool Answer(GameMessageBase&) { return false; }
};

class LootWorld
{
public:
    LootWorld() : iface(&table)
    {
        for (KYNMainInterface* neighbour : std::initializer_list<KYNMainInterface*>{
                 &config, &resources, &physics, &network, &ui, &render, &level})
            table.RegisterInterface(neighbour);
        table.RegisterInterface(&iface);
        iface.Startup();
        LoadBenchGameData(table, config, KitFixturePath("loot.xml"));
        hkBaseSystem::init([](uint32_t, const char*) {});
        world = std::make_unique<PeGameWorld>();
        world->init(10.0f, 10000.0f);
        physics.world = world.get();
        GetKYNInterfaceTable().Reset();
        GetKYNInterfaceTable().RegisterInterface(&physics);
        auto character = std::make_unique<KYNGameObject>(kCharacter, KynNameValue(), -1, 0, &table);
        auto missions = std::make_unique<MissionsComponent>();
        KYNComponent* raw = missions.get();
        character->AddComponent(std::move(missions));
        character->StartComponent(raw);
        Enter(std::move(character));
    }
    ~LootWorld()
    {
        Clear();
        iface.Shutdown();
        GetKYNInterfaceTable().Reset();
        world.reset();
        hkBaseSystem::quit();
    }
    void Clear()
    {
        loots.clear();
        collectibles.clear();
        KYNDeleteAllGameObjects all;
        iface.iSendMessage(&all);
    }
    void Enter(std::unique_ptr<KYNGameObject> object)
    {
        GameMsgWrapper<AddObject> add(object->GetObjectID());
        add.msg.object = object.release();
        table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &add, KYN_MSG_SITE);
    }
    // Loots of a template that have just been dropped, each with its phantom and its free spot.
    void DropLoots(ZIM lootTemplate, int32_t currency)
    {
        for (KYNOBJID id = kFirstObject; id < kFirstObject + kLoots; ++id)
        {
            DeleteObjectMsg remove;
            remove.objectID = id;
            iface.iSendMessage(&remove);
        }
        loots.clear();
        for (int i = 0; i < kLoots; ++i)
        {
            const KYNOBJID id = kFirstObject + static_cast<KYNOBJID>(i);
            auto object = std::make_unique<KYNGameObject>(id, KynNameValue(), lootTemplate, 0, &table);
            auto owned = std::make_unique<KYNDroppedLootComponent>(
                lootTemplate, NiPoint3(static_cast<float>(i), 5.0f, 0.0f), 0, &table);
            KynNameValue values;
            values.SetInt32(u"currency", currency);
            owned->LoadConfigData(values);
            loots.push_back(owned.get());
            object->AddComponent(std::move(owned));
            object->StartComponent(loots.back());
            Enter(std::move(object));
            AddedtoWorld added;
            loots.back()->iSendMessage(added);
        }
    }
    void AddCollectibles()
    {
        for (int i = 0; i < kCollectibles; ++i)
        {
            const KYNOBJID id = kFirstObject + static_cast<KYNOBJID>(i);
            auto object = std::make_unique<KYNGameObject>(id, KynNameValue(), -1, 0, &table);
            auto owned = std::make_unique<KYNCollectibleComponent>(&table);
            collectibles.push_back(owned.get());
            object->AddComponent(std::move(owned));
            object->StartComponent(collectibles.back());
            Enter(std::move(object));
            BitStream stream;
            stream.Write(static_cast<uint16_t>(i + 1));
            BitStream read(stream.GetData(), stream.GetNumberOfBytesUsed(), false);
            collectibles.back()->Unserialize(read, true);
        }
    }

    KYNInterfaceTable table;
    RecordingConfig config;
    QuietInterface resources{KYN_INTERFACE_RESMGR}, network{KYN_INTERFACE_NETWORK}, ui{KYN_INTERFACE_UI},
        render{KYN_INTERFACE_RENDER}, level{KYN_INTERFACE_LEVEL};
    LootPhysics physics;
    LootObjects iface;
    std::unique_ptr<PeGameWorld> world;
    std::vector<KYNDroppedLootComponent*> loots;
    std::vector<KYNCollectibleComponent*> collectibles;
};

void FlyLoots(benchmark::State& state, ZIM lootTemplate, int32_t currency)
{
    LootWorld world;
    uint32_t now = 1000;
    int frame = 0;
    for (auto _ : state)
    {
        if (frame % kFramesPerFlight == 0)
        {
            state.PauseTiming();
            world.DropLoots(lootTemplate, currency);
            state.ResumeTiming();
        }
        ++frame;
        now += 16;
        for (KYNDroppedLootComponent* loot : world.loots)
            loot->Run(now, kFrame);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kLoots);
}

void BM_FiftyLootsInFlight(benchmark::State& state)
{
    FlyLoots(state, kCoin, 1);
}
BENCHMARK(BM_FiftyLootsInFlight)->Unit(benchmark::kMicrosecond);

// Power-ups carry no coins and never look for an icon; a frame still asks whether the template is one.
void BM_FiftyPowerupsInFlight(benchmark::State& state)
{
    FlyLoots(state, kOrb, 0);
}
BENCHMARK(BM_FiftyPowerupsInFlight)->Unit(benchmark::kMicrosecond);

// The reference: one bare ground question per loot.
void BM_FiftyBareGroundQuestions(benchmark::State& state)
{
    LootWorld world;
    for (auto _ : state)
    {
        for (int i = 0; i < kLoots; ++i)
        {
            PhysicsGetHeightMsg height;
            height.x = static_cast<float>(i);
            world.table.SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &height, KYN_MSG_SITE);
            benchmark::DoNotOptimize(height.y);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kLoots);
}
BENCHMARK(BM_FiftyBareGroundQuestions)->Unit(benchmark::kMicrosecond);

// The worst frame of 200 collectibles: every one of them checks at once.
void BM_TwoHundredCollectiblesChecking(benchmark::State& state)
{
    LootWorld world;
    world.AddCollectibles();
    for (auto _ : state)
    {
        for (KYNCollectibleComponent* collectible : world.collectibles)
            collectible->Run(0, 1.0f);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kCollectibles);
}
BENCHMARK(BM_TwoHundredCollectiblesChecking)->Unit(benchmark::kMicrosecond);

// The reference: 200 bare questions to the local character's missions.
void BM_TwoHundredBareMissionQuestions(benchmark::State& state)
{
    LootWorld world;
    for (auto _ : state)
    {
        for (int i = 0; i < kCollectibles; ++i)
        {
            GameMsgWrapper<MissionUsesObject> uses(kCharacter);
            uses.msg.objectID = kFirstObject + static_cast<KYNOBJID>(i);
            benchmark::DoNotOptimize(
                world.table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &uses, KYN_MSG_SITE));
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kCollectibles);
}
BENCHMARK(BM_TwoHundredBareMissionQuestions)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    return KynBenchRatios::Main(argc, argv,
                                {{"BM_FiftyLootsInFlight", "BM_FiftyBareGroundQuestions"},
                                 {"BM_FiftyPowerupsInFlight", "BM_FiftyBareGroundQuestions"},
                                 {"BM_TwoHundredCollectiblesChecking", "BM_TwoHundredBareMissionQuestions"}});
}
