/*
 * Checks which mission and which pedestals a showcase-model handler reaches when an item is used
 * on its NPC. Build places the pedestals, the items and the NPC, where a scripted component beside
 * the handler answers the mission questions. Use sends an item to the NPC, the pedestals record
 * what is submitted to them, and the tests compare those records. The scripted answers read
 * missionID and missionState when asked, so a test may set them after Build but before Use. A test
 * that builds twice deletes the objects in between, because the same ids are used again.
 */
#include "ModelWorld.h"

#include "kyngame/components/building/KYNShowcaseModelHandlerComponent.h"

#include "gamemessages/DoNPCShowcaseModelSubmission.h"
#include "gamemessages/GetMissionForPlayer.h"
#include "gamemessages/GetMissionIDsList.h"
#include "gamemessages/GetZIM.h"
#include "gamemessages/IsShowcaseDisplayPedestal.h"
#include "gamemessages/UseItemOnClient.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
constexpr KYNOBJID kNpc = 860;
constexpr KYNOBJID kModelItem = 861;
constexpr KYNOBJID kOtherItem = 862;
constexpr KYNOBJID kPedestalA = 870;
constexpr KYNOBJID kPedestalBoth = 871;
constexpr KYNOBJID kNotPedestal = 872;

class ShowcaseModelHandlerTest : public ModelWorld
{
protected:
    // The character of groups "hall" and "yard" with its missions; the pedestals: A in "hall", Both in both
    // groups; a plain object in "yard".
    void Build(std::vector<int32_t> missions)
    {
        Pedestal(kPedestalA, u"hall", true);
        Pedestal(kPedestalBoth, u"hall;yard", true);
        Pedestal(kNotPedestal, u"yard", false);
        // The two items differ in their template: this one carries the handler's showcase
        // template, the other does not.
        Item(kModelItem, KYNShowcaseModelHandlerComponent::kShowcaseTemplate);
        Item(kOtherItem, 14);
        auto npc = Make(kNpc);
        auto owned = std::make_unique<KYNShowcaseModelHandlerComponent>(62, &table);
        // The raw pointer has to be taken before the move empties owned. The NPC owns the
        // component from then on, so handler is good only as long as that NPC lives, and each
        // Build sets it anew.
        handler = owned.get();
        npc->AddComponent(std::move(owned));
        npc->StartComponent(handler);
        static const GetMissionIDsList list;
        static const GetMissionForPlayer mission;
        TestComponent& giver = AddComponent(*npc, "giver");
        giver.Listen(list);
        giver.Listen(mission);
        // The list is captured by value because the parameter ends with Build, while the component
        // goes on answering afterwards.
        giver.onHandle = [this, missions](TestComponent&, GameMessageBase& message)
        {
            if (message.messageID == GetMissionIDsList::kID)
            {
                ++listQueries;
                static_cast<GetMissionIDsList&>(message).missionIDsList = missions;
            }
            else
            {
                auto& m = static_cast<GetMissionForPlayer&>(message);
                EXPECT_EQ(m.playerID, kPlayer);
                EXPECT_TRUE(m.bAlsoCheckCompletedMissions);
                m.missionID = missionID;
                m.missionState = missionState;
            }
            return true;
        };
        EnterInGroups(std::move(npc), u"hall;yard");
    }
    void Pedestal(KYNOBJID id, const char16_t* groups, bool isShowcase)
    {
        auto object = Make(id);
        static const IsShowcaseDisplayPedestal ask;
        static const DoNPCShowcaseModelSubmission submit;
        TestComponent& pedestal = AddComponent(*object, "pedestal");
        pedestal.Listen(ask);
        // The plain object listens for submissions too, so one sent to it by mistake would be
        // recorded and fail the test.
        pedestal.Listen(submit);
        pedestal.onHandle = [this, id, isShowcase](TestComponent&, GameMessageBase& message)
        {
            if (message.messageID == IsShowcaseDisplayPedestal::kID)
            {
                static_cast<IsShowcaseDisplayPedestal&>(message).isShowcase = isShowcase;
                return true;
            }
            const auto& s = static_cast<DoNPCShowcaseModelSubmission&>(message);
            EXPECT_EQ(s.npcObjID, kNpc);
            EXPECT_EQ(s.blueprintObjID, kModelItem);
            EXPECT_EQ(s.playerObjID, kPlayer);
            // Appending keeps repeats visible: a pedestal reached twice with mission 31 holds {31,
            // 31}.
            submissions[id].push_back(s.missionID);
            return true;
        };
        EnterInGroups(std::move(object), groups);
    }
    void Item(KYNOBJID id, ZIM templateID) { Enter(Make(id, 0, templateID)); }
    void Use(KYNOBJID item)
    {
        GameMsgWrapper<UseItemOnClient> use(kNpc);
        use.msg.itemToUse = item;
        EXPECT_TRUE(Send(use));
    }

    KYNShowcaseModelHandlerComponent* handler = nullptr;
    std::map<KYNOBJID, std::vector<int32_t>> submissions;
    int listQueries = 0;
    int32_t missionID = 31;
    int32_t missionState = 2;
};

TEST_F(ShowcaseModelHandlerTest, TheShowcaseMissionIsTheFirstWhoseTaskTargetsTheModel)
{
    // Mission 31 qualifies as well, as the {30, 31} case below shows, but 33 stands before it
    // here. The order of the list decides, not the lowest id.
    Build({32, 30, 33, 31});
    Use(kOtherItem);
    EXPECT_EQ(handler->GetShowcaseMission(), 33);
    Use(kOtherItem);
    EXPECT_EQ(listQueries, 1) << "the missions are looked up once";
    EXPECT_TRUE(submissions.empty()) << "another item submits nothing";
}

TEST_F(ShowcaseModelHandlerTest, EveryPedestalOfEveryGroupIsAskedInTheActiveStates)
{
    for (const int32_t state : {2, 10, 4, 8})
    {
        Build({30, 31});
        missionState = state;
        Use(kModelItem);
        const bool active = state == 2 || state == 10;
        // Indexing adds an empty list for a pedestal that got nothing, so the inactive states
        // compare empty with empty.
        EXPECT_EQ(submissions[kPedestalA], active ? std::vector<int32_t>{31} : std::vector<int32_t>{})
            << state;
        // The parentheses make two entries of 31, one for "hall" and one for "yard"; braces would
        // make the list {2, 31}.
        EXPECT_EQ(submissions[kPedestalBoth], active ? std::vector<int32_t>(2, 31) : std::vector<int32_t>{})
            << "one submission per shared group, state " << state;
        EXPECT_TRUE(submissions[kNotPedestal].empty());
        DeleteAllObjects();
        submissions.clear();
    }
}

TEST_F(ShowcaseModelHandlerTest, AnotherMissionOrNoShowcaseMission)
{
    Build({30, 31});
    missionID = 30;
    Use(kModelItem);
    // This asks the map itself, so no pedestal may be indexed before it: even a read through []
    // would add an entry.
    EXPECT_TRUE(submissions.empty()) << "the player's mission here is not the showcase one";
    DeleteAllObjects();

    Build({30});
    Use(kModelItem);
    EXPECT_EQ(handler->GetShowcaseMission(), -1);
    // missionID is still 30 from the first half, yet the submission carries the handler's -1 and
    // not the player's mission.
    EXPECT_EQ(submissions[kPedestalA], std::vector<int32_t>{-1})
        << "without a showcase mission every use submits";
}
} // namespace
