// What the inventory costs at its largest bag: a pick-up check against 2,000 bricks (which works on copies of
// the bags) against one copy of that bag's map, and the movie's "GetInventoryItems" for the 2,000 bricks
// against filling an array of 2,000 objects with seven numbers each.
#include "BenchInterfaces.h"
#include "kyngame/KYNDataCacheService.h"
#include "kyngame/KYNDeleteAllGameObjects.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/components/inventory/KYNInventoryComponent.h"
#include "kyngame/testing/KitFixtures.h"
#include "kyngame/testing/RecordingConfig.h"

#include "gamemessages/AddObject.h"
#include "gamemessages/CanPickup.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/InventorySynch.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynLogger.h"
#include "kynutil/testing/KynBenchRatios.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
// The same id addresses the player's object when it is entered and when its inventory is filled,
// so the two messages below must agree on it.
constexpr KYNOBJID kPlayer = 1;
constexpr int32_t kBricks = 2000;
constexpr ZIM kBrick = 1000; // stacks of 20 in the kit's inventory data

// The local player with a full brick bag over the kit's inventory game data.
struct InventoryWorld
{
    // The order matters: the neighbours are registered and the settings stored before Startup and
    // CreateDataCache run, and the player's object is entered before the synch message that is
    // addressed to it by id.
    InventoryWorld()
    {
        for (KYNMainInterface* neighbour : std::initializer_list<KYNMainInterface*>{
                 &config, &resources, &camera, &level, &network, &ui, &render, &iface})
        {
            table.RegisterInterface(neighbour);
        }
        config.stored.SetBool(u"USEDB", false);
        config.stored.SetWString(u"DBFILE", KitFixturePath("inventory.xml"));
        config.stored.SetBool(u"LOADQVPDB", false);
        iface.Startup();
        KYNDataCacheService::Environment environment;
        environment.table = &table;
        GetKYNDataCacheService().CreateDataCache(environment);
        auto object = std::make_unique<KYNGameObject>(kPlayer, KynNameValue(), -1, 0, &table);
        object->SetIsLocalPlayer(true);
        auto owned = std::make_unique<KYNInventoryComponent>(17, &table);
        // The raw pointer is taken before the move, since the object owns the component
        // afterwards; it is good only as long as that object lives.
        inventory = owned.get();
        object->AddComponent(std::move(owned));
        object->StartComponent(inventory);
        GameMsgWrapper<AddObject> add(kPlayer);
        // Ownership leaves the unique_ptr here, so nothing in this constructor deletes the object
        // any more.
        add.msg.object = object.release();
        table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &add, KYN_MSG_SITE);
        GameMsgWrapper<InventorySynch> synch(kPlayer);
        synch.msg.inventoryType = KYNInventoryComponent::kBrickBag;
        // Ids run from 1000 to 2999 and slots from 0 to 1999, so no entry overwrites another in
        // the map. Each stack holds its full 20, which makes 40,000 bricks with no room left in a
        // started stack.
        for (int32_t i = 0; i < kBricks; ++i)
        {
            InventoryItem brick;
            brick.id = 1000 + i;
            brick.templateID = kBrick;
            brick.count = 20;
            brick.slot = static_cast<uint16_t>(i);
            synch.msg.inventoryList[brick.id] = brick;
        }
        table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &synch, KYN_MSG_SITE);
    }
    ~InventoryWorld()
    {
        // The objects are deleted while the interface still runs and its neighbours still exist;
        // the inventory pointer must not be used after this.
        KYNDeleteAllGameObjects all;
        iface.iSendMessage(&all);
        iface.Shutdown();
    }

    // Declared first because iface takes its address: members are destroyed in reverse order, so
    // the table outlives them all.
    KYNInterfaceTable table;
    RecordingConfig config;
    QuietInterface resources{KYN_INTERFACE_RESMGR}, camera{KYN_INTERFACE_CAMERA}, level{KYN_INTERFACE_LEVEL},
        network{KYN_INTERFACE_NETWORK}, ui{KYN_INTERFACE_UI};
    QuietRender render;
    BenchInterface iface{&table};
    KYNInventoryComponent* inventory = nullptr;
};

void BM_CanPickupAgainstAFullBrickBag(benchmark::State& state)
{
    // Built outside the timed loop, so loading the data and filling the bag are not measured. The
    // library may call this function several times while settling on an iteration count, each time
    // with a new world.
    InventoryWorld world;
    ItemReward reward;
    reward.templateID = kBrick;
    // More than one stack can hold: 25 splits into 20 and 5, and the full stacks cannot take any
    // of it.
    reward.count = 25;
    for (auto _ : state)
    {
        // A fresh message for each pass keeps items at one reward and stops results from piling
        // up; building it is part of the measured time.
        CanPickup check;
        check.items.push_back(reward);
        benchmark::DoNotOptimize(world.inventory->iSendMessage(check));
        benchmark::DoNotOptimize(check.outItemsCannotAdd.data());
    }
}
BENCHMARK(BM_CanPickupAgainstAFullBrickBag)->Unit(benchmark::kMicrosecond);

void BM_CopyOfTheBrickBagMap(benchmark::State& state)
{
    InventoryWorld world;
    // Bound by reference, so the only copy is the one in the loop. It relies on the synch having
    // created the bag.
    const KYNInventoryComponent::Bag& bag = *world.inventory->FindBag(KYNInventoryComponent::kBrickBag);
    for (auto _ : state)
    {
        // The copy dies at the end of each pass, so the time covers freeing the map as well as
        // copying it.
        KYNInventoryComponent::Bag copy = bag;
        benchmark::DoNotOptimize(copy.size());
    }
}
BENCHMARK(BM_CopyOfTheBrickBagMap)->Unit(benchmark::kMicrosecond);

void BM_GetInventoryItemsForTheBrickBag(benchmark::State& state)
{
    InventoryWorld world;
    GFxValue arguments;
    arguments.GetOrCreateMember("invType").SetNumber(KYNInventoryComponent::kBrickBag);
    for (auto _ : state)
    {
        // The reply starts empty on each pass, so its whole tree is built again instead of being
        // overwritten in place.
        GFxValue reply;
        world.inventory->GetInventoryItems(arguments, reply);
        benchmark::DoNotOptimize(reply.GetMemberCount());
    }
}
BENCHMARK(BM_GetInventoryItemsForTheBrickBag)->Unit(benchmark::kMillisecond);

void BM_ArrayOf2000ObjectsWithSevenNumbers(benchmark::State& state)
{
    static const char* const names[] = {"a", "b", "c", "d", "e", "f", "g"};
    for (auto _ : state)
    {
        GFxValue array;
        array.SetArray();
        // One pass sets 2,000 × 7 = 14,000 numbers, creating every element and member on the way.
        for (uint32_t i = 0; i < kBricks; ++i)
        {
            GFxValue& element = array.GetOrCreateElement(i);
            for (const char* name : names)
            {
                element.GetOrCreateMember(name).SetNumber(i);
            }
        }
        benchmark::DoNotOptimize(array.GetSize());
    }
}
BENCHMARK(BM_ArrayOf2000ObjectsWithSevenNumbers)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    // Switched off before any world is built, so that log output does not distort the timings.
    GetKynLogger().Disable();
    // Each pair puts the measured benchmark before its reference. The names are plain strings that
    // must match the functions registered above, so renaming a function means changing it here
    // too.
    return KynBenchRatios::Main(
        argc, argv,
        {{"BM_CanPickupAgainstAFullBrickBag", "BM_CopyOfTheBrickBagMap"},
         {"BM_GetInventoryItemsForTheBrickBag", "BM_ArrayOf2000ObjectsWithSevenNumbers"}});
}
