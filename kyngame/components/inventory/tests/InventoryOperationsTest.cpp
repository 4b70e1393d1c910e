/*
 * Drives one player's inventory through game messages and checks what comes out: the contents of
 * the bags, the lines sent to the user interface, the messages sent to the server, the log and the
 * deleted objects. A test starts a player, usually fills bags with Synch as the server would, then
 * acts with To, or with Ask where the answer carried back in the message matters. The recorded
 * lines are shared by the whole test, so they are cleared after the setup wherever a check counts
 * them or takes the first one. Tests that start a new player for each case delete all objects at
 * the end of the loop body, so that the next case begins with its own bags.
 */
#include "InventoryWorld.h"

#include "gamemessages/AddItemToInventoryClientSync.h"
#include "gamemessages/CanPickup.h"
#include "gamemessages/ClientEquipModeWasChanged.h"
#include "gamemessages/EquipInventory.h"
#include "gamemessages/GetEquippedItemType.h"
#include "gamemessages/IsItemEquippable.h"
#include "gamemessages/MissionNeedsZIM.h"
#include "gamemessages/MoveInventoryBatch.h"
#include "gamemessages/MoveItemInInventory.h"
#include "gamemessages/PickupItem.h"
#include "gamemessages/RemoveItemFromInventory.h"
#include "gamemessages/RequestUseItemOn.h"
#include "gamemessages/ServerPickup.h"
#include "gamemessages/SetInventoryFilter.h"
#include "gamemessages/SetInventorySize.h"
#include "gamemessages/UnEquipInventory.h"
#include "gamemessages/UpdateInventoryGroup.h"
#include "gamemessages/UpdateInventoryGroupContents.h"
#include "kynlevel/LevelGetCurrentZoneIDMsg.h"

#include <gtest/gtest.h>

namespace
{
using InventoryOperations = InventoryWorld;

// The ids of the items the lines show, in order.
std::vector<std::string> ShownIDs(const std::vector<std::string>& lines)
{
    std::vector<std::string> ids;
    for (const std::string& line : lines)
    {
        const size_t at = line.find("id=\"");
        // Skips the four characters of id=" to reach the value, then cuts at the closing quote. A
        // line without an id gives an empty string instead of being dropped, so the result keeps
        // one entry for each line and an unexpected line shows up in the comparison.
        ids.push_back(at == std::string::npos ? "" : line.substr(at + 4, line.find('"', at + 4) - at - 4));
    }
    return ids;
}

// Items are written as id, template, count and slot, so 40 begins in slot 0 and 41 in slot 1.
// Moving 40 to the free slot 5 shows one line. Moving it on to slot 1, where 41 lies, sends 41
// back to slot 5, the place 40 came from, and shows 41 before 40.
TEST_F(InventoryOperations, AMoveOntoAFreeSlotMovesOneItemAndOntoATakenOneSwapsThemOccupantShownFirst)
{
    StartPlayer(false);
    Synch(0, {Item(40, 1001, 1, 0), Item(41, 1003, 2, 1)});
    // The synch may have left lines of its own; clearing them makes the list below hold what the
    // move alone caused.
    uiLines.clear();
    To<MoveItemInInventory>(
        [](MoveItemInInventory& move)
        {
            move.iObjID = 40;
            move.slot = 5;
        });
    EXPECT_EQ(inventory->FindBag(0)->at(40).slot, 5);
    EXPECT_EQ(ShownIDs(Lines("UpdateBackpackItem")), (std::vector<std::string>{"40"}));
    const std::string line = Lines("UpdateBackpackItem").front();
    EXPECT_EQ(line.find("starting_point"), std::string::npos);
    EXPECT_EQ(line.find("noAnimation"), std::string::npos);

    uiLines.clear();
    To<MoveItemInInventory>(
        [](MoveItemInInventory& move)
        {
            move.iObjID = 40;
            move.slot = 1;
        });
    EXPECT_EQ(inventory->FindBag(0)->at(40).slot, 1);
    EXPECT_EQ(inventory->FindBag(0)->at(41).slot, 5);
    EXPECT_EQ(ShownIDs(Lines("UpdateBackpackItem")), (std::vector<std::string>{"41", "40"}));

    // An id that no bag holds must end in a log line. The log is emptied first, so a message from
    // the two moves above cannot satisfy the check.
    KynLogCapture::Get().Clear();
    To<MoveItemInInventory>(
        [](MoveItemInInventory& move)
        {
            move.iObjID = 99;
            move.slot = 1;
        });
    EXPECT_TRUE(Logged(u"Inventory move failure for  on item 99", 4));
}

// The filter leaves 40 (slot 3) and 41 (slot 7) in view, while 42 in slot 4 has another template.
// Place 9 is past the end of a view of two, so 40 goes behind the last shown item, to slot 7 + 1 =
// 8. Place 0 is then 41 in slot 7: 40 takes slot 7 and 41 ends in slot 8. Had 42 been counted,
// place 0 would have meant slot 4.
TEST_F(InventoryOperations, OnAFilteredViewAMoveCountsPlacesAndAPlacePastTheEndFollowsTheLastItem)
{
    StartPlayer(false);
    Synch(2, {Item(40, 1000, 1, 3), Item(41, 1000, 1, 7), Item(42, 1003, 1, 4)});
    // The three messages build on one another through the id "red": the group is added, template
    // 1000 is put into it, and the filter then names it. The filter comes last so that it finds a
    // group with contents.
    To<UpdateInventoryGroup>(
        [](UpdateInventoryGroup& group)
        {
            group.action = "ADD";
            group.inventoryType = 2;
            group.groupID = "red";
        });
    To<UpdateInventoryGroupContents>(
        [](UpdateInventoryGroupContents& contents)
        {
            contents.action = "ADD";
            contents.inventoryType = 2;
            contents.groupID = "red";
            contents.templateID = 1000;
        });
    To<SetInventoryFilter>(
        [](SetInventoryFilter& filter)
        {
            filter.inventoryType = 2;
            filter.filterType = "GROUP";
            filter.filterData = "red";
        });
    uiLines.clear();
    To<MoveItemInInventory>(
        [](MoveItemInInventory& move)
        {
            move.iObjID = 40;
            move.slot = 9;
            move.inventoryType = 2;
        });
    EXPECT_EQ(inventory->FindBag(2)->at(40).slot, 8);
    // The whole bag goes again, in the view's order.
    EXPECT_EQ(Lines("UpdateBrikBagItems").size(), 1u);
    // The brace belongs to the search text: without it the singular name would also be the
    // beginning of UpdateBrikBagItems, which is expected once.
    EXPECT_TRUE(Lines("UpdateBrikBagItem{").empty());
    To<MoveItemInInventory>(
        [](MoveItemInInventory& move)
        {
            move.iObjID = 40;
            move.slot = 0;
            move.inventoryType = 2;
        });
    EXPECT_EQ(inventory->FindBag(2)->at(40).slot, 7);
    EXPECT_EQ(inventory->FindBag(2)->at(41).slot, 8);
}

TEST_F(InventoryOperations, ABatchTakesWhatThereIsWhenPartialAndNothingOtherwise)
{
    // The bag holds 20 + 5 = 25 of the template. Asking for 30 moves 25 when a partial move is
    // allowed and none when it is not; asking for 12 can be met in full and leaves 13. The count
    // in the message is overwritten with what was moved, so a refused batch reports 0.
    const struct
    {
        bool partial;
        uint32_t count;
        bool success;
        uint32_t moved;
        uint32_t left;
    } cases[] = {{true, 30, true, 25, 0}, {false, 30, false, 0, 25}, {false, 12, true, 12, 13}};
    for (const auto& c : cases)
    {
        StartPlayer(false);
        Synch(2, {Item(40, 1000, 20, 0), Item(41, 1000, 5, 1)});
        auto batch = Ask<MoveInventoryBatch>(
            [&c](MoveInventoryBatch& move)
            {
                move.count = c.count;
                move.moveZIM = 1000;
                move.srcBag = 2;
                move.dstBag = 9;
                move.bAllowPartial = c.partial;
            });
        EXPECT_EQ(batch->msg.bOutSuccess, c.success) << c.count;
        EXPECT_EQ(batch->msg.count, c.moved) << c.count;
        EXPECT_EQ(inventory->CountItems(2, 0, 1000, 0), c.left) << c.count;
        // The destination fills from the server's adds.
        EXPECT_TRUE(inventory->FindBag(9)->empty());
        // The next case starts a player again and must not meet the bags this one has changed.
        DeleteAllObjects();
    }
}

// A batch starts with the item it names, then takes the first items of the kind; the item named is taken
// only once, and an emptied item goes unless it is worn.
TEST_F(InventoryOperations, ABatchStartsWithTheItemItNames)
{
    // Traced for the last case, 27 starting with 42: the named item gives its 3, then 40 gives 20,
    // and the missing 4 come from 41, which keeps 1. Item 42 is not visited a second time when the
    // walk through the bag reaches it. A start of 0 names no item, so 10 are simply taken from 40.
    const struct
    {
        KYNOBJID start;
        uint32_t count;
        uint32_t left40;
        uint32_t left41;
        uint32_t left42;
        std::vector<KYNOBJID> deleted;
    } cases[] = {
        {0, 10, 10, 5, 3, {}},
        {41, 10, 15, 0, 3, {41}},
        {41, 4, 20, 1, 3, {}},
        {42, 27, 0, 1, 0, {42, 40}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.start) + " x" + std::to_string(c.count));
        StartPlayer(false);
        Synch(2, {Item(40, 1000, 20, 0), Item(41, 1000, 5, 1), Item(42, 1000, 3, 2)});
        // The last case's player took its items' objects with it.
        RunFrame(0.01f);
        // Cleared after the frame has run, so the list compared below holds this case's deletions
        // and none of the objects that went with the previous player.
        deleted.clear();
        auto batch = Ask<MoveInventoryBatch>(
            [&c](MoveInventoryBatch& move)
            {
                move.count = c.count;
                move.moveZIM = 1000;
                move.srcBag = 2;
                move.dstBag = 9;
                move.startObjectID = c.start;
            });
        EXPECT_TRUE(batch->msg.bOutSuccess);
        EXPECT_EQ(batch->msg.count, c.count);
        // An emptied item is no longer in the bag, and at() would throw for it, so a missing id is
        // read as a count of 0.
        const auto left = [this](KYNOBJID id)
        { return inventory->FindBag(2)->count(id) != 0 ? inventory->FindBag(2)->at(id).count : 0u; };
        EXPECT_EQ(left(40), c.left40);
        EXPECT_EQ(left(41), c.left41);
        EXPECT_EQ(left(42), c.left42);
        RunFrame(0.01f);
        // The order is part of the check: in the last case 42 is emptied before 40, although 40
        // has the lower slot.
        EXPECT_EQ(deleted, c.deleted);
        DeleteAllObjects();
    }
}

// Template 1003 starts as 4 and 3 in bag 0 and 5 in bag 3. The steps build on one another: each
// expected count depends on the removals before it, so a step cannot be moved or dropped without
// reworking the numbers that follow.
TEST_F(InventoryOperations, RemovalsTakeByIDOrByTemplateAcrossBagsAndNeverMoreThanIsOwned)
{
    StartPlayer(false);
    Synch(0, {Item(40, 1003, 4, 0), Item(41, 1003, 3, 1), Item(42, 3188, 1, 2)});
    Synch(3, {Item(43, 1003, 5, 0)});
    const auto remove = [this](const std::function<void(RemoveItemFromInventory&)>& fill)
    { return Ask<RemoveItemFromInventory>(fill)->msg.bOutSuccess; };

    // With an id and a stack count of 0 the whole stack goes, here the 3 of item 41. That leaves 4
    // + 5 = 9 of the template.
    EXPECT_TRUE(remove(
        [](RemoveItemFromInventory& r)
        {
            r.iObjID = 41;
            r.iStackCount = 0;
            r.forceDeletion = true;
        }));
    EXPECT_EQ(inventory->FindItem(41).id, 0u);
    // Ten are asked for and nine are owned. The removal is refused as a whole: the count
    // afterwards is still 9, so no stack was touched before the shortage was found.
    EXPECT_FALSE(remove(
        [](RemoveItemFromInventory& r)
        {
            r.iObjTemplate = 1003;
            r.iStackCount = 10;
        }));
    // Bag number 12 lies one past the last bag and makes the count run over all the bags: 4 from
    // bag 0 and 5 from bag 3.
    EXPECT_EQ(inventory->CountItems(12, 0, 1003, 0), 9u);
    // Six are taken across two bags: 40 gives its 4 and disappears, 43 in bag 3 gives 2 and keeps
    // 3.
    EXPECT_TRUE(remove(
        [](RemoveItemFromInventory& r)
        {
            r.iObjTemplate = 1003;
            r.iStackCount = 6;
        }));
    EXPECT_EQ(inventory->FindItem(40).id, 0u);
    EXPECT_EQ(inventory->FindBag(3)->at(43).count, 3u);

    // Forced deletion by itself does not remove item 42. The call fails and the item stays in the
    // bag until the same request comes with bConfirmed set.
    EXPECT_FALSE(remove(
        [](RemoveItemFromInventory& r)
        {
            r.iObjID = 42;
            r.forceDeletion = true;
        }));
    EXPECT_EQ(inventory->FindBag(0)->count(42), 1u);
    EXPECT_TRUE(remove(
        [](RemoveItemFromInventory& r)
        {
            r.iObjID = 42;
            r.forceDeletion = true;
            r.bConfirmed = true;
        }));
    EXPECT_EQ(inventory->FindBag(0)->count(42), 0u);
    RunFrame(0.01f);
    // Item 43 is not in the list because it still has 3 left; the other three appear in the order
    // in which they were removed.
    EXPECT_EQ(deleted, (std::vector<KYNOBJID>{41, 40, 42}));
}

// Bricks leaving the brick bag count down the zone's brick statistic by what was removed; other bags do not.
TEST_F(InventoryOperations, RemovingBricksCountsThemOffTheZonesStatistic)
{
    StartPlayer(true);
    Synch(2, {Item(40, 1000, 5, 0), Item(41, 1000, 4, 1)});
    Synch(0, {Item(42, 1000, 6, 0)});
    // Collects the statValue part of the statistic messages and empties toServer, so a call
    // reports what was sent since the call before. Calling it twice for one removal would give an
    // empty second result.
    const auto statistics = [this]()
    {
        std::vector<std::string> found;
        for (const std::string& line : toServer)
        {
            // rfind with position 0 can match at the start of the line alone, which makes it a
            // test for a prefix.
            if (line.rfind("ModifyPlayerZoneStatistic", 0) == 0)
            {
                const size_t at = line.find("statValue=");
                found.push_back(line.substr(at, line.find(';', at) - at));
            }
        }
        toServer.clear();
        return found;
    };
    const auto remove = [this](int32_t bag, KYNOBJID id, int32_t templateID, uint32_t count)
    {
        return Ask<RemoveItemFromInventory>(
                   [=](RemoveItemFromInventory& r)
                   {
                       // An item is named either by its id, with template -1, or by its template,
                       // with id 0; the calls below use both forms.
                       r.eInvType = bag;
                       r.iObjID = id;
                       r.iObjTemplate = templateID;
                       r.iStackCount = count;
                       r.forceDeletion = true;
                   })
            ->msg.bOutSuccess;
    };
    // The result is thrown away on purpose: the call drains whatever starting the player and the
    // synchs have sent.
    statistics();
    // The 7 come from two stacks, 5 from item 40 and 2 from item 41, yet they are reported in one
    // message with -7. Item 41 keeps 2, which is the amount the next removal reports.
    EXPECT_TRUE(remove(2, 0, 1000, 7));
    EXPECT_EQ(statistics(), std::vector<std::string>{"statValue=-7"});
    // By id with no count: the whole stack, and the statistic falls by it.
    EXPECT_TRUE(remove(2, 41, -1, 0));
    EXPECT_EQ(statistics(), std::vector<std::string>{"statValue=-2"});
    EXPECT_TRUE(remove(0, 42, -1, 2));
    EXPECT_TRUE(statistics().empty());
}

// Item 40 is the one to be deleted and 41 is the other item the rows look at. Row 1 passes and row
// 2 does not, which decides the two combined rows: row 4 needs both and fails, row 9 needs one and
// passes. Rows with broken data, an unknown check or no entry at all allow the deletion, so a
// fault in the table never locks an item in these cases.
TEST_F(InventoryOperations, DeletionRestrictionsByCheckType)
{
    level.Answer<LevelGetCurrentZoneIDMsg>(
        [](LevelGetCurrentZoneIDMsg& zone)
        {
            zone.zoneID.mapID = 1200;
            return true;
        });
    StartPlayer(false);
    Synch(0, {Item(40, 1001), Item(41, 1003)});
    const struct
    {
        int32_t row;
        bool allowed;
        const char16_t* logged;
    } cases[] = {
        {1, true, nullptr},  // another item is an apple
        {2, false, nullptr}, // no other item is a brick
        {3, true, u"Row 3 in DeletionRestrictions table is self-recursive on row 3"},
        {4, false, nullptr}, // all of rows 1 and 2
        {9, true, nullptr},  // any of rows 1 and 2
        {5, true, nullptr},  // the zone is among the maps
        {6, true, nullptr},  // not restricted
        {7, true, u"no affected ZIMs assigned for row 7 in DeletionRestrictions table"},
        {8, true, u"Bad/invalid ids assigned to row 8 in DeletionRestrictions table"},
        {10, true, nullptr},  // an unknown check
        {404, true, nullptr}, // no such row
    };
    for (const auto& c : cases)
    {
        // Several cases expect a log line; emptying the log for each row keeps one row's message
        // from counting for another.
        KynLogCapture::Get().Clear();
        EXPECT_EQ(inventory->TestDeletionRestriction(40, c.row), c.allowed) << c.row;
        if (c.logged != nullptr)
        {
            EXPECT_TRUE(Logged(c.logged, 4)) << c.row;
        }
    }
}

// Row 5 depends on the zone. While nothing answers the zone question the deletion is allowed and a
// message is logged; once the level answers 1300, which is not among the row's maps, it is
// refused. The test above shows the same row passing for 1200. No bag is filled here, because this
// row does not look at the other items.
TEST_F(InventoryOperations, ADeletionByZoneIsAllowedWhenTheZoneIsUnknown)
{
    StartPlayer(false);
    EXPECT_TRUE(inventory->TestDeletionRestriction(40, 5));
    EXPECT_TRUE(Logged(u"Unable to retrieve zone ID for DeletionRestriction test", 4));
    level.Answer<LevelGetCurrentZoneIDMsg>(
        [](LevelGetCurrentZoneIDMsg& zone)
        {
            zone.zoneID.mapID = 1300;
            return true;
        });
    EXPECT_FALSE(inventory->TestDeletionRestriction(40, 5));
}

// Makes a reward as a pick-up would offer it. The value 7 in extra is a marker: finding it again
// in the results shows that the field is carried along when a reward is split over several slots.
ItemReward Reward(ZIM templateID, uint32_t count, int32_t bag = 0)
{
    ItemReward reward;
    reward.templateID = templateID;
    reward.count = count;
    reward.bag = bag;
    reward.extra = 7;
    return reward;
}

// Writes the rewards as one text, so that a single comparison covers the number of entries, their
// order and their fields, and a failure prints the whole list.
std::string Rewards(const std::vector<ItemReward>& rewards)
{
    std::string text;
    for (const ItemReward& r : rewards)
    {
        text += "[" + std::to_string(r.templateID) + " x" + std::to_string(r.count) + " bag " +
                std::to_string(r.bag) + " extra " + std::to_string(r.extra) + " id " +
                std::to_string(r.itemID) + " slot " + std::to_string(r.slot) + "]";
    }
    return text;
}

// Traced for 45 of template 1000 in a bag of two slots: item 40 is filled from 10 to 20, the free
// slot 0 takes a stack of 20, and 15 are left over and refused. The reward asks for bag 0, but the
// results say bag 2, so the template decides the bag here. One refused part is enough for the
// message to come back unhandled.
TEST_F(InventoryOperations, APickupCheckStacksFillsFreeSlotsAndRefusesTheRestOnCopies)
{
    StartPlayer(false);
    Synch(2, {Item(40, 1000, 10, 1)});
    To<SetInventorySize>(
        [](SetInventorySize& size)
        {
            size.inventoryType = 2;
            size.size = 2;
        });
    auto can = Ask<CanPickup>([](CanPickup& pickup) { pickup.items = {Reward(1000, 45)}; });
    EXPECT_FALSE(can->handled);
    EXPECT_EQ(Rewards(can->msg.outItemsCanAdd),
              "[1000 x10 bag 2 extra 7 id 40 slot 1][1000 x20 bag 2 extra 7 id 0 slot 0]");
    EXPECT_EQ(Rewards(can->msg.outItemsCannotAdd), "[1000 x15 bag 2 extra 7 id 0 slot -1]");
    // The check works out its answer without altering the real bag: item 40 is still alone there
    // and still counts 10.
    EXPECT_EQ(inventory->FindBag(2)->size(), 1u);
    EXPECT_EQ(inventory->FindBag(2)->at(40).count, 10u);

    // A larger backpack from the pick-up itself (key 4) makes room.
    auto roomy = Ask<CanPickup>(
        [](CanPickup& pickup)
        {
            pickup.items = {Reward(1003, 25)};
            pickup.invBagIncrease = {{4, 1}, {9, 100}};
        });
    EXPECT_TRUE(roomy->handled);
    // Template 1003 stacks to 10, so 25 become 10, 10 and 5 in the slots 0 to 2.
    EXPECT_EQ(Rewards(roomy->msg.outItemsCanAdd), "[1003 x10 bag 0 extra 7 id 0 slot 0][1003 x10 bag 0 extra "
                                                  "7 id 0 slot 1][1003 x5 bag 0 extra 7 id 0 slot 2]");
}

// The owned 1002 lies in bag 3 and the reward is meant for bag 0, so ownership is looked up across
// bags. The mission item 1004 is wanted by nobody and appears in neither list, which differs from
// being refused.
TEST_F(InventoryOperations, APickupCheckRefusesAnOwnedUniqueAndSkipsAMissionItemNobodyWants)
{
    StartPlayer(false);
    Synch(3, {Item(40, 1002)});
    auto owned = Ask<CanPickup>([](CanPickup& pickup) { pickup.items = {Reward(1002, 1), Reward(1004, 2)}; });
    EXPECT_EQ(Rewards(owned->msg.outItemsCannotAdd), "[1002 x1 bag 0 extra 7 id 0 slot -1]");
    EXPECT_TRUE(owned->msg.outItemsCanAdd.empty());
    EXPECT_TRUE(inventory->FindBag(0)->empty());

    // Template 1003 may be owned more than once, but this reward carries the id 40, which an item
    // in bag 3 already has. The id is what gets it refused.
    auto duplicate = Ask<CanPickup>(
        [](CanPickup& pickup)
        {
            ItemReward same = Reward(1003, 1, 3);
            same.itemID = 40;
            pickup.items = {same};
        });
    EXPECT_EQ(Rewards(duplicate->msg.outItemsCannotAdd), "[1003 x1 bag 3 extra 7 id 40 slot -1]");
}

TEST_F(InventoryOperations, AMissionItemIsCheckedOnceAMissionWantsIt)
{
    // A component on the player listens for MissionNeedsZIM. That is the difference from the test
    // before: the same reward of 1004 is now checked like an ordinary item and gets slot 0. The
    // prototype is static, so it outlives the callback that registers it.
    StartPlayer(false, KynNameValue(),
                [this](KYNGameObject& player)
                {
                    static const MissionNeedsZIM needs;
                    AddComponent(player, "missions").Listen(needs);
                });
    auto wanted = Ask<CanPickup>([](CanPickup& pickup) { pickup.items = {Reward(1004, 2)}; });
    EXPECT_TRUE(wanted->handled);
    EXPECT_EQ(Rewards(wanted->msg.outItemsCanAdd), "[1004 x2 bag 0 extra 7 id 0 slot 0]");
}

TEST_F(InventoryOperations, TheServersAddsStackOrRefuseAMismatchAndCountBricks)
{
    StartPlayer(true);
    toServer.clear();
    const auto add = [this](KYNOBJID id, ZIM templateID, uint32_t count, int32_t bag, int32_t slot)
    {
        To<AddItemToInventoryClientSync>(
            [=](AddItemToInventoryClientSync& sync)
            {
                sync.newObjID = id;
                sync.iObjTemplate = templateID;
                sync.itemCount = count;
                sync.invType = bag;
                sync.slotID = slot;
            });
    };
    // The first add creates the item with 3. The second has the same id and the same slot and
    // raises it to 5. The third names slot 5 for an item that lies in slot 4; it is logged as a
    // mismatch and the count stays at 5.
    add(40, 1000, 3, 2, 4);
    add(40, 1000, 2, 2, 4);
    EXPECT_EQ(inventory->FindBag(2)->at(40).count, 5u);
    add(40, 1000, 2, 2, 5);
    EXPECT_TRUE(Logged(u"Inventory might be out of sync with server", 3));
    EXPECT_EQ(inventory->FindBag(2)->at(40).count, 5u);
    // An id of 0 and a bag number that does not exist are both dropped. Neither leaves an item or
    // a statistic behind.
    add(0, 1000, 2, 2, 5);
    add(41, 1000, 2, 40, 5);
    EXPECT_EQ(inventory->FindItem(41).id, 0u);
    std::vector<std::string> statistics;
    for (const std::string& line : toServer)
    {
        if (line.rfind("ModifyPlayerZoneStatistic", 0) == 0)
        {
            statistics.push_back(line);
        }
    }
    // Two of the five adds were accepted, and those two account for the messages. The ASSERT stops
    // the test before statistics[0] is read from a list that might be empty.
    ASSERT_EQ(statistics.size(), 2u);
    EXPECT_NE(statistics[0].find("statName=BricksCollected; statValue=3"), std::string::npos)
        << statistics[0];
}

TEST_F(InventoryOperations, PickingUpAsksTheLootAndUsingAnItemOnAnotherObjectAsksTheServer)
{
    StartPlayer(false);
    static const ServerPickup pickup;
    Enter(70, "loot", {&pickup});
    // The request goes to the server on its own; the inventory answers it when it reaches the component.
    PickupItem item;
    item.lootObjectID = 70;
    // The message is handed straight to the component instead of going through To, because the
    // part under test is what the inventory does once the request has reached it.
    EXPECT_TRUE(inventory->iSendMessage(item));
    EXPECT_EQ(events.back(), "loot:got121");

    toServer.clear();
    // The bags are still empty here, so the choice of RequestUseItemOnTarget rests on the target
    // being another object, not on what item 40 is.
    To<RequestUseItemOn>(
        [](RequestUseItemOn& use)
        {
            use.itemToUse = 40;
            use.targetObject = 70;
        });
    ASSERT_EQ(toServer.size(), 1u);
    EXPECT_EQ(toServer[0].rfind("RequestUseItemOnTarget", 0), 0u);

    Synch(0, {Item(40, 1001), Item(41, 1003)});
    toServer.clear();
    // Without a target the kind of item decides: 41 is used as an ordinary item, while 40, of
    // template 1001, is equipment and is put on.
    To<RequestUseItemOn>([](RequestUseItemOn& use) { use.itemToUse = 41; });
    To<RequestUseItemOn>([](RequestUseItemOn& use) { use.itemToUse = 40; });
    ASSERT_EQ(toServer.size(), 2u);
    EXPECT_EQ(toServer[0].rfind("UseNonEquipmentItem", 0), 0u);
    EXPECT_EQ(toServer[1].rfind("EquipInventory", 0), 0u);
}

// Using equipment puts it on or takes it off; the request goes to the wearer's components and to the server.
// In client equip mode what has no equippable component is worn and taken off by the client alone: the
// request is marked local only and never reaches the server.
TEST_F(InventoryOperations, UsingEquipmentPutsItOnOrTakesItOffAndTheClientsOwnStaysLocal)
{
    static const EquipInventory equipPrototype;
    static const UnEquipInventory unequipPrototype;
    static const IsItemEquippable equippablePrototype;
    // Each row gives the starting state and the full text expected. Naming the player as target
    // counts as naming none. The item's own object outranks its template: 1003 is worn when its
    // object says equipment, and 1001 is merely used when its object says not. Template 1005 goes
    // to the server even in client mode.
    const struct
    {
        const char* name;
        bool clientMode;
        ZIM templateID;
        bool worn;
        KYNOBJID target;
        int object; // -1 no object, else its answer to IsItemEquippable
        std::string heard;
    } cases[] = {
        {"off, put on", false, 1001, false, 0, -1, "EquipInventory 40 flags 0 | EquipInventory server"},
        {"off, take off", false, 1001, true, 0, -1, "UnEquipInventory 40 flags 0 | UnEquipInventory server"},
        {"the owner as target", false, 1001, true, kPlayer, -1,
         "UnEquipInventory 40 flags 0 | UnEquipInventory server"},
        {"client, put on", true, 1001, false, 0, -1, "EquipInventory 40 flags 8000"},
        {"client, take off", true, 1001, true, 0, -1, "UnEquipInventory 40 flags 8000"},
        {"client, equippable template on", true, 1005, false, 0, -1,
         "EquipInventory 40 flags 0 | EquipInventory server"},
        {"client, equippable template off", true, 1005, true, 0, -1,
         "UnEquipInventory 40 flags 0 | UnEquipInventory server"},
        {"its object says equipment", false, 1003, false, 0, 1,
         "EquipInventory 40 flags 0 | EquipInventory server"},
        {"its object says not", false, 1001, false, 0, 0, "UseNonEquipmentItem server"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::string> heard;
        StartPlayer(false, KynNameValue(),
                    [this, &heard](KYNGameObject& player)
                    {
                        TestComponent& probe = AddComponent(player, "wearer");
                        probe.Listen(equipPrototype);
                        probe.Listen(unequipPrototype);
                        probe.onHandle = [&heard](TestComponent&, GameMessageBase& message)
                        {
                            const bool on = message.messageID == EquipInventory::kID;
                            char flags[16];
                            // Masks the flags down to the local-only bit, so the text reads 8000
                            // or 0 whatever else may be set.
                            std::snprintf(flags, sizeof(flags), "%x", message.flags & 0x8000u);
                            heard.push_back(
                                std::string(on ? "EquipInventory " : "UnEquipInventory ") +
                                std::to_string(on ? static_cast<EquipInventory&>(message).itemtoequip
                                                  : static_cast<UnEquipInventory&>(message).itemtounequip) +
                                " flags " + flags);
                            // The probe notes the message and reports it as not handled, so it
                            // watches without claiming the request.
                            return false;
                        };
                    });
        Synch(0, {Item(40, c.templateID)});
        if (c.object >= 0)
        {
            Enter(40, "item", {&equippablePrototype});
            components[40]->onHandle = [&c](TestComponent&, GameMessageBase& message)
            {
                static_cast<IsItemEquippable&>(message).check = c.object == 1;
                return true;
            };
        }
        if (c.worn)
        {
            inventory->Wear(u"special_r", 40);
        }
        if (c.clientMode)
        {
            To<ClientEquipModeWasChanged>([](ClientEquipModeWasChanged& mode) { mode.bEnabled = true; });
        }
        toServer.clear();
        To<RequestUseItemOn>(
            [&c](RequestUseItemOn& use)
            {
                use.itemToUse = 40;
                use.targetObject = c.target;
            });
        // The server's lines are appended after what the probe has heard. The joined text
        // therefore proves which messages were sent, but not which of the two sides got its
        // message first.
        for (const std::string& line : toServer)
        {
            heard.push_back(line.substr(0, line.find_first_of(" ({")) + " server");
        }
        std::string all;
        for (const std::string& line : heard)
        {
            all += (all.empty() ? "" : " | ") + line;
        }
        EXPECT_EQ(all, c.heard);
        // Has to happen inside the loop body: the probe holds a reference to heard, which ends
        // with this iteration.
        DeleteAllObjects();
    }
}

// The template worn at a location is the worn item's own answer; an empty location or an item that does not
// answer leaves the question as it was.
TEST_F(InventoryOperations, TheTemplateWornAtALocationComesFromTheWornItem)
{
    // Item 40 is worn and has an object that can answer; 41 is worn but no object was entered for
    // it; nothing is worn at the neck. The last two leave zimID at -1, the value the question
    // starts with.
    StartPlayer(false);
    // The item's object answers with its own template.
    Enter(Make(40, 0, 1002));
    inventory->Wear(u"hair", 40);
    inventory->Wear(u"legs", 41);
    const auto worn = [this](const char16_t* slot)
    { return Ask<GetEquippedItemType>([slot](GetEquippedItemType& type) { type.slot = slot; })->msg.zimID; };
    EXPECT_EQ(worn(u"hair"), 1002);
    EXPECT_EQ(worn(u"legs"), -1);
    EXPECT_EQ(worn(u"neck"), -1);
}
} // namespace
