/*
 * Checks how the inventory's copy of the bags is filled and read back: from configuration data in
 * two forms, from the replicated stream, and from the server's synchs. Some tests build a bare
 * component from the template table, which is enough for loading; others start a player, so that
 * messages, requests and services run as well. ReplicaWriter produces the stream that Unserialize
 * reads, with the worn items first and the transforms after them. Bags are numbered 0 to 11, and
 * several tests use 12 as the first number that is no bag.
 */
#include "InventoryWorld.h"

#include "kyngame/KYNObjectExistsMsg.h"
#include "kyngame/components/inventory/InventoryComponentCreators.h"

#include "gamemessages/BitStream.h"
#include "gamemessages/FindInventoryItem.h"
#include "gamemessages/GetConfigData.h"
#include "gamemessages/GetInvItemCount.h"
#include "gamemessages/GetInventoryItemInSlot.h"
#include "gamemessages/GetInventoryList.h"
#include "gamemessages/GetInventorySize.h"
#include "gamemessages/GetItemInfo.h"
#include "gamemessages/GetZIM.h"
#include "gamemessages/InventorySynch.h"
#include "gamemessages/SetInventorySize.h"
#include "gamemessages/SetPosition.h"
#include "kynresmgr2/ObjectComponentRegistry.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"

#include <gtest/gtest.h>

namespace
{
using Inventory = InventoryWorld;

// The replicated state as the server writes it.
struct ReplicaWriter
{
    // Written block by block by the chained calls below. The reader takes the blocks in the same
    // order, so the worn items, or Absent in their place, must come before a transform.
    BitStream stream;

    // The count is a parameter of its own and is not taken from the list, so that a test can
    // announce more entries than it writes. The entries are id, template and one further number.
    ReplicaWriter& Equipped(const std::vector<std::array<int64_t, 3>>& items, uint32_t count)
    {
        stream.Write(true);
        stream.Write(count);
        for (const auto& item : items)
        {
            // The table keeps all three numbers as int64_t; the casts settle the types handed to
            // Write, unsigned 64, signed 32 and unsigned 64 bits. Without them the template would
            // be written wider and the entries that follow would be read from the wrong place.
            stream.Write(static_cast<uint64_t>(item[0]));
            stream.Write(static_cast<int32_t>(item[1]));
            stream.Write(static_cast<uint64_t>(item[2]));
        }
        return *this;
    }
    // A single false stands for a block that is not there. This differs from a block with a count
    // of 0, which says that nothing is worn.
    ReplicaWriter& Absent()
    {
        stream.Write(false);
        return *this;
    }
    // Writes a block with one entry: the id and seven floats, x, y and z followed by the fixed
    // values 1, 0, 0, 0.
    ReplicaWriter& Transform(KYNOBJID id, float x, float y, float z)
    {
        stream.Write(true);
        stream.Write(uint32_t(1));
        stream.Write(id);
        for (float value : {x, y, z, 1.0f, 0.0f, 0.0f, 0.0f})
        {
            stream.Write(value);
        }
        return *this;
    }
};

// The order is compared as a whole, so inserting or moving a registration means changing this list
// too. Messages 830 and 841 are missing for other players, while 198 is there for both. The three
// services are offered by the local player and withdrawn when it is destroyed.
TEST_F(Inventory, RegistersItsMessagesInOrderAndTheLocalPlayersOnlyForTheLocalPlayer)
{
    const std::vector<int32_t> expected = {120, 288,  338,  229,  230,  287,  201,  560, 664, 263, 493,
                                           60,  196,  868,  194,  202,  203,  204,  215, 227, 707, 955,
                                           544, 1182, 1204, 1205, 1206, 1207, 1208, 926, 195, 265, 216,
                                           655, 639,  199,  817,  176,  1142, 1183, 830, 841, 198, 1113};
    EXPECT_EQ(KYNInventoryComponent::RegistrationOrder(), expected);
    RecordingInventory& local = StartPlayer(true);
    EXPECT_TRUE(local.IsMessageRegistered(830));
    EXPECT_TRUE(local.IsMessageRegistered(841));
    EXPECT_TRUE(local.IsMessageRegistered(1113));
    EXPECT_EQ(services.size(), 3u);
    DeleteAllObjects();
    EXPECT_EQ(withdrawn,
              (std::vector<std::string>{"GetInventoryItems", "HasZIMInInventory", "GetItemDetails"}));

    services.clear();
    RecordingInventory& other = StartPlayer(false);
    EXPECT_FALSE(other.IsMessageRegistered(830));
    EXPECT_FALSE(other.IsMessageRegistered(841));
    EXPECT_TRUE(other.IsMessageRegistered(198));
    EXPECT_TRUE(services.empty());
}

// Object 42 is worn but lies in no bag, so it is reached through the list of worn items; 40 and 41
// are reached through the bag.
TEST_F(Inventory, TheDestructorDeletesEveryItemAndEveryWornObjectAtPriorityOne)
{
    RecordingInventory& bag = StartPlayer(false);
    Synch(0, {Item(40, 1001), Item(41, 1003)});
    bag.Wear(u"hair", 42);
    DeleteAllObjects();
    RunFrame(0.01f);
    EXPECT_EQ(deleted, (std::vector<KYNOBJID>{40, 41, 42}));
}

// The flat form numbers the items in one run and names the bag in type: item 10 goes to bag 0,
// items 11 and 12 go to bag 2. Several tests extend this configuration from index 3 onwards, so
// adding an item here would collide with theirs.
KynNameValue FlatConfig()
{
    KynNameValue config;
    const struct
    {
        uint64_t id;
        int32_t zim, num, slot, type;
    } items[] = {{10, 1001, 1, 3, 0}, {11, 1000, 12, 0, 2}, {12, 1000, 5, 1, 2}};
    for (int32_t n = 0; n < 3; ++n)
    {
        const std::u16string at = u"inventory[" + UTF8ToWString(std::to_string(n)) + u"]";
        config.SetUInt64(at + u".ID", items[n].id);
        config.SetInt32(at + u".zim", items[n].zim);
        config.SetInt32(at + u".num", items[n].num);
        config.SetInt32(at + u".slot", items[n].slot);
        config.SetInt32(at + u".type", items[n].type);
    }
    return config;
}

TEST_F(Inventory, TheOlderConfigurationFormLoadsWhatTheFlatFormLoads)
{
    KynNameValue older;
    // The value V marks the older form, in which the first index is the bag and the second the
    // place in the list, so no type is needed.
    older.SetInt32(u"V", 1);
    older.SetUInt64(u"inventory[0][0].ID", 10);
    older.SetInt32(u"inventory[0][0].zim", 1001);
    older.SetInt32(u"inventory[0][0].num", 1);
    older.SetInt32(u"inventory[0][0].slot", 3);
    // Item 11 is given no slot in this form. The comparison below still expects what the flat form
    // says for it, which is slot 0.
    older.SetUInt64(u"inventory[2][0].ID", 11);
    older.SetInt32(u"inventory[2][0].zim", 1000);
    older.SetInt32(u"inventory[2][0].num", 12);
    older.SetUInt64(u"inventory[2][1].ID", 12);
    older.SetInt32(u"inventory[2][1].zim", 1000);
    older.SetInt32(u"inventory[2][1].num", 5);
    older.SetInt32(u"inventory[2][1].slot", 1);
    KYNInventoryComponent fromOlder(17, &table);
    KYNInventoryComponent fromFlat(17, &table);
    fromOlder.LoadConfigData(older);
    fromFlat.LoadConfigData(FlatConfig());
    // Guards the comparison: if both forms loaded nothing, the bags would be equal and the loop
    // would pass without checking an item.
    ASSERT_EQ(fromFlat.FindBag(2)->size(), 2u);
    for (int32_t bag : {0, 2})
    {
        ASSERT_EQ(fromOlder.FindBag(bag)->size(), fromFlat.FindBag(bag)->size()) << bag;
        for (const auto& [id, item] : *fromFlat.FindBag(bag))
        {
            const InventoryItem& same = fromOlder.FindBag(bag)->at(id);
            EXPECT_EQ(same.templateID, item.templateID);
            EXPECT_EQ(same.count, item.count);
            EXPECT_EQ(same.slot, item.slot);
        }
    }
    // The sword binds on equip; nothing is worn from the configuration.
    EXPECT_EQ(fromFlat.FindBag(0)->at(10).bindOnEquip, 1);
    EXPECT_TRUE(fromFlat.GetEquipped().empty());
}

// One configuration carries several odd values at once: a slot that is too large, an item for a
// bag that does not exist, a valid item behind it, and a group without a type. Loading still
// returns true.
TEST_F(Inventory, ConfigurationKeepsSixteenBitSlotsGroupsAndStopsAtTheFirstItemWithoutABag)
{
    KynNameValue config = FlatConfig();
    config.SetInt32(u"inventory[0].slot", 70000);
    config.SetUInt64(u"inventory[3].ID", 13);
    config.SetInt32(u"inventory[3].zim", 1002);
    config.SetInt32(u"inventory[3].type", 12);
    config.SetUInt64(u"inventory[4].ID", 14);
    config.SetInt32(u"inventory[4].type", 0);
    config.SetUInt32(u"inventoryBagSize[0]", 30u);
    config.SetString(u"inventoryGroups[0].id", "bricks");
    config.SetUInt32(u"inventoryGroups[0].type", 2u);
    config.SetString(u"inventoryGroups[0].templateIDs", "1 x 2");
    config.SetString(u"inventoryGroups[1].id", "lost");
    config.SetBool(u"inventory.notnew", true);
    KYNInventoryComponent inventory(17, &table);
    EXPECT_TRUE(inventory.LoadConfigData(config));
    // The slot keeps its low 16 bits: 70000 - 65536 = 4464.
    EXPECT_EQ(inventory.FindBag(0)->at(10).slot, 4464);
    // Item 14 is valid by itself, but it stands behind item 13, whose type 12 is no bag. Reading
    // ends there, so the position in the list matters.
    EXPECT_EQ(inventory.FindBag(0)->count(14), 0u);
    EXPECT_EQ(inventory.GetCapacity(0), 30);
    // The group has no name and gets the default one. In "1 x 2" the part that is no number is
    // passed over and both numbers are kept.
    const InventoryGroup& group = inventory.GetGroups().at(2).at("bricks");
    EXPECT_EQ(group.name, u"Unnamed Group");
    EXPECT_EQ(group.templateIDs, (std::set<int32_t>{1, 2}));
    // The group "lost" has an id but no type and does not end up beside "bricks".
    EXPECT_EQ(inventory.GetGroups().at(2).size(), 1u);
    EXPECT_FALSE(inventory.IsNewInventory());
}

// An id that already belongs to a live object is logged and left out, but reading goes on: item
// 12, which comes after it, is loaded. This is unlike an item with an invalid bag, which ends the
// list.
TEST_F(Inventory, ConfigurationSkipsAnItemWhoseObjectAlreadyExists)
{
    Enter(11, "brick");
    KYNInventoryComponent inventory(17, &table);
    inventory.LoadConfigData(FlatConfig());
    EXPECT_EQ(inventory.FindBag(2)->count(11), 0u);
    EXPECT_EQ(inventory.FindBag(2)->count(12), 1u);
    EXPECT_TRUE(
        Logged(u"Unserializing Item for the first time but it already exists when it shouldn't (ID 11)", 4));
}

TEST_F(Inventory, GetConfigDataWritesSizesOffTheDefaultGroupsAndOnlyForTheServerTheItems)
{
    KynNameValue config = FlatConfig();
    config.SetUInt32(u"inventoryBagSize[0]", 2000u);
    config.SetUInt32(u"inventoryBagSize[2]", 2000u);
    config.SetString(u"inventoryGroups[0].id", "g");
    config.SetUInt32(u"inventoryGroups[0].type", 0u);
    config.SetString(u"inventoryGroups[0].templateIDs", "9 3");
    config.SetUInt64(u"inventory[3].ID", 20);
    config.SetInt32(u"inventory[3].zim", 1003);
    config.SetInt32(u"inventory[3].type", 4);
    config.SetUInt64(u"inventory[4].ID", 21);
    config.SetInt32(u"inventory[4].zim", 1003);
    config.SetInt32(u"inventory[4].type", 11);
    StartPlayer(false, config);

    auto client = Ask<GetConfigData>([](GetConfigData& get) { get.type = ConfigDataType::CLIENT; });
    // Both bags were given 2000. It is written for bag 0, where it is off the default, and left
    // out for bag 2, where it is the default.
    EXPECT_EQ(client->msg.configData.GetInt32(u"inventoryBagSize[0]"), 2000);
    EXPECT_FALSE(client->msg.configData.HasKey(u"inventoryBagSize[2]"));
    // The ids come back in ascending order, "9 3" as "3 9", because the group keeps them in a set.
    EXPECT_EQ(client->msg.configData.GetString(u"inventoryGroups[0].templateIDs"), "3 9");
    EXPECT_EQ(client->msg.configData.GetWString(u"inventoryGroups[0].name"), u"Unnamed Group");
    EXPECT_FALSE(client->msg.configData.HasKey(u"inventory[0].ID"));
    EXPECT_FALSE(client->msg.configData.HasKey(u"inventory.notnew"));

    auto server = Ask<GetConfigData>([](GetConfigData& get) { get.type = ConfigDataType::SERVER; });
    std::set<uint64_t> ids;
    // Counts up until an index is missing, so a gap in the numbering would cut the set short and
    // fail the test. Items 20 and 21, in bags 4 and 11, were loaded but are not among those
    // written.
    for (int32_t n = 0;
         server->msg.configData.HasKey(u"inventory[" + UTF8ToWString(std::to_string(n)) + u"].ID"); ++n)
    {
        ids.insert(
            server->msg.configData.GetUInt64(u"inventory[" + UTF8ToWString(std::to_string(n)) + u"].ID"));
    }
    EXPECT_EQ(ids, (std::set<uint64_t>{10, 11, 12}));
    EXPECT_EQ(server->msg.configData.GetUInt32(u"inventory[1].type"), 2u);
    EXPECT_FALSE(server->msg.configData.GetBool(u"inventory[0].equip"));
    // HasKey is asked as well as GetBool: the key must be written with the value false, and
    // reading the value alone would not tell that from a key left out.
    EXPECT_TRUE(server->msg.configData.HasKey(u"inventory.notnew"));
    EXPECT_FALSE(server->msg.configData.GetBool(u"inventory.notnew"));
}

// Items 50 and 51 are worn before each case. The list received is the complete state, so 51 comes
// off merely because it is not mentioned, and an empty list takes off both. A missing block or one
// that cannot be read to its end changes nothing; in the last case even 52, whose entry is whole,
// is not put on.
TEST_F(Inventory, TheEquippedListIsCompleteAndOnlyAWholeBlockChangesWhatIsWorn)
{
    const struct
    {
        const char* name;
        std::function<void(ReplicaWriter&)> write;
        std::vector<std::string> calls;
    } cases[] = {
        {"one item no longer listed",
         [](ReplicaWriter& w) {
             w.Equipped({{50, 1001, 0}, {52, 1005, 7}}, 2);
         },
         {"unequip 51 -1", "equip 52 1005 7"}},
        {"an empty list", [](ReplicaWriter& w) { w.Equipped({}, 0); }, {"unequip 50 -1", "unequip 51 -1"}},
        {"no block", [](ReplicaWriter& w) { w.Absent(); }, {}},
        {"a count the stream cannot hold",
         [](ReplicaWriter& w) {
             w.Equipped({{50, 1001, 0}, {52, 1005, 7}}, 0xFFFFFFFFu);
         },
         {}},
        {"a block cut inside an entry",
         [](ReplicaWriter& w)
         {
             w.Equipped({{52, 1005, 7}}, 2);
             w.stream.Write(uint64_t(53));
         },
         {}},
    };
    for (const auto& c : cases)
    {
        RecordingInventory inventory(17, &table);
        inventory.Wear(u"special_r", 50);
        inventory.Wear(u"hair", 51);
        ReplicaWriter writer;
        c.write(writer);
        inventory.Unserialize(writer.stream, false);
        // Both lists are sorted in the same way before they are compared, so the test checks which
        // calls were made and leaves their order open.
        std::sort(inventory.calls.begin(), inventory.calls.end(), std::greater<>());
        auto expected = c.calls;
        std::sort(expected.begin(), expected.end(), std::greater<>());
        EXPECT_EQ(inventory.calls, expected) << c.name;
    }
}

TEST_F(Inventory, ReplicatedTransformsMoveTheItemsInTheBagsOnly)
{
    StartPlayer(false);
    Synch(0, {Item(40, 1001)});
    static const SetPosition position;
    Enter(40, "sword", {&position});
    ReplicaWriter writer;
    // Absent fills the place of the worn items, so the transform is found where the reader expects
    // it and nothing worn is changed.
    writer.Absent().Transform(40, 1.0f, 2.0f, 3.0f);
    inventory->Unserialize(writer.stream, false);
    const InventoryItem& sword = inventory->FindBag(0)->at(40);
    // Index 1 is y, the 2.0 written above. The position is stored with the item and also passed on
    // to its object, as the event shows, but hasEquipTransform stays 0.
    EXPECT_EQ(sword.equipPosition[1], 2.0f);
    EXPECT_EQ(sword.hasEquipTransform, 0);
    EXPECT_EQ(events.back(), "sword:got5");

    ReplicaWriter unknown;
    unknown.Absent().Transform(99, 1.0f, 2.0f, 3.0f);
    // Cleared so that the event of item 40 does not hide the result for 99, an id that lies in no
    // bag and must cause no message.
    events.clear();
    inventory->Unserialize(unknown.stream, false);
    EXPECT_TRUE(events.empty());
}

// Picks out the synch requests, since starting a player may send other messages as well.
std::vector<std::string> SynchRequests(const std::vector<std::string>& toServer)
{
    std::vector<std::string> requests;
    for (const std::string& line : toServer)
    {
        if (line.rfind("RequestInventorySynch", 0) == 0)
        {
            requests.push_back(line);
        }
    }
    return requests;
}

TEST_F(Inventory, TheLocalPlayerAsksForEveryBagOnceInTheWorldAndOthersNever)
{
    StartPlayer(true);
    EXPECT_EQ(SynchRequests(toServer).size(), 12u);
    EXPECT_EQ(Lines("SetBackpackSize"), (std::vector<std::string>{"SetBackpackSize{size=20}"}));
    for (int32_t bag = 0; bag < 12; ++bag)
    {
        EXPECT_EQ(inventory->GetSynchState(bag), KYNInventoryComponent::kRequested);
    }
    DeleteAllObjects();
    // The lines of the local player are dropped here; the second half expects none for the other
    // player.
    toServer.clear();
    uiLines.clear();
    StartPlayer(false);
    EXPECT_TRUE(SynchRequests(toServer).empty());
    EXPECT_TRUE(uiLines.empty());
}

// Two items arrive and one object is loaded: of the two templates, 12 is the one kept alive. The
// second synch is empty and leaves the bag empty, so a synch replaces the contents and does not
// add to them.
TEST_F(Inventory, ASynchReplacesTheBagAndLoadsKeepAliveObjects)
{
    StartPlayer(false);
    Synch(0, {Item(40, 1001), Item(41, 12)});
    EXPECT_EQ(inventory->GetSynchState(0), KYNInventoryComponent::kSynched);
    EXPECT_EQ(resources.Count(ResMgrLoadObjectMsg::kID), 1u);
    Synch(0, {});
    EXPECT_TRUE(inventory->FindBag(0)->empty());
}

// Tries the number just past the last bag, a negative one and one far outside. Each is logged and
// the item is stored nowhere; FindItem answers with id 0 for an item it does not find.
TEST_F(Inventory, ASynchOfABagThereIsNoneOfIsIgnored)
{
    StartPlayer(false);
    for (int32_t bag : {12, -1, 1000})
    {
        KynLogCapture::Get().Clear();
        Synch(bag, {Item(40, 1001)});
        EXPECT_TRUE(Logged(u"Inventory synch for bag " + UTF8ToWString(std::to_string(bag)), 3)) << bag;
        EXPECT_EQ(inventory->FindItem(40).id, 0u) << bag;
    }
}

// Bags 0 and 2 are filled by a synch, so asking for the list sends requests for the other 12 - 2 =
// 10. toServer is not cleared in between, so the same total after the second question means that
// nothing was requested again.
TEST_F(Inventory, TheListOfAllBagsIsTheirUnionSynchronisedOnlyWhenEveryBagIs)
{
    StartPlayer(false);
    Synch(0, {Item(40, 1001)});
    Synch(2, {Item(41, 1000, 3)});
    auto all = Ask<GetInventoryList>();
    EXPECT_FALSE(all->msg.bSynched);
    EXPECT_EQ(all->msg.inventoryList.size(), 2u);
    // The ten bags never asked for are asked for now, once.
    EXPECT_EQ(SynchRequests(toServer).size(), 10u);
    Ask<GetInventoryList>();
    EXPECT_EQ(SynchRequests(toServer).size(), 10u);
    for (int32_t bag = 0; bag < 12; ++bag)
    {
        if (bag != 0 && bag != 2)
        {
            Synch(bag, {});
        }
    }
    auto synched = Ask<GetInventoryList>();
    EXPECT_TRUE(synched->msg.bSynched);

    // For a single bag the flag speaks of that bag alone, and the list holds its items.
    auto one = Ask<GetInventoryList>([](GetInventoryList& list) { list.inventoryType = 2; });
    EXPECT_TRUE(one->msg.bSynched);
    EXPECT_EQ(one->msg.inventoryList.count(41), 1u);
}

TEST_F(Inventory, QueriesAnswerFromTheCopy)
{
    StartPlayer(false);
    Synch(0, {Item(40, 1001, 1, 4), Item(42, 1003, 3, 1)});
    Synch(2, {Item(41, 1000, 15, 1), Item(43, 1000, 5, 2)});

    auto size = Ask<GetInventorySize>([](GetInventorySize& get) { get.inventoryType = 9; });
    EXPECT_EQ(size->msg.size, 2000u);
    EXPECT_FALSE(To<SetInventorySize>(
        [](SetInventorySize& set)
        {
            set.inventoryType = 12;
            set.size = 5;
        }));
    EXPECT_TRUE(To<SetInventorySize>(
        [](SetInventorySize& set)
        {
            set.inventoryType = 2;
            set.size = 0x10005;
        }));
    // The size keeps its low 16 bits, so 0x10005 becomes 5. The refused call for bag 12 above has
    // no such effect.
    EXPECT_EQ(inventory->GetCapacity(2), 5);

    // Counting by template adds up the stacks in bag 2, 15 + 5 = 20. Counting by id gives the size
    // of that one stack.
    auto byTemplate = Ask<GetInvItemCount>([](GetInvItemCount& count) { count.iObjTemplate = 1000; });
    EXPECT_EQ(byTemplate->msg.itemCount, 20u);
    auto byID = Ask<GetInvItemCount>(
        [](GetInvItemCount& count)
        {
            count.iObjID = 42;
            count.eInvType = 0;
        });
    EXPECT_EQ(byID->msg.itemCount, 3u);

    // Bag number 12 searches all the bags and finds 43 in bag 2. The same id asked for in bag 0 is
    // not found, and the message comes back unhandled.
    auto found = Ask<FindInventoryItem>(
        [](FindInventoryItem& find)
        {
            find.invType = 12;
            find.itemID = 43;
        });
    EXPECT_TRUE(found->handled);
    EXPECT_EQ(found->msg.item.count, 5u);
    EXPECT_FALSE(To<FindInventoryItem>(
        [](FindInventoryItem& find)
        {
            find.invType = 0;
            find.itemID = 43;
        }));

    auto inSlot = Ask<GetInventoryItemInSlot>(
        [](GetInventoryItemInSlot& get)
        {
            get.inventoryType = 0;
            get.slot = 1;
        });
    // Slot 1 is taken in both bags, by 42 in bag 0 and by 41 in bag 2, so the answer also shows
    // that the bag is respected.
    EXPECT_EQ(inSlot->msg.itemID, 42u);

    auto info = Ask<GetItemInfo>([](GetItemInfo& get) { get.itemZIM = 1002; });
    EXPECT_TRUE(info->msg.outIsUnique);
    EXPECT_EQ(info->msg.outItemType, 3);
    auto unknown = Ask<GetItemInfo>([](GetItemInfo& get) { get.itemZIM = 77; });
    // Template 77 is not in the table, and the stack size is then the largest 32-bit value.
    EXPECT_EQ(unknown->msg.outStackSize, 0xFFFFFFFFu);
}

// Calls the registered creator directly, as the loader would, with an object, a load request and
// the component id 44. The cast shows that an inventory was made, and the id must arrive from the
// context unchanged.
TEST_F(Inventory, TheObjectLoaderMakesTheInventoryOfType17)
{
    ObjectComponentRegistry registry;
    InventoryComponentCreators::Register(registry, &table);
    const auto* creators = registry.Find(17);
    // An unregistered type gives a null pointer, which the next use of creators would dereference,
    // so the test stops here.
    ASSERT_NE(creators, nullptr);
    auto object = Make(301);
    ResMgrLoadObjectMsg request;
    const ObjectComponentRegistry::Context context{*object, request, 44};
    std::unique_ptr<KYNComponent> made = creators->front()(context);
    ASSERT_NE(dynamic_cast<KYNInventoryComponent*>(made.get()), nullptr);
    EXPECT_EQ(made->GetComponentID(), 44);
}
} // namespace
