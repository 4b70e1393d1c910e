/*
 * Runs the collection, gather and deliver tasks against a small world of collectibles and a player
 * with an inventory. The fixture answers the messages the tasks send and records them, so a test
 * checks both the task's own state and what it asked of the world. Progress reaches a task in two
 * ways: Update handles a local event and appends to a list, while Replay takes one value out of a
 * list per call. The last test puts the tasks into a mission and checks that starting, completing,
 * failing and clearing it reach them.
 */
#include "MissionTaskTestKit.h"

#include "gamemessages/AddNewItemToInventory.h"
#include "gamemessages/GetInvItemCount.h"
#include "gamemessages/GetPositionalID.h"
#include "gamemessages/SetCollectibleStatus.h"
#include "kyngame/GameDataReader.h"
#include "kyngame/KYNCollectionTask.h"
#include "kyngame/KYNDeliverTask.h"
#include "kyngame/KYNGatherTask.h"
#include "kyngame/KYNKillTask.h"
#include "kynui/UISendMessage.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

// The collectibles of the world: positional id and template by object id.
struct Collectible
{
    KYNOBJID id;
    ZIM templateID;
    float positionalID;
};
// 601 and 602 share template 30, 603 is the sole one of 31, and 604 has a template that no test
// row names, so it serves as the outsider.
const Collectible kCollectibles[] = {{601, 30, 17.0f}, {602, 30, 21.0f}, {603, 31, 25.0f}, {604, 40, 99.0f}};

// Builds the world before each test: one object per collectible, and the player with its
// inventory. The handlers capture the fixture and write into its lists, which a test clears when
// it wants to see the messages of one step alone.
class WorldTasksTest : public MissionTaskWorldTest
{
protected:
    WorldTasksTest()
    {
        for (const Collectible& collectible : kCollectibles)
        {
            auto object = Make(collectible.id, 0, collectible.templateID);
            TestComponent& component = AddComponent(*object, "collectible");
            GetPositionalID position;
            SetCollectibleStatus status;
            component.Listen(position);
            component.Listen(status);
            // The collectible is captured by value, so each handler keeps its own ids after the
            // loop has moved on.
            component.onHandle = [this, collectible](TestComponent&, GameMessageBase& message)
            {
                // The component listens to these two messages and no others, so whatever is not
                // the first can be cast to the second.
                if (message.messageID == GetPositionalID::kID)
                {
                    static_cast<GetPositionalID&>(message).PositionalID = collectible.positionalID;
                }
                else
                {
                    statuses.push_back(std::to_string(collectible.id) +
                                       (static_cast<SetCollectibleStatus&>(message).bHasBeenCollected
                                            ? " collected"
                                            : " not collected"));
                }
                return true;
            };
            // The object is handed over here, so its component has to be fully set up before.
            Enter(std::move(object));
        }
        auto player = Make(kPlayer);
        TestComponent& inventory = AddComponent(*player, "inventory");
        GetInvItemCount count;
        AddNewItemToInventory add;
        inventory.Listen(count);
        inventory.Listen(add);
        inventory.onHandle = [this](TestComponent&, GameMessageBase& message)
        {
            if (message.messageID == GetInvItemCount::kID)
            {
                auto& query = static_cast<GetInvItemCount&>(message);
                countsAsked.push_back(query.iObjTemplate);
                EXPECT_EQ(query.eInvType, 12);
                // A template missing from the map is inserted with 0, so a test lists just the
                // items the player holds.
                query.itemCount = held[query.iObjTemplate];
            }
            else
            {
                auto& item = static_cast<AddNewItemToInventory&>(message);
                // The fields are flattened into one row of integers, so that a test can compare a
                // whole grant at once; the flying loot flag becomes 1 or 0.
                added.push_back({item.iObjTemplate, item.lootType, item.eLootTypeSource,
                                 static_cast<int64_t>(item.iLootTypeSourceID), item.invType,
                                 static_cast<int32_t>(item.itemCount), item.showFlyingLoot ? 1 : 0});
            }
            return true;
        };
        Enter(std::move(player));
        ui.onMessage = [this](BaseMessage& message)
        {
            // The id is checked before the cast because other messages may pass through the same
            // hook.
            if (message.msgID == UISendMessage::kID)
            {
                tooltips.push_back(static_cast<UISendMessage&>(message));
            }
        };
    }

    std::vector<std::string> statuses;
    // Items in the inventory by template; set it before the task starts, since the start is when
    // they are counted.
    std::map<ZIM, uint32_t> held;
    // Templates in the order they were asked for, repeats included.
    std::vector<ZIM> countsAsked;
    std::vector<std::vector<int64_t>> added;
    std::vector<UISendMessage> tooltips;
};

// Collected ids form a set, so replaying 17 twice counts once and three values give a progress of
// 2. Both the target and the templates in the target group belong to the task.
TEST_F(WorldTasksTest, CollectionCountsDistinctPositionalIds)
{
    const TMapTableColumns row =
        MissionTaskRow({{u"target", 30}, {u"targetGroup", u"31"}, {u"targetValue", 3}});
    CollectionTask task(Owner(), &row);
    MissionTaskValues updates{17.0f, 17.0f, 21.0f};
    for (int i = 0; i < 3; ++i)
    {
        // Each call takes the next value, and 2 of 3 ids are not enough to complete.
        EXPECT_FALSE(task.Replay(updates));
    }
    EXPECT_EQ(task.GetCollected(), (std::set<float>{17.0f, 21.0f}));
    EXPECT_FALSE(task.IsComplete());
    MissionTaskValues written;
    task.WriteProgress(written);
    // The stored form is the count followed by the ids in ascending order.
    EXPECT_EQ(Values(written), (std::vector<float>{2.0f, 17.0f, 21.0f}));
    MissionTaskUIData data;
    task.GetUIData(data);
    EXPECT_FLOAT_EQ(data.fraction, 2.0f / 3.0f);
    EXPECT_EQ(data.numDone, 2);
    EXPECT_EQ(data.numTotal, 3);
    EXPECT_EQ(data.taskType, 3);

    // The event form: a collectible of the set not yet counted.
    const struct
    {
        KYNOBJID object;
        float positionalID;
        bool answer;
    } events[] = {{601, 17.0f, false}, {604, 99.0f, false}, {603, 25.0f, true}, {602, 30.0f, false}};
    // 601 is counted already, 604 is of a foreign template, and 603 brings the third id.
    MissionTaskValues appended;
    for (const auto& event : events)
    {
        EXPECT_EQ(task.Update(kPlayer, u"collectible", event.positionalID, 0, event.object, appended, u""),
                  event.answer)
            << event.object;
    }
    // Complete after the third, so the last counts no more.
    EXPECT_EQ(Values(appended), std::vector<float>{25.0f});
    EXPECT_TRUE(task.IsComplete());
}

TEST_F(WorldTasksTest, CollectionReadsItsCountThenAsManyIdsAsThereAre)
{
    const TMapTableColumns row = MissionTaskRow({{u"target", 30}, {u"targetValue", 3}});
    CollectionTask task(Owner(), &row);
    MissionTaskValues values{3.0f, 5.0f};
    // The count promises 3 ids but the list ends after one: reading stops there, keeps the 5 and
    // leaves nothing behind.
    task.ReadProgress(values);
    EXPECT_EQ(task.GetCollected(), std::set<float>{5.0f});
    EXPECT_TRUE(values.empty());
    MissionTaskValues none;
    // An empty list leaves the ids read before as they were.
    task.ReadProgress(none);
    EXPECT_EQ(task.GetCollected().size(), 1u);
}

TEST_F(WorldTasksTest, CollectionUsesTheCollectiblesOfItsTemplatesItHasNotCounted)
{
    const TMapTableColumns row = MissionTaskRow({{u"target", 30}, {u"targetValue", 1}});
    CollectionTask task(Owner(), &row);
    // Used, as its template is the target and its positional id 17 has not been counted.
    EXPECT_TRUE(task.MissionUsesObject(601));
    // Outside the set, even though never counted.
    EXPECT_FALSE(task.MissionUsesObject(604));
    // No object has this id, and the answer is a plain no.
    EXPECT_FALSE(task.MissionUsesObject(999));
    MissionTaskValues updates{17.0f};
    task.Replay(updates);
    // Once 17 is counted, 601 is no longer used; the answer follows the positional id, and not the
    // template alone.
    EXPECT_FALSE(task.MissionUsesObject(601));
    // Complete, yet the other collectible of its template is still used.
    EXPECT_TRUE(task.IsComplete());
    EXPECT_TRUE(task.MissionUsesObject(602));
}

// Showing and hiding are SetCollectibleStatus messages to the collectibles of the task's
// templates: not collected shows one, collected hides it. 604 has another template and gets none.
TEST_F(WorldTasksTest, CollectiblesShowWhileTheMissionRunsAndHideWhenItEnds)
{
    const TMapTableColumns row =
        MissionTaskRow({{u"target", 30}, {u"targetGroup", u"31"}, {u"targetValue", 3}});
    CollectionTask task(Owner(), &row);
    // Never started: no player, nothing marked.
    task.EnableTaskCollectibles(true);
    task.OnMissionCancelled();
    EXPECT_TRUE(statuses.empty());

    task.Start(kPlayer);
    EXPECT_EQ(statuses,
              (std::vector<std::string>{"601 not collected", "602 not collected", "603 not collected"}));
    const std::vector<std::string> hidden{"601 collected", "602 collected", "603 collected"};
    // The three ways to end have the same signature, so a member pointer runs each through the
    // same check.
    for (void (CollectionTask::*end)() :
         {&CollectionTask::OnMissionCancelled, &CollectionTask::OnMissionComplete,
          &CollectionTask::OnMissionFailed})
    {
        statuses.clear();
        (task.*end)();
        EXPECT_EQ(statuses, hidden);
    }
    MissionTaskValues updates{17.0f};
    task.Replay(updates);
    statuses.clear();
    // With 17 counted beforehand, the reset has to empty the set and show all three again, 601
    // included.
    task.Reset();
    EXPECT_TRUE(task.GetCollected().empty());
    EXPECT_EQ(statuses.size(), 3u);
    EXPECT_EQ(statuses.front(), "601 not collected");
}

// The start sums what the player holds of both templates, 2 + 1 = 3, and inventory changes then
// move the sum up or down. From 3, losing 2 gives 1, gaining 9 gives 10 and one more 11, well past
// the target of 5.
TEST_F(WorldTasksTest, GatherStartsFromTheItemsHeldAndFollowsTheInventory)
{
    held = {{10, 2}, {11, 1}};
    const TMapTableColumns row =
        MissionTaskRow({{u"target", 10}, {u"targetGroup", u"11"}, {u"targetValue", 5}});
    KYNGatherTask task(Owner(), &row);
    EXPECT_TRUE(task.MissionNeedsZIM(11));
    task.Start(kPlayer);
    EXPECT_EQ(countsAsked, (std::vector<ZIM>{10, 11}));
    EXPECT_EQ(task.GetProgress(), 3);

    MissionTaskValues updates;
    EXPECT_TRUE(task.Update(kPlayer, u"inventorychange", -2.0f, 0, 10, updates, u""));
    // Template 12 is neither the target nor in the group, so the sum stays.
    EXPECT_FALSE(task.Update(kPlayer, u"inventorychange", 1.0f, 0, 12, updates, u""));
    EXPECT_EQ(task.GetProgress(), 1);
    // Neither completion nor the target value stops the count.
    EXPECT_TRUE(task.Update(kPlayer, u"inventorychange", 9.0f, 0, 0x700000000Bll, updates, u""));
    EXPECT_TRUE(task.Update(kPlayer, u"inventorychange", 1.0f, 0, 11, updates, u""));
    // What is appended is the sum after each change, and the refused event leaves no entry.
    EXPECT_EQ(Values(updates), (std::vector<float>{1.0f, 10.0f, 11.0f}));
    // At 11 of 5 the task is complete, so it no longer needs an item it asked for at the start.
    EXPECT_FALSE(task.MissionNeedsZIM(11));

    MissionTaskUIData data;
    // The display stops at the target: 11 gathered show as 5, a fraction of 1.
    task.GetUIData(data);
    EXPECT_EQ(data.fraction, 1.0f);
    EXPECT_EQ(data.numDone, 5);
    EXPECT_EQ(data.taskType, 11);
    MissionTaskValues replay{4.0f};
    // A replayed value replaces the sum and is not added to it: 11 becomes 4, shown as 4 / 5.
    task.Replay(replay);
    task.GetUIData(data);
    EXPECT_FLOAT_EQ(data.fraction, 0.8f);
    EXPECT_EQ(data.numDone, 4);
}

// The constructor warns of two combinations: taking the items ("0") with more than one template,
// and keeping them ("1") on a repeatable mission. Without the parameter there is no warning and
// nothing is kept.
TEST_F(WorldTasksTest, GatherWarnsOfItemsItCannotTakeOrKeep)
{
    const auto repeatable = MakeMission(102, [](KYNMission&) { return KYNMission::Tasks(); });
    // The kit's XML game data widens each byte of its texts, so the name beyond Latin-1 goes into the cached
    // row itself, as a database would give it.
    const std::shared_ptr<const TMapTableColumns> abroad = GameDataReader().ReadRow(u"Missions", u"id", 103);
    ASSERT_NE(abroad, nullptr);
    // This has to come before the mission is made, since the mission reads its name from the
    // cached row. The assertion below stops the test if the changed name did not arrive.
    const_cast<TMapTableColumns&>(*abroad)[u"Missions"][u"name"].SetWString(
        u"Sammeln \u4e00\u0100 \u00e9nde");
    const auto wideName = MakeMission(103, [](KYNMission&) { return KYNMission::Tasks(); });
    ASSERT_EQ(wideName->GetName(), u"Sammeln \u4e00\u0100 \u00e9nde");
    const struct
    {
        const char* name;
        // A reference, so the missions made above have to outlive the table.
        KYNMission& mission;
        TMapTableColumns row;
        // The whole text is compared, mission name included; an empty list means that nothing may
        // be logged.
        std::vector<std::u16string> warnings;
        bool keeps;
    } cases[] = {
        {"takes from two templates",
         Owner(),
         MissionTaskRow({{u"target", 10}, {u"targetGroup", u"11"}, {u"taskParam1", u"0"}}),
         {u"Gather Task cannot be set to take a player's items if there are multiple ZIMs in the task. "
          u"Mission: Texts"},
         false},
        {"keeps on a repeatable mission",
         *repeatable,
         MissionTaskRow({{u"target", 10}, {u"targetGroup", u"11"}, {u"taskParam1", u"1"}}),
         {u"Gather Task that is repeatable cannot be marked to let the player keep their gathered items. "
          u"Mission: "
          u"Gather Again"},
         true},
        {"a name beyond Latin-1, whole",
         *wideName,
         MissionTaskRow({{u"target", 10}, {u"taskParam1", u"1"}}),
         {u"Gather Task that is repeatable cannot be marked to let the player keep their gathered items. "
          u"Mission: Sammeln \u4e00\u0100 \u00e9nde"},
         true},
        {"keeps",
         Owner(),
         MissionTaskRow({{u"target", 10}, {u"targetGroup", u"11"}, {u"taskParam1", u"1"}}),
         {},
         true},
        {"says nothing", Owner(), MissionTaskRow({{u"target", 10}, {u"targetGroup", u"11"}}), {}, false},
        {"takes from one template",
         *repeatable,
         MissionTaskRow({{u"target", 10}, {u"taskParam1", u"0"}}),
         {},
         false},
    };
    for (const auto& c : cases)
    {
        // Leaves just what the constructor below logs.
        LogCapture::Get().Clear();
        KYNGatherTask task(c.mission, &c.row);
        EXPECT_EQ(Logged(3), c.warnings) << c.name;
        EXPECT_EQ(task.KeepsItems(), c.keeps) << c.name;
    }
}

// Starting the task is what completes it, and it stores no value: the interface shows a fraction
// of 1 with 0 of 0 done.
TEST_F(WorldTasksTest, DeliverHandsOverTheItemAtStart)
{
    const TMapTableColumns row = MissionTaskRow({{u"target", 55}});
    KYNDeliverTask task(Owner(), &row);
    EXPECT_FALSE(task.IsComplete());
    task.Start(kPlayer);
    // Template, loot type, loot source, source id (the mission), inventory, count, flying loot.
    EXPECT_EQ(added, (std::vector<std::vector<int64_t>>{{55, 2, 2, 101, 0, 1, 1}}));
    EXPECT_TRUE(task.IsComplete());
    MissionTaskValues written;
    task.WriteProgress(written);
    EXPECT_TRUE(written.empty());
    MissionTaskUIData data;
    task.GetUIData(data);
    EXPECT_EQ(data.fraction, 1.0f);
    EXPECT_EQ(data.numDone, 0);
    EXPECT_EQ(data.numTotal, 0);
    EXPECT_EQ(data.taskType, 13);
}

// Each replay takes one value: -1 reports the item lost and shows the tooltip, 1 shows none, and
// the third call finds the list empty and answers false.
TEST_F(WorldTasksTest, DeliverWarnsWhenTheServerReportsTheItemThrownAway)
{
    // The tooltip text comes from the locale, so it has to be loaded before the value is replayed.
    ASSERT_TRUE(translator.LoadLocaleFile(u"fixtures/locale.xml", u"en_US"));
    const TMapTableColumns row = MissionTaskRow({{u"target", 55}});
    KYNDeliverTask task(Owner(), &row);
    MissionTaskValues updates{-1.0f, 1.0f};
    EXPECT_TRUE(task.Replay(updates));
    ASSERT_EQ(tooltips.size(), 1u);
    EXPECT_EQ(tooltips[0].name.GetString(), std::string("ToggleTooltip"));
    EXPECT_EQ(std::u16string(tooltips[0].args.FindMember("strDialogText")->GetStringW()),
              u"You threw the delivery away");
    EXPECT_EQ(tooltips[0].args.FindMember("iTime")->GetNumber(), 3000);
    EXPECT_TRUE(tooltips[0].args.FindMember("bShow")->GetBool());
    EXPECT_TRUE(task.Replay(updates));
    EXPECT_EQ(tooltips.size(), 1u);
    EXPECT_FALSE(task.Replay(updates));
}

// Gaining item 55 is reported without failing the mission, losing it marks the failure, and a
// change of item 56 is ignored.
TEST_F(WorldTasksTest, DeliverEventsReportTheItemsChangesUntilFinished)
{
    const TMapTableColumns row = MissionTaskRow({{u"target", 55}});
    KYNDeliverTask task(Owner(), &row);
    task.Start(kPlayer);
    MissionTaskValues updates;
    EXPECT_FALSE(task.Update(kPlayer, u"inventorychange", -1.0f, 0, 56, updates, u""));
    EXPECT_TRUE(task.Update(kPlayer, u"inventorychange", 1.0f, 0, 55, updates, u""));
    EXPECT_FALSE(task.FailsMission());
    EXPECT_TRUE(task.Update(kPlayer, u"inventorychange", -1.0f, 0, 55, updates, u""));
    EXPECT_TRUE(task.FailsMission());
    EXPECT_EQ(Values(updates), (std::vector<float>{1.0f, -1.0f}));
    // The meta-achievement finishes it without a value; then nothing counts.
    EXPECT_TRUE(task.Update(kPlayer, u"meta-achievement", 0.0f, 0, 0, updates, u""));
    EXPECT_FALSE(task.Update(kPlayer, u"inventorychange", 1.0f, 0, 55, updates, u""));
    EXPECT_EQ(updates.size(), 2u);
    task.Reset();
    EXPECT_FALSE(task.IsComplete());
    EXPECT_FALSE(task.FailsMission());
}

// Follows one mission through start, update, completion, failure and clearing. The tasks keep
// their order in the mission: 0 collects 603, 1 delivers item 55 and 2 counts.
TEST_F(WorldTasksTest, AMissionsHooksReachItsTasks)
{
    const TMapTableColumns collect = MissionTaskRow({{u"target", 31}, {u"targetValue", 1}});
    const TMapTableColumns deliver = MissionTaskRow({{u"target", 55}});
    const TMapTableColumns buy = MissionTaskRow({{u"targetValue", 3}});
    // Mission 102 is a repeatable achievement: completing it resets its tasks.
    const auto mission = MakeMission(102,
                                     [&](KYNMission& owner)
                                     {
                                         KYNMission::Tasks tasks;
                                         tasks.push_back(std::make_unique<CollectionTask>(owner, &collect));
                                         tasks.push_back(std::make_unique<KYNDeliverTask>(owner, &deliver));
                                         tasks.push_back(std::make_unique<CountingTask>(owner, &buy, 7));
                                         return tasks;
                                     });
    mission->Start(kPlayer);
    EXPECT_EQ(statuses, std::vector<std::string>{"603 not collected"});
    EXPECT_EQ(added.size(), 1u);
    // The item left the inventory: the next update polls the failure. The buy task takes 2.
    MissionTaskValues lost;
    // Sent to the deliver task directly, past the mission, which is why the mission does not know
    // of the failure yet.
    mission->GetTasks()[1]->Update(kPlayer, u"inventorychange", -1.0f, 0, 55, lost, u"");
    EXPECT_FALSE(mission->HasTaskFailed());
    MissionTaskValues updates{25.0f, -1.0f, 2.0f};
    // 0xE sets bits 1 to 3, one above the task's index, and the values follow in the same order:
    // 25 is the positional id of 603, -1 the lost item and 2 the count.
    mission->UpdateTasks(0xE, updates);
    EXPECT_TRUE(mission->HasTaskFailed());
    EXPECT_EQ(static_cast<const CountingTask&>(*mission->GetTasks()[2]).GetProgress(), 2);
    statuses.clear();
    mission->Complete();
    // Completion hides the collectible first and the reset then shows it again; in the opposite
    // order it would stay hidden for the next round.
    EXPECT_EQ(statuses, (std::vector<std::string>{"603 collected", "603 not collected"}));
    EXPECT_EQ(static_cast<const CountingTask&>(*mission->GetTasks()[2]).GetProgress(), 0);
    EXPECT_FALSE(mission->GetTasks()[1]->IsComplete());
    statuses.clear();
    mission->Fail();
    mission->Clear();
    // Failing and clearing each hide it, and neither shows it again.
    EXPECT_EQ(statuses, (std::vector<std::string>{"603 collected", "603 collected"}));
}

} // namespace
