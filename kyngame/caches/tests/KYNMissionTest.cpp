/*
 * Runs KYNMission with fake tasks, a recording UI and a fake player, so that a case decides what
 * the mission gets to see. The fixture's task factory hands the mission its tasks and keeps plain
 * pointers to them, through which a case sets their answers and reads their progress. What the
 * mission does shows in the UI messages, in the log and in the order in which tasks were called.
 * Mission rows come from the fixture data by id, and one case reads the sample data as well.
 */
#include "CacheTestData.h"

#include "client/KYNTranslator.h"
#include "gamemessages/CanPickup.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetMissionState.h"
#include "kyngame/KYNMission.h"
#include "kyngame/KYNMsg5004.h"
#include "kynui/UISendMessage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// A task that notes each replay (its index) and answers what a case sets.
class FakeTask : public MissionTask
{
public:
    // The list of updates belongs to the fixture and is shared by the tasks, so its order is the
    // order in which the mission called them.
    FakeTask(KYNMission& owner, std::vector<int64_t>& updates, int64_t index)
        : MissionTask(owner, nullptr), mUpdates(updates), mIndex(index)
    {
    }
    bool Update(KYNOBJID, const std::u16string&, float, int64_t, int64_t, MissionTaskValues& values,
                const std::u16string&) override
    {
        // Noted before a value is taken, so a call that finds the list empty is recorded too.
        mUpdates.push_back(mIndex);
        float value = 0.0f;
        // Takes at most one value off the front of the shared list and leaves the rest for the
        // tasks after it. With nothing left, progress stays as it was.
        if (TakeFront(values, value))
        {
            progress = TruncateValue(value);
        }
        return answer;
    }
    bool IsComplete() const override { return complete; }
    bool FailsMission() const override { return fails; }
    bool MissionUsesObject(KYNOBJID objectID) override
    {
        // Counted so that a case can tell a task that answered no from one that was never asked.
        ++asked;
        return objectID == usesObject;
    }
    bool MissionNeedsZIM(ZIM itemZIM) override { return itemZIM == needsItem; }
    int32_t GetTaskType() const override { return 99; }
    void WriteProgress(MissionTaskValues& values) const override
    {
        // Writes exactly one value, the counterpart of the one ReadProgress takes. Saving and
        // loading carry no task index, so both must go through the tasks in the same order.
        values.push_back(static_cast<float>(progress));
    }
    void ReadProgress(MissionTaskValues& values) override { TakeCounter(values, progress); }
    MissionTaskUIData& GetUIData(MissionTaskUIData& data) const override
    {
        return FillUIData(data, 0.5f, progress, 10);
    }
    bool complete = false;
    bool answer = false;
    bool fails = false;
    // The defaults of -1 here and below match none of the ids the cases ask for, so a task says no
    // until a case gives it an id.
    KYNOBJID usesObject = -1;
    int32_t needsItem = -1;
    int32_t progress = 0;
    int asked = 0;

private:
    std::vector<int64_t>& mUpdates;
    int64_t mIndex;
};

// The game-object interface as the offer check sees it: the local player, the player's state of each
// mission, and whether an item fits into the inventory.
class FakePlayer : public KYNMainInterface
{
public:
    // Answers three questions: who the local player is, what state a mission has, and whether
    // items fit. The message ids are compared before each cast, because the id is what tells which
    // type stands behind the base reference. Anything else returns false.
    bool iSendMessage(BaseMessage* message) override
    {
        if (message->msgID == KYNMsg5004::kID)
        {
            static_cast<KYNMsg5004*>(message)->localCharacterID = kPlayer;
            return true;
        }
        if (message->msgID != GameMsgWrapperBase::kMessageID)
        {
            return false;
        }
        auto* wrapper = static_cast<GameMsgWrapperBase*>(message);
        // Game messages must be addressed to the player id that was handed out in the branch
        // above.
        EXPECT_EQ(wrapper->targetID, kPlayer);
        GameMessageBase& game = wrapper->GetGameMessage();
        if (game.messageID == GetMissionState::kID)
        {
            static_cast<GetMissionState&>(game).missionState = missionState;
            return true;
        }
        if (game.messageID == CanPickup::kID)
        {
            for (const ItemReward& item : static_cast<CanPickup&>(game).items)
            {
                // The ids are noted whatever the answer is, so a case sees which items were asked
                // about and where the check stopped.
                asked.push_back(item.templateID);
            }
            return room;
        }
        return false;
    }
    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t, float) override {}
    void Shutdown() override {}
    int32_t GetInterfaceID() override { return 5; }
    void ReloadFromDataCache(int64_t, int32_t) override {}

    static constexpr KYNOBJID kPlayer = 0x1234;
    int32_t missionState = 0;
    bool room = true;
    std::vector<int32_t> asked;
};

// Each UI message as its name, status and whole seconds remaining.
std::vector<std::string> Lines(const RecordingUI& ui)
{
    std::vector<std::string> lines;
    for (const UISendMessage& message : ui.messages)
    {
        std::string line = message.name.GetString();
        // Status and remaining time are optional. A message with neither becomes its bare name,
        // such as "ToggleTooltip", and one with both reads like "UpdateAchievement time_updated
        // 2".
        if (const GFxValue* status = message.args.FindMember("status"))
        {
            line += std::string(" ") + status->GetString();
        }
        if (const GFxValue* remaining = message.args.FindMember("timeRemaining"))
        {
            // The cast drops the fraction, so expected lines hold whole seconds.
            line += " " + std::to_string(static_cast<int>(remaining->GetNumber()));
        }
        lines.push_back(line);
    }
    return lines;
}

class KYNMissionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(data.created);
        data.table.RegisterInterface(&ui);
    }

    // Makes a factory that gives a mission the wanted number of fake tasks. The mission runs it
    // while being constructed, as cases use the tasks straight afterwards. The factory refers to
    // the fixture, which therefore has to outlive it.
    KYNMission::TaskFactory Tasks(size_t count)
    {
        return [this, count](KYNMission& mission)
        {
            KYNMission::Tasks tasks;
            for (size_t i = 0; i < count; ++i)
            {
                auto task = std::make_unique<FakeTask>(mission, updates, static_cast<int64_t>(i));
                // The pointer is noted before the move, after which the local unique_ptr is empty.
                // The mission owns the task, so the entry is good only while that mission lives.
                made.push_back(task.get());
                tasks.push_back(std::move(task));
            }
            return tasks;
        };
    }

    CacheTestData data{kFixtureData};
    RecordingUI ui;
    KYNTranslator translator{&data.table};
    std::vector<int64_t> updates;
    // Grows over all missions of a case and is never reset: with two missions of three tasks each,
    // made[5] is the third task of the second one.
    std::vector<FakeTask*> made;
};

TEST_F(KYNMissionTest, RewardsRepeatRewardsAndCapacityRewards)
{
    KYNMission mission(20, data.reader, Tasks(0), &data.table);
    // Four items and an emote: cut to the four items; a count of 0 is 1.
    EXPECT_EQ(mission.GetRewards(),
              (std::vector<MissionReward>{{30, 0, 1}, {31, 0, 1}, {32, 0, 1}, {33, 0, 1}}));
    EXPECT_EQ(mission.GetRepeatRewards(), (std::vector<MissionReward>{{34, 0, 3}}));
    // This is 2 to the power of 32, one more than 32 unsigned bits can hold, so a currency
    // narrowed on the way would read 0.
    EXPECT_EQ(mission.GetCurrency(), 4294967296LL);
    EXPECT_FALSE(mission.IsAchievement());

    KYNMission wallet(21, data.reader, Tasks(0), &data.table);
    // The 64-bit wallet is kept; a negative health adds nothing.
    EXPECT_EQ(wallet.GetRewards(), (std::vector<MissionReward>{{2, 1, 1}, {0, 7, 4294967296LL}}));
    EXPECT_TRUE(wallet.IsAchievement());

    const size_t mark = LogCapture::Lines().size();
    KYNMission missing(404, data.reader, Tasks(0), &data.table);
    EXPECT_TRUE(missing.GetRewards().empty());
    // The line at the mark is the first one written after it; at() throws if nothing was logged
    // instead of reading past the end.
    EXPECT_EQ(LogCapture::Lines().at(mark), u"No data found for mission ID (404)");
}

TEST_F(KYNMissionTest, TimedMissionCountsDownThenRunsOut)
{
    KYNMission mission(21, data.reader, Tasks(1), &data.table);
    mission.Start(1);
    for (int i = 0; i < 3; ++i)
    {
        // The three runs of one second show 2, 1 and 0 and still return true. The fourth finds no
        // time left, returns false and sends no further message.
        EXPECT_TRUE(mission.Run(0, 1.0f));
    }
    EXPECT_FALSE(mission.Run(0, 1.0f));
    EXPECT_EQ(Lines(ui), (std::vector<std::string>{"UpdateAchievement time_updated 2",
                                                   "UpdateAchievement time_updated 1",
                                                   "UpdateAchievement time_updated 0"}));
}

TEST_F(KYNMissionTest, CompletionIsNoticedOnceAndTasklessMissionsNeverCountDown)
{
    // Row 21 is the timed mission of the case above. Without tasks it stays in state 0 after Start
    // and neither counts down nor sends a message.
    KYNMission taskless(21, data.reader, Tasks(0), &data.table);
    taskless.Start(1);
    EXPECT_EQ(taskless.GetState(), 0);
    EXPECT_TRUE(taskless.Run(0, 1.0f));
    EXPECT_TRUE(ui.messages.empty());

    KYNMission mission(20, data.reader, Tasks(2), &data.table);
    mission.Start(1);
    EXPECT_EQ(mission.GetState(), 2);
    made[0]->complete = true;
    made[1]->complete = true;
    // The state went from 2 to 4 without a Run in between, so it follows the tasks' own answers
    // when asked. The UI is told only when the mission runs.
    EXPECT_EQ(mission.GetState(), 4);
    mission.Run(0, 0.1f);
    // The second run must add nothing: the list below still has a single completion and a single
    // tooltip.
    mission.Run(0, 0.1f);
    EXPECT_EQ(Lines(ui), (std::vector<std::string>{"UpdateMission complete", "ToggleTooltip"}));
    // Without an owner the tooltip has no time to show.
    EXPECT_EQ(ui.messages[1].args.FindMember("iTime")->GetNumber(), 0);
}

TEST_F(KYNMissionTest, TheCompletionTooltipShowsForTheOwnersTimeoutAsItIsWhenTheMissionRuns)
{
    struct Book : KYNMissionOwner
    {
        int32_t GetTooltipTimeout() const override { return timeout; }
        int32_t timeout = 1000;
    } book;
    KYNMission mission(20, data.reader, Tasks(1), &data.table, &book);
    EXPECT_EQ(mission.GetOwner(), &book);
    EXPECT_FALSE(mission.IsViewed());
    EXPECT_EQ(mission.GetOrder(), 0);
    mission.Start(1);
    made[0]->complete = true;
    // Changed after the mission was built and started. A timeout copied at either of those moments
    // would show 1000 instead of 4500.
    book.timeout = 4500;
    mission.Run(0, 0.1f);
    ASSERT_EQ(Lines(ui), (std::vector<std::string>{"UpdateMission complete", "ToggleTooltip"}));
    EXPECT_EQ(ui.messages[1].args.FindMember("iTime")->GetNumber(), 4500);
}

TEST_F(KYNMissionTest, TaskMaskSelectsFromBitOneAndSharesTheList)
{
    KYNMission mission(20, data.reader, Tasks(8), &data.table);
    // The cases build on each other, because the tasks keep their progress: the second expects the
    // 4 and 7 left by the first. Bit 0 selects no task, so mask 0x1 calls none. Mask 0xA has bits
    // 1 and 3 set, which are the tasks with index 0 and 2.
    const struct
    {
        uint8_t mask;
        std::vector<float> values;
        std::vector<int64_t> called;
        std::vector<int32_t> progress;
    } cases[] = {
        // Bits 1 and 2: the first two tasks take the first and second values, in task order.
        {0x6, {4.0f, 7.0f}, {0, 1}, {4, 7, 0, 0, 0, 0, 0, 0}},
        {0x1, {9.0f}, {}, {4, 7, 0, 0, 0, 0, 0, 0}},
        // A short list: the later selected task is called with nothing left and keeps its progress.
        {0xA, {5.0f}, {0, 2}, {5, 7, 0, 0, 0, 0, 0, 0}},
        // Every bit: the eighth task has none, so it never takes server progress.
        {0xFF, {1, 2, 3, 4, 5, 6, 7, 8}, {0, 1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6, 7, 0}},
    };
    for (const auto& c : cases)
    {
        updates.clear();
        // A fresh list for each case, since the tasks take their values out of it as they are
        // called.
        MissionTaskValues values(c.values.begin(), c.values.end());
        mission.UpdateTasks(c.mask, values);
        EXPECT_EQ(updates, c.called) << int(c.mask);
        std::vector<int32_t> progress;
        for (const FakeTask* task : made)
        {
            progress.push_back(task->progress);
        }
        EXPECT_EQ(progress, c.progress) << int(c.mask);
    }
}

TEST_F(KYNMissionTest, UpdatesRecordTheirTimeAndPollFailure)
{
    KYNMission mission(20, data.reader, Tasks(2), &data.table);
    MissionTaskValues none;
    // Set before any update, yet the mission reports no failure until an update reaches this task:
    // mask 0x2 selects the first task, 0x4 this second one.
    made[1]->fails = true;
    // A task the mask passes over is not asked.
    mission.UpdateTasks(0x2, none);
    EXPECT_FALSE(mission.HasTaskFailed());
    mission.UpdateTasks(0x4, none);
    EXPECT_TRUE(mission.HasTaskFailed());
}

TEST_F(KYNMissionTest, TextsAreLocalisedOrReadAsStored)
{
    ASSERT_TRUE(translator.LoadLocaleFile(u"fixtures/locale.xml", u"en_US"));
    KYNMission mission(20, data.reader, Tasks(0), &data.table, nullptr, &translator);
    const MissionTexts& texts = mission.GetTexts();
    EXPECT_EQ(texts.offer, u"Bring me four bricks");
    // Localised texts without a phrase are empty; icons and audio events are the row's own.
    EXPECT_EQ(texts.description, u"");
    EXPECT_EQ(texts.turnInChat4, u"");
    EXPECT_EQ(texts.storyIcon, u"icons\\story.dds");
    EXPECT_EQ(texts.audioEvents[6], "{0A1B}");

    translator.SetLocalizeDbStrings(false);
    // A second mission is built after the switch, so its texts are read with localising off and
    // come from the row as stored.
    KYNMission stored(20, data.reader, Tasks(0), &data.table, nullptr, &translator);
    EXPECT_EQ(stored.GetTexts().offer, u"Stored offer");
    EXPECT_EQ(stored.GetTexts().description, u"Stored description");
    EXPECT_EQ(stored.GetTexts().turnInChat4, u"Thanks");

    // Without a text row every text stays empty, without a log line; the mission row still gives its type.
    const size_t mark = LogCapture::Lines().size();
    KYNMission plain(21, data.reader, Tasks(0), &data.table, nullptr, &translator);
    // An unchanged log shows that a missing text row is accepted silently, unlike the missing
    // mission row in the rewards case.
    EXPECT_EQ(LogCapture::Lines().size(), mark);
    EXPECT_TRUE(plain.GetTexts().offer.empty());
    EXPECT_EQ(plain.GetTexts().definedType, "Achievement");
}

TEST_F(KYNMissionTest, OfferNeedsRoomForTheDeliveredItemOfAnAvailableMission)
{
    ASSERT_TRUE(translator.LoadLocaleFile(u"fixtures/locale.xml", u"en_US"));
    FakePlayer player;
    data.table.RegisterInterface(&player);
    // State 1 stands for a mission the player can take and 8 for one he can't. The room question
    // comes up only for the first, and a refusal sends one tooltip if the caller wanted it and
    // none otherwise.
    const struct
    {
        int32_t mission;
        int32_t state;
        bool room;
        bool tooltip;
        bool met;
        std::vector<int32_t> asked;
        size_t uiMessages;
    } cases[] = {
        {30, 1, true, true, true, {55}, 0},
        {30, 1, false, true, false, {55}, 1},
        {30, 1, false, false, false, {55}, 0},
        // Not available to the player: no question about room.
        {30, 8, false, true, true, {}, 0},
        // No tasks at all.
        {31, 1, false, true, true, {}, 0},
        // The first delivery without room ends the check.
        {32, 1, false, false, false, {56}, 0},
    };
    for (const auto& c : cases)
    {
        player.missionState = c.state;
        player.room = c.room;
        // Both records are emptied for each case, since the fake player and the UI live through
        // the whole loop and would add up their entries.
        player.asked.clear();
        ui.messages.clear();
        EXPECT_EQ(KYNMission::IsMissionOfferCriteriaMet(c.mission, c.tooltip, data.reader, &data.table,
                                                        &translator),
                  c.met)
            << c.mission << " " << c.state;
        EXPECT_EQ(player.asked, c.asked) << c.mission;
        ASSERT_EQ(ui.messages.size(), c.uiMessages);
        if (c.uiMessages == 1)
        {
            const UISendMessage& tooltip = ui.messages[0];
            EXPECT_EQ(tooltip.name.GetString(), std::string("ToggleTooltip"));
            EXPECT_EQ(std::u16string(tooltip.args.FindMember("strDialogText")->GetStringW()),
                      u"No room for the mission item");
            EXPECT_EQ(tooltip.args.FindMember("iTime")->GetNumber(), 3000);
        }
    }
    // The player is a local object while the table belongs to the fixture, so it has to be taken
    // out before it is destroyed or the table would keep a dangling pointer.
    data.table.UnregisterInterface(&player);
}

TEST_F(KYNMissionTest, OffererOfAMissionRow)
{
    EXPECT_EQ(KYNMission::GetMissionOfferer(20, data.reader), 5);
    EXPECT_EQ(KYNMission::GetMissionOfferer(10, data.reader), -1); // no column
    // Marked after the lookup of mission 10, so the line found there belongs to mission 404. Both
    // answer -1, and the log line is checked for the missing row.
    const size_t mark = LogCapture::Lines().size();
    EXPECT_EQ(KYNMission::GetMissionOfferer(404, data.reader), -1);
    EXPECT_EQ(LogCapture::Lines().at(mark), u"No data found for mission ID (404)");

    CacheTestData sample(kSampleData);
    ASSERT_TRUE(sample.created);
    EXPECT_EQ(KYNMission::GetMissionOfferer(1, sample.reader), 4);
    KYNMission smash(1, sample.reader, nullptr, &sample.table, nullptr, &translator);
    // The name says what Captain Ada asks for: the crate off the road and the flag home.
    EXPECT_EQ(smash.GetName(), u"Clear the Road");
    EXPECT_EQ(smash.GetTexts().offererIcon, u"icons\\captain.dds");
    EXPECT_EQ(smash.GetTexts().definedSubtype, "Combat");
}

TEST_F(KYNMissionTest, TaskQueriesProgressAndLinkedMissions)
{
    KYNMission mission(22, data.reader, Tasks(3), &data.table);
    made[1]->usesObject = 99;
    made[2]->usesObject = 99;
    made[2]->needsItem = 55;
    // Two tasks use object 99, and the first of them ends the search. The count of the third task
    // has to be checked before the question about 98, which no task uses and which therefore
    // reaches all three.
    EXPECT_TRUE(mission.MissionUsesObject(99));
    // Asked in order up to the first task that uses it.
    EXPECT_EQ(made[2]->asked, 0);
    EXPECT_FALSE(mission.MissionUsesObject(98));
    EXPECT_TRUE(mission.NeedsZIM(55));
    EXPECT_FALSE(mission.NeedsZIM(56));

    for (size_t i = 0; i < made.size(); ++i)
    {
        made[i]->progress = static_cast<int32_t>(i) + 10;
    }
    MissionTaskValues saved;
    mission.GetTaskProgress(saved);
    EXPECT_EQ(saved, (MissionTaskValues{10.0f, 11.0f, 12.0f}));
    KYNMission loaded(22, data.reader, Tasks(3), &data.table);
    // Loading takes one value per task off the front, so the caller's list is empty afterwards and
    // can't be used for a second mission.
    loaded.SetTaskProgress(saved);
    EXPECT_TRUE(saved.empty());
    EXPECT_EQ(made[5]->progress, 12);

    MissionProgressData record;
    loaded.GetProgressData(record);
    EXPECT_FALSE(record.achievement);
    ASSERT_EQ(record.tasks.size(), 3u);
    EXPECT_EQ(record.tasks[1].numDone, 11);
    EXPECT_EQ(record.tasks[1].taskType, 99);

    // A mission with a required mission: its own row names only itself, so nothing is linked.
    EXPECT_EQ(mission.GetRequirementMission(), 20);
    EXPECT_TRUE(mission.GetLinkedMissions().empty());
    // Asked twice on purpose: a repeated question must give the same empty answer as the first.
    EXPECT_TRUE(mission.GetLinkedMissions().empty());
}

} // namespace
