#include "MissionWorld.h"

#include "gamemessages/CancelMission.h"
#include "gamemessages/GetHasMission.h"
#include "gamemessages/GetMissionOffererZIM.h"
#include "gamemessages/GetMissionTargetZIM.h"
#include "gamemessages/GetMissionTypeStates.h"
#include "gamemessages/GetMissions.h"
#include "gamemessages/InitializeMissionVisuals.h"
#include "gamemessages/MissionUsesObject.h"
#include "gamemessages/ResetMissions.h"
#include "gamemessages/SetMissionViewed.h"
#include "kyngame/NetworkSendGameMessageMsg.h"

#include <algorithm>

namespace
{
class MissionComponentTest : public MissionWorld
{
protected:
    // The UI lines of a status, by name and member.
    std::vector<std::string> StatusLines()
    {
        std::vector<std::string> found;
        for (const std::string& line : registry.lines)
        {
            if (line.find("status=") != std::string::npos)
            {
                found.push_back(line);
            }
        }
        return found;
    }
};

constexpr std::initializer_list<int32_t> kAchievements = {20, 21, 22, 30, 31, 40};

TEST_F(MissionComponentTest, StartupTracksEveryAchievementAndRegistersWithTheUIInOrder)
{
    Start();
    EXPECT_EQ(ActiveIDs(), std::vector<int32_t>(kAchievements));
    // The three handlers come first, then the five services.
    EXPECT_EQ(ui.received.size(), 8u);
    EXPECT_EQ(std::count(ui.received.begin(), ui.received.end(), UIAddMessageHandlerMsg::kID), 3);
    EXPECT_EQ(std::count(ui.received.begin(), ui.received.begin() + 3, UIAddMessageHandlerMsg::kID), 3);
    for (const char* name : KYNMissionComponent::HandlerNames())
    {
        EXPECT_EQ(registry.handlers.count(name), 1u) << name;
    }
    for (const char* name : KYNMissionComponent::ServiceNames())
    {
        EXPECT_EQ(registry.services.count(name), 1u) << name;
    }
    // Passport lists are sorted before the last registrations; the object answers whatever it registered.
    EXPECT_FALSE(Book().GetPassportLists().empty());
    GetHasMission has;
    has.iMissionID = 40;
    player->iSendMessage(has);
    EXPECT_TRUE(has.bHasMission);
}

TEST_F(MissionComponentTest, MissionStatesFollowTheBookAndTheTable)
{
    Start();
    const struct
    {
        const char* step;
        std::function<void()> act;
        int32_t mission;
        int32_t state;
    } cases[] = {
        {"not held, no requirement", [] {}, 10, 1},
        {"requirement not completed", [] {}, 14, 0},
        {"accepted, a task unfinished", [this] { Notify(10, 2); }, 10, 2},
        {"every task finished", [this] { NotifyTask(10, 6, {3, 2}); }, 10, 4},
        {"completed, not repeatable", [this] { Notify(10, 8); }, 10, 8},
        {"requirement now completed", [] {}, 14, 1},
        {"repeatable completed before", [this] { Notify(13, 1); Notify(13, 8); }, 13, 9},
        {"held again", [this] { Notify(13, 1); }, 13, 10},
        {"held again and finished", [this] { NotifyTask(13, 2, {1}); }, 13, 12},
    };
    for (const auto& c : cases)
    {
        c.act();
        EXPECT_EQ(State(c.mission), c.state) << c.step;
    }

    // A mission without a row is available, and the book says it looked for it.
    LogCapture::Get().Clear();
    EXPECT_EQ(State(999), 1);
    EXPECT_TRUE(LogCapture::Get().Contains(u"Object ZIM 1 couldn't find Missions 999 in database\n", 4));
}

TEST_F(MissionComponentTest, RewardsNoticeTakesTheRewardsBranchOnly)
{
    Start();
    Notify(10, 2);
    registry.lines.clear();
    trace.clear();
    Notify(10, 8, true);
    EXPECT_EQ(registry.lines,
              (std::vector<std::string>{R"(UpdateMission{id=10,status="sendingRewards",icon="icons\mission10.dds"})"}));
    EXPECT_TRUE(Book().HasActiveMission(10));
    EXPECT_FALSE(Book().HasCompletedMission(10));
    EXPECT_TRUE(trace.empty());
    // Not held: nothing at all.
    Notify(12, 8, true);
    EXPECT_EQ(registry.lines.size(), 1u);
}

TEST_F(MissionComponentTest, CompletionNotices)
{
    Start();
    // Not held: the effect plays and the id is recorded, with no UI update and no statistic.
    Notify(11, 8);
    EXPECT_EQ(Heard("player"), (std::vector<std::string>{"PlayFXEffect 108 complete"}));
    EXPECT_TRUE(registry.lines.empty());
    EXPECT_EQ(CompletedIDs(), (std::vector<int32_t>{11}));

    // An achievement held while the player talks to the captain: the captain hears it, the zone's statistic
    // counts it and the UI is told under the achievement's name.
    interaction = kCaptain;
    trace.clear();
    Notify(40, 8);
    EXPECT_EQ(Heard("captain"), (std::vector<std::string>{"NotifyMission 40 8"}));
    EXPECT_EQ(Heard("player"), (std::vector<std::string>{"PlayFXEffect 108 complete",
                                                         "ModifyPlayerZoneStatistic 1100 AchievementsCompleted 1"}));
    EXPECT_EQ(registry.lines, (std::vector<std::string>{R"(UpdateAchievement{id=40,status="completed"})"}));
    EXPECT_FALSE(Book().HasActiveMission(40));
    ASSERT_TRUE(Book().HasCompletedMission(40));
    // The record stays for the frame of its completion, then goes; a second completion replaces it.
    EXPECT_NE(Book().GetCompletedMissions().at(40), nullptr);
    RunFrame(0.1f);
    EXPECT_EQ(Book().GetCompletedMissions().at(40), nullptr);
}

TEST_F(MissionComponentTest, AcceptsMakeOrReuseTheRecord)
{
    Start();
    interaction = kCaptain;
    Notify(10, 2);
    KYNMission* first = Book().GetActiveMission(10);
    ASSERT_NE(first, nullptr);
    // The UI gets the full update; the type is new; the captain speaks the accept text.
    ASSERT_EQ(registry.Lines("UpdateMission").size(), 1u);
    EXPECT_EQ(registry.Lines("UpdateMission")[0],
              R"(UpdateMission{id=10,icon="icons\mission10.dds",type="Story",subtype="Harbour",tasks=[)"
              R"({icon="icons\task.dds",text="Smash crates",percentageComplete=0,numDone=0,numTotal=3,type=0},)"
              R"({icon="icons\task.dds",text="Smash walkers",percentageComplete=0,numDone=0,numTotal=2,type=0}],)"
              R"(totalTasksDone=0,totalTasksRequired=5,description="Find the crates",linkedMissionHasProgress=false,)"
              R"(timed=false,timeRemaining=0})");
    EXPECT_EQ(Heard("player"), (std::vector<std::string>{"SetMissionTypeState Story/Harbour 1"}));
    EXPECT_EQ(Book().GetTypeStates().at("Story").at("Harbour"), 1);
    EXPECT_EQ(Heard("captain"), (std::vector<std::string>{"DisplayChatBubble Off you go"}));

    NotifyTask(10, 2, {1});
    trace.clear();
    Notify(10, 2);
    EXPECT_EQ(Book().GetActiveMission(10), first);
    // The type is known now, and the progress stays.
    EXPECT_EQ(Heard("player"), (std::vector<std::string>{}));
    EXPECT_NE(registry.lines.back().find("numDone=1"), std::string::npos);
}

TEST_F(MissionComponentTest, TaskMasksSelectFromBitOneAndProgressPlaysItsSound)
{
    Start();
    Notify(10, 2);
    trace.clear();
    const struct
    {
        int32_t mask;
        std::vector<float> updates;
        const char* done;
        std::vector<std::string> heard;
    } cases[] = {
        {1, {2}, "numDone=0,numTotal=3", {"PlayKVAudioEmitter {P10}"}},
        {2, {1}, "numDone=1,numTotal=3", {"PlayKVAudioEmitter {P10}"}},
        // High bits beyond the low eight select nothing: 0x102 is 2.
        {0x102, {2}, "numDone=2,numTotal=3", {"PlayKVAudioEmitter {P10}"}},
        {6, {3, 2}, "numDone=3,numTotal=3", {"PlayKVAudioEmitter {C10}"}},
    };
    for (const auto& c : cases)
    {
        trace.clear();
        NotifyTask(10, c.mask, c.updates);
        EXPECT_NE(registry.lines.back().find(c.done), std::string::npos) << c.mask << " " << registry.lines.back();
        EXPECT_EQ(Heard("player"), c.heard) << c.mask;
    }
    // Not held: nothing.
    registry.lines.clear();
    NotifyTask(12, 2, {1});
    EXPECT_TRUE(registry.lines.empty());
}

TEST_F(MissionComponentTest, AMissionWaitingOnAnotherShowsItsProgress)
{
    Start();
    // 21 waits on 20; progress on 20 updates 21 as well.
    registry.lines.clear();
    NotifyTask(20, 2, {1});
    const std::vector<std::string> updates = registry.Lines("UpdateAchievement");
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_EQ(updates[0].find("{id=20,"), 17u);
    EXPECT_NE(updates[1].find("{id=21,"), std::string::npos);
    EXPECT_NE(updates[1].find("linkedMissionHasProgress=true"), std::string::npos);
    // An achievement's first progress makes its type new.
    EXPECT_EQ(Heard("player"), (std::vector<std::string>{"SetMissionTypeState Achievement/Build 1"}));
}

TEST_F(MissionComponentTest, ATimedMissionRunningOutFailsOnce)
{
    Start();
    Notify(12, 2);
    for (int i = 0; i < 6; ++i)
    {
        RunFrame(1.0f);
    }
    // The owner hands the failure to the book first, which plays the failure sound as it handles it.
    EXPECT_EQ(Heard("player"), (std::vector<std::string>{"SetMissionTypeState Story/Harbour 1",
                                                         "PlayKVAudioEmitter {F12}", "MissionFailure 12"}));
    EXPECT_EQ(StatusLines().size(), 4u);
    EXPECT_EQ(registry.Lines("UpdateMission").back(), R"(UpdateMission{id=12,status="failed",text="Too slow"})");
    EXPECT_EQ(std::count_if(registry.lines.begin(), registry.lines.end(),
                            [](const std::string& line) { return line.find("\"failed\"") != std::string::npos; }),
              1);
    EXPECT_FALSE(Book().HasActiveMission(12));
    EXPECT_FALSE(Book().HasCompletedMission(12));
    // The failure also went to the server.
    EXPECT_EQ(std::count(network.sentToServer.begin(), network.sentToServer.end(), kPlayer), 2);
}

TEST_F(MissionComponentTest, CancelAndReset)
{
    Start();
    // Not held: the UI still hears "cancelled", as a mission.
    ToPlayer<CancelMission>([](CancelMission& cancel) { cancel.missionID = 77; });
    EXPECT_EQ(registry.lines, (std::vector<std::string>{R"(UpdateMission{id=77,status="cancelled"})"}));

    // An achievement cancelled keeps its completed fact unless asked.
    Notify(40, 8);
    Notify(40, 2);
    registry.lines.clear();
    ToPlayer<CancelMission>([](CancelMission& cancel) { cancel.missionID = 40; });
    EXPECT_EQ(registry.lines, (std::vector<std::string>{R"(UpdateAchievement{id=40,status="cancelled"})"}));
    EXPECT_TRUE(Book().HasCompletedMission(40));
    ToPlayer<CancelMission>(
        [](CancelMission& cancel)
        {
            cancel.missionID = 40;
            cancel.resetCompleted = true;
        });
    EXPECT_FALSE(Book().HasCompletedMission(40));

    // Reset of every mission clears the book and tracks the achievements anew.
    Notify(10, 2);
    Notify(20, 8);
    registry.lines.clear();
    ToPlayer<ResetMissions>([](ResetMissions& reset) { reset.missionID = -1; });
    // 10 and the achievements still held (40 was cancelled, 20 completed).
    EXPECT_EQ(registry.lines.size(), 5u);
    EXPECT_EQ(registry.lines.front(), R"(UpdateMission{id=10,status="cancelled"})");
    EXPECT_TRUE(CompletedIDs().empty());
    EXPECT_EQ(ActiveIDs(), std::vector<int32_t>(kAchievements));

    // Reset of one id that is not held tells the UI too and forgets it was completed.
    Notify(11, 8);
    registry.lines.clear();
    ToPlayer<ResetMissions>([](ResetMissions& reset) { reset.missionID = 11; });
    EXPECT_EQ(registry.lines, (std::vector<std::string>{R"(UpdateMission{id=11,status="cancelled"})"}));
    EXPECT_TRUE(CompletedIDs().empty());
}

TEST_F(MissionComponentTest, AnAchievementMadeAtStartupShowsTheTooltipTimeReadWhenAddedToTheWorld)
{
    Start();
    EXPECT_EQ(Book().GetTooltipTimeout(), 2500);
    NotifyTask(40, 2, {1});
    registry.lines.clear();
    RunFrame(0.1f);
    EXPECT_EQ(registry.Lines("ToggleTooltip"),
              (std::vector<std::string>{R"(ToggleTooltip{strDialogText="",iTime=2500,bShow=true})"}));
}

TEST_F(MissionComponentTest, QueriesOfThePlayersObject)
{
    Start();
    Notify(11, 2);
    GetMissionTargetZIM target;
    target.missionID = 11;
    player->iSendMessage(target);
    EXPECT_EQ(target.targetZIM, 501);
    GetMissionOffererZIM offerer;
    offerer.missionID = 12;
    player->iSendMessage(offerer);
    EXPECT_EQ(offerer.offererZIM, -1);

    ToPlayer<SetMissionViewed>(
        [](SetMissionViewed& viewed)
        {
            viewed.missionID = 11;
            viewed.viewed = true;
        });
    EXPECT_TRUE(Book().GetActiveMission(11)->IsViewed());

    GetMissions lists;
    player->iSendMessage(lists);
    EXPECT_EQ(lists.activeMissions, (std::vector<int32_t>{11}));
    EXPECT_EQ(lists.achievements, std::vector<int32_t>(kAchievements));

    // No task of the kit's missions uses an object: the query is left to others.
    MissionUsesObject uses;
    uses.objectID = kCaptain;
    EXPECT_EQ(player->iSendMessage(uses), 0);

    GetMissionTypeStates states;
    player->iSendMessage(states);
    EXPECT_EQ(states.states, Book().GetTypeStates());

    registry.lines.clear();
    ToPlayer<InitializeMissionVisuals>();
    EXPECT_EQ(registry.lines.size(), 7u);
}

TEST_F(MissionComponentTest, AFlashCallAfterTheBookIsGoneDoesNothing)
{
    Start();
    // The player leaves: its components shut down and are destroyed.
    DeleteObjectMsg remove;
    remove.objectID = kPlayer;
    iface.iSendMessage(&remove);
    // The removals are posted at 1.0, the handlers first.
    const std::vector<UIRemoveMessageHandlerMsg*> removed = ui.Posted<UIRemoveMessageHandlerMsg>();
    const std::vector<UIUnregisterServiceHandler*> withdrawn = ui.Posted<UIUnregisterServiceHandler>();
    ASSERT_EQ(removed.size(), 3u);
    ASSERT_EQ(withdrawn.size(), 5u);
    EXPECT_EQ(removed[0]->name, "MissionWindowOK");
    EXPECT_EQ(withdrawn[3]->name, "GetMissionsForTaskHeader");
    EXPECT_EQ(withdrawn[4]->name, "GetMissionDetailsForPassport");
    EXPECT_EQ(ui.PostPriorities(), std::vector<float>(8, 1.0f));
    EXPECT_EQ(ui.posts.front().message->msgID, UIRemoveMessageHandlerMsg::kID);

    // Until the UI drains its posts the delegates are still there, and do nothing.
    GFxValue reply;
    EXPECT_FALSE(registry.CallService("GetMissionData", Arguments({{"mission_id", 10}}), reply));
    EXPECT_FALSE(registry.Call("MissionWindowOK", Arguments({{"iMissionID", 10}})));
    EXPECT_TRUE(registry.lines.empty());
    registry.DrainPosts();
    EXPECT_TRUE(registry.handlers.empty());
    EXPECT_TRUE(registry.services.empty());
}
} // namespace
