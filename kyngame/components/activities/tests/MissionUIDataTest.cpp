#include "MissionWorld.h"

#include "gamemessages/GetMissionData.h"

namespace
{
class MissionUIDataTest : public MissionWorld
{
protected:
    std::string Member(const std::string& service, const GFxValue& arguments, const char* member)
    {
        GFxValue reply;
        reply.SetObject();
        registry.CallService(service, arguments, reply);
        const GFxValue* found = reply.FindMember(member);
        return found != nullptr ? DescribeUIValue(*found) : "absent";
    }
    static GFxValue Texts(const char* type, const char* subtype)
    {
        GFxValue arguments;
        arguments.GetOrCreateMember("type").SetString(type);
        arguments.GetOrCreateMember("subtype").SetString(subtype);
        return arguments;
    }
};

TEST_F(MissionUIDataTest, TheMissionWindowsTreeOfAHeldMission)
{
    Start();
    Notify(10, 2);
    NotifyTask(10, 2, {1});
    // The push carries the fraction, the services the percentage rounded up.
    EXPECT_NE(registry.lines.back().find("percentageComplete=0.333333,numDone=1"), std::string::npos);
    EXPECT_EQ(Service("GetMissionData", Arguments({{"mission_id", 10}})),
              R"({id=10,offerStatus=0,isComplete=false,isCompleted=false,status="active",description="Find the crates",)"
              R"(tasks=[{numDone=1,numTotal=3,percentageComplete=34,icon="icons\task.dds",text="Smash crates",)"
              R"(largeIcon="icons\task_large.dds"},{numDone=0,numTotal=2,percentageComplete=0,icon="icons\task.dds",)"
              R"(text="Smash walkers",largeIcon="icons\task_large.dds"}],totalTasksDone=1,totalTasksRequired=5,)"
              R"(isAchievement=false,comicImage="icons\story10.dds",missionText="Still looking?",succeedText="Crates found",)"
              R"(npcImage="icons\captain.dds",isTimed=false,rewards=[{id=600,type=0,stackSize="2",icon="icons\sword.dds",)"
              R"(name="Sword"},{id=0,type=4,stackSize="4"}],money="4294967301",reputation="7",brikScore=15,isChoice=true})");

    // The task header's form, and one without visuals.
    GFxValue header = Arguments({{"mission_id", 10}});
    header.GetOrCreateMember("isForTaskHeader").SetBoolean(true);
    header.GetOrCreateMember("omitVisuals").SetBoolean(true);
    EXPECT_EQ(Service("GetMissionData", header),
              R"({id=10,offerStatus=0,isComplete=false,isCompleted=false,status="active",description="Find the crates",)"
              R"(tasks=[{numDone=1,numTotal=3,percentageComplete=34},{numDone=0,numTotal=2,percentageComplete=0}],)"
              R"(totalTasksDone=1,totalTasksRequired=5})");
    // The task header lists the held missions that are not achievements, each in its header form.
    EXPECT_EQ(Member("GetMissionsForTaskHeader", GFxValue(), "missions").find(R"([{id=10,offerStatus=0,)"), 0u);
}

TEST_F(MissionUIDataTest, StatesRewardsAndTimingOfMissionsNotHeld)
{
    Start();
    Notify(13, 1);
    Notify(13, 8);
    Notify(11, 2);
    NotifyTask(11, 2, {1});
    const struct
    {
        const char* name;
        int32_t mission;
        const char* member;
        const char* value;
    } cases[] = {
        // Only available: shown as active, offered, timed from the whole limit.
        {"available", 12, "status", R"("active")"},
        {"available", 12, "offerStatus", "1"},
        {"available", 12, "timing", "{minutes=0,seconds=3}"},
        // Requirement not met: nothing offered.
        {"locked", 14, "offerStatus", "0"},
        // A repeatable completed before: the repeat list, money, and score of 0, and its repeat offer.
        {"repeat", 13, "rewards", R"([{id=601,type=0,stackSize="3"}])"},
        {"repeat", 13, "money", R"("50")"},
        {"repeat", 13, "reputation", "0"},
        {"repeat", 13, "brikScore", "0"},
        {"repeat", 13, "missionText", R"("Sweep again?")"},
        // An empty first item column adds nothing, later rewards move up, and only four are listed; an emote is
        // named by its localised animation (the phrase key without a locale).
        {"rewards", 15, "rewards",
         R"([{id=601,type=0,stackSize="1"},{id=602,type=0,stackSize="1"},{id=603,type=0,stackSize="1"},)"
         R"({id=5,type=1,stackSize="1",name="Emotes_5_animationName",icon="icons\wave.dds"}])"},
        // Ready but handed in at the mailbox, while the player stands at the captain: shown as active.
        {"elsewhere", 11, "status", R"("active")"},
        {"elsewhere", 11, "isComplete", "false"},
        {"elsewhere", 11, "offerStatus", "0"},
    };
    interaction = kCaptain;
    for (const auto& c : cases)
    {
        EXPECT_EQ(Member("GetMissionData", Arguments({{"mission_id", c.mission}}), c.member), c.value)
            << c.name << " " << c.member;
    }
    // At the mailbox the same mission is ready to hand in.
    interaction = kMailbox;
    EXPECT_EQ(Member("GetMissionData", Arguments({{"mission_id", 11}}), "status"), R"("readyToComplete")");

    // No usable id: nothing at all.
    GFxValue text;
    text.GetOrCreateMember("mission_id").SetString("10");
    for (const GFxValue& arguments : {Arguments({{"mission_id", 0}}), Arguments({{"mission_id", -4}}), text})
    {
        EXPECT_EQ(Service("GetMissionData", arguments), "{}");
        EXPECT_EQ(Service("GetMissionDetailsForPassport", arguments), "{}");
    }
}

TEST_F(MissionUIDataTest, StatusOfTheListedNumbersOnly)
{
    Start();
    Notify(10, 2);
    Book().GetActiveMission(10)->SetOrder(4);
    GFxValue arguments;
    GFxValue& ids = arguments.GetOrCreateMember("missionIDs");
    ids.SetArray();
    ids.GetOrCreateElement(0).SetNumber(10.7);
    ids.GetOrCreateElement(1).SetString("x");
    ids.GetOrCreateElement(2).SetNumber(12);
    EXPECT_EQ(Service("GetMissionStatus", arguments),
              "{missions={10={available=false,active=true,viewed=false,order=4,progress=false,complete=false,"
              "completed=false,readyToComplete=false,readytoCompleteReported=false,fail=false},"
              "12={available=true,active=false,viewed=false,order=0,progress=false,complete=false,completed=false,"
              "readyToComplete=false,readytoCompleteReported=false,fail=false}}}");
}

TEST_F(MissionUIDataTest, PassportListsChainsOnceAndEndsCycles)
{
    Start();
    NotifyTask(20, 2, {1});
    // The chain 20 <- 21 <- 22 is listed once, under its last step, with its steps in ascending order; its
    // totals are those of its earliest step that can be worked on.
    EXPECT_EQ(Member("GetMissionsForPassport", Texts("Achievement", "Build"), "missions"),
              R"([{id=22,icon="icons\builder.dds",title="Builder III",isAchievement=true,isCompleted=false,)"
              R"(isLocked=false,achievement_chain=[20,21,22],totalTasksDone=1,totalTasksRequired=2}])");
    Notify(20, 8);
    EXPECT_NE(Member("GetMissionsForPassport", Texts("Achievement", "Build"), "missions")
                  .find("totalTasksDone=0,totalTasksRequired=2"),
              std::string::npos);
    // The details of a chain: one tree per step, the completed first step too.
    const std::string details = Member("GetMissionDetailsForPassport", Arguments({{"mission_id", 22}}), "achievement_chain");
    EXPECT_EQ(details.find("[{id=20,"), 0u);
    EXPECT_NE(details.find("},{id=21,"), std::string::npos);
    EXPECT_NE(details.find("},{id=22,"), std::string::npos);

    // Two achievements requiring each other: every walk ends once each was seen.
    EXPECT_EQ(Member("GetMissionsForPassport", Texts("Achievement", "Loop"), "missions"), "[]");
    const std::string loop = Member("GetMissionDetailsForPassport", Arguments({{"mission_id", 30}}), "achievement_chain");
    EXPECT_EQ(loop.find("[{id=30,"), 0u);
    EXPECT_NE(loop.find("},{id=31,"), std::string::npos);

    // Missions with a giver list their first task's large icon.
    EXPECT_NE(Member("GetMissionsForPassport", Texts("Story", "Harbour"), "missions")
                  .find(R"({id=10,icon="icons\task_large.dds",title="Crate Hunt",isAchievement=false,isCompleted=false,)"
                        R"(isLocked=true})"),
              std::string::npos);
    // A number as type writes nothing; an unknown pair lists nothing.
    GFxValue number = Texts("Story", "Harbour");
    number.GetOrCreateMember("type").SetNumber(3);
    EXPECT_EQ(Service("GetMissionsForPassport", number), "{}");
    EXPECT_EQ(Service("GetMissionsForPassport", Texts("Story", "Nowhere")), "{missions=[]}");
}

TEST_F(MissionUIDataTest, TheGiversMissionDataAndTheMissionLists)
{
    Start();
    GetMissionData data;
    data.missionID = 10;
    EXPECT_TRUE(player->iSendMessage(data) > 0);
    // 2^32 + 5: the low 32 bits only.
    EXPECT_EQ(data.iCopper, 5);
    EXPECT_EQ(data.iGold, 0);
    EXPECT_EQ(data.chat1, u"Got a job for you");
    EXPECT_EQ(data.iNumTasks, 2);
    EXPECT_EQ(data.strLargeTaskIcon, (std::vector<std::u16string>{u"icons\\task_large.dds", u"icons\\task_large.dds"}));
    EXPECT_EQ(data.iRewardCount, (std::vector<int32_t>{1, 0, 0, 0}));
    EXPECT_EQ(data.strRewardName, (std::vector<std::u16string>{u"Sword", u"", u"", u""}));
    EXPECT_EQ(data.strNPCImage, u"icons\\captain.dds");
    EXPECT_TRUE(data.bAvailable);
    EXPECT_EQ(data.iOfferStatus, 1u);
    EXPECT_TRUE(data.bDisplayProgress);
    EXPECT_EQ(data.strMissionText, u"Find three crates for me");
}
} // namespace
