/*
 * Checks how a mission giver behaves towards the local player, by sending it game messages and
 * reading its answers and a trace of what it sent in turn. The usual order is to set the player's
 * mission states, add a giver, send a message and compare the trace; TakeTrace also empties it, so
 * each comparison covers only what happened since the last one. Mission states are bits that can
 * be combined: 1 available, 2 active, 4 ready to be turned in, 8 completed before. Level, UI and
 * precondition answers are supplied by the fixture, and a test changes them where its case needs
 * it.
 */
#include "GiverWorld.h"
#include "ReportTree.h"

#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/components/activities/KYNMissionOfferComponent.h"
#include "kyngame/components/activities/MissionComponentCreators.h"
#include "kyngame/components/physics/KYNPathfindingControlComponent.h"
#include "kyngame/components/physics/KYNProximityMonitorComponent.h"
#include "kyngame/components/physics/PhysicsComponentCreators.h"
#include "kynlevel/LevelCreatePathMsg.h"
#include "kynlevel/LevelGetPathByNameMsg.h"
#include "kynlevel/LevelPath.h"
#include "kynlevel/LevelPathWaypoint.h"
#include "kynlevel/QMControlManager.h"
#include "kynphysics/PePhantomBase.h"
#include "kynresmgr2/ObjectComponentRegistry.h"
#include "kynresmgr2/ObjectLoader2.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynui/UISendMessage.h"

#include "gamemessages/GetGameObjectPointer.h"
#include "gamemessages/GetInteraction.h"
#include "gamemessages/GetMissionData.h"
#include "gamemessages/GetMissionIDsList.h"
#include "gamemessages/RequestLinkedMission.h"
#include "gamemessages/SetName.h"

#include "gamemessages/AddedtoWorld.h"
#include "gamemessages/CheckUseRequirements.h"
#include "gamemessages/CollisionPhantom.h"
#include "gamemessages/GetMissionForPlayer.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/GetPriorityPickListType.h"
#include "gamemessages/MissionDialogueCancelled.h"
#include "gamemessages/MissionDialogueOK.h"
#include "gamemessages/OffCollisionPhantom.h"
#include "gamemessages/OfferMission.h"
#include "gamemessages/ProximityUpdate.h"
#include "gamemessages/QMAttributesPull.h"
#include "gamemessages/QMAttributesPush.h"
#include "gamemessages/QMControlsPull.h"
#include "gamemessages/RenderComponentReady.h"
#include "gamemessages/TerminateInteraction.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
using MissionOfferTest = GiverWorld;

// The states are the player's; the captain (500) offers and takes back 10 and 13, offers 11, which goes back
// to the mailbox (501).
TEST_F(MissionOfferTest, TheRankedListDecidesTheMissionFlagsAndPickType)
{
    // A case pairs the player's state bits with three answers: the plain request, the request that
    // also counts completed missions, and the flags used for the indicators.
    struct Case
    {
        const char* what;
        ZIM giver;
        std::map<int32_t, int32_t> states;
        int32_t mission;
        int32_t state;
        // True only where the giver takes the mission back without offering it. The captain does
        // both for 10 and so gets false, while the mailbox gets true for 11.
        bool turnIn;
        int32_t missionWithCompleted;
        // The flags are not simply the state. Mission 11 ready gives state 4 at the captain but
        // flags 0, since it is turned in elsewhere; with 4 | 8 the completed bit remains and the
        // flags are 8.
        int32_t flags;
    };
    // The rows show the ranking: ready comes before new, active before new, and new before a
    // repeat. A mission that is merely completed counts only when asked for: with 10 and 13 both
    // at 8, the plain answer is 0 and the other one is 10.
    const Case cases[] = {
        {"offerer and target of a ready mission", 500, {{10, 4}, {13, 1}}, 10, 4, false, 10, 4},
        {"ready, turned in elsewhere", 500, {{11, 4}}, 11, 4, false, 11, 0},
        {"the target only", 501, {{11, 4}}, 11, 4, true, 11, 4},
        {"the first ready elsewhere and done before", 500, {{11, 4 | 8}, {10, 1}}, 11, 12, false, 11, 8},
        {"active before new offers; equal priorities in list order",
         500,
         {{13, 1}, {11, 2}, {10, 2}},
         10,
         2,
         false,
         10,
         2},
        {"active at the target only", 501, {{11, 2}}, 11, 2, true, 11, 2},
        {"a new offer before a repeat", 500, {{13, 1 | 8}, {10, 1}}, 10, 1, false, 10, 1},
        {"a repeat offer", 500, {{13, 1 | 8}}, 13, 9, false, 13, 9},
        {"completed only", 500, {{10, 8}, {13, 8}}, 0, 0, false, 10, 0},
        {"nothing", 500, {}, 0, 0, false, 0, 0},
    };
    // Each case gets a giver of its own under a new id, so that nothing a giver remembers from one
    // case reaches the next.
    KYNOBJID id = 100;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        states = c.states;
        KYNMissionOfferComponent& giver = AddGiver(id, c.giver);
        GameMsgWrapper<GetMissionForPlayer> ask(id);
        ask.msg.playerID = kPlayer;
        Send(ask);
        EXPECT_EQ(ask.msg.missionID, c.mission);
        EXPECT_EQ(ask.msg.missionState, c.state);
        EXPECT_EQ(ask.msg.isMissionTurninTarget, c.turnIn);
        GameMsgWrapper<GetMissionForPlayer> all(id);
        all.msg.playerID = kPlayer;
        // The same question with completed missions let in. It changes the result only for the
        // case where nothing better than state 8 is left.
        all.msg.bAlsoCheckCompletedMissions = true;
        Send(all);
        EXPECT_EQ(all.msg.missionID, c.missionWithCompleted);
        EXPECT_EQ(giver.GetOfferFlagsForPlayer(kPlayer), c.flags);
        GameMsgWrapper<GetPriorityPickListType> pick(id);
        pick.msg.fCurrentPickTypePriority = 0.5f;
        Send(pick);
        // The pick type needs one of the bits 1, 2 or 4. Flags 9, a repeat offer, give 4, while
        // flags 8 alone leave the type at -1.
        EXPECT_EQ(pick.msg.ePickType, c.flags == 0 || c.flags == 8 ? -1 : 4);
        // The priority rises from 0.5 to 0.75 in every case, even when the giver leaves the pick
        // type unset.
        EXPECT_EQ(pick.msg.fCurrentPickTypePriority, 0.75f);
        ++id;
    }
    // A higher priority already claimed is left alone.
    GameMsgWrapper<GetPriorityPickListType> pick(100);
    pick.msg.fCurrentPickTypePriority = 0.75f;
    Send(pick);
    EXPECT_EQ(pick.msg.ePickType, -1);
}

// The giver polls: a changed state has no effect by itself and shows up at the next refresh, which
// comes after a full second of frame time. Each refresh first asks whether the giver is off screen
// and then compares with what it showed last.
TEST_F(MissionOfferTest, TheIndicatorsAreRefreshedOncePerSecondAndOnlyOnChange)
{
    AddGiver();
    // Entering the world sets up the proximity radius under the name "conductRadius", the name the
    // walk-up messages have to carry later.
    ToGiver<AddedtoWorld>();
    EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"giver:SetProximityRadius conductRadius 20 0",
                                                     "giver:SetPhysicsTextAndStateForDebug Captain"}));
    states = {{10, 4}};
    RunFrame(0.6f);
    EXPECT_TRUE(TakeTrace().empty());
    // 0.6 + 0.6 = 1.2 passes the full second and triggers the refresh. The next frame reaches only
    // 0.8 with the 0.2 carried over, and the one after it 1.4.
    RunFrame(0.6f);
    // Mission 10 is ready and taken back by this giver, so besides the map registrations and the
    // icon there is a spotlight. The icon number equals the offer flags, here 4.
    EXPECT_EQ(TakeTrace(),
              (std::vector<std::string>{"giver:GetOffscreen", "giver:SetRegistrationForUIUpdate on 2 1",
                                        "giver:SetRegistrationForUIUpdate on 2 3",
                                        "giver:PlayFXEffect spotlight 1052 create",
                                        "giver:SetIconAboveHead 4", "giver:RequestPickTypeUpdate"}));
    RunFrame(0.6f);
    EXPECT_TRUE(TakeTrace().empty()) << "the remainder of the second is kept";
    RunFrame(0.6f);
    EXPECT_EQ(TakeTrace(), std::vector<std::string>{"giver:GetOffscreen"}) << "nothing changed";
    // Ready, to be turned in elsewhere, done before: off the minimap.
    states = {{11, 4 | 8}};
    // The state is 12, but the mailbox takes 11 back, so the ready bit falls away and flags 8
    // remain. That value becomes the icon, and the spotlight and both registrations are withdrawn.
    RunFrame(1.0f);
    EXPECT_EQ(TakeTrace(), (std::vector<std::string>{
                               "giver:GetOffscreen", "giver:SetRegistrationForUIUpdate off 2 1",
                               "giver:SetRegistrationForUIUpdate off 2 3", "giver:StopFXEffect spotlight",
                               "giver:SetIconAboveHead 8", "giver:RequestPickTypeUpdate"}));
    // Off screen the refresh ends after the question: the change from state 12 for mission 11 to a
    // new offer of 10 produces no further message.
    offscreen = true;
    states = {{10, 1}};
    RunFrame(1.0f);
    EXPECT_EQ(TakeTrace(), std::vector<std::string>{"giver:GetOffscreen"});
    // The render component's readiness shows the spotlight of a mission ready here.
    states = {{10, 4}};
    // This message does not wait for the timer and does not ask about the screen: offscreen is
    // still true here, yet the spotlight is played and no GetOffscreen appears.
    ToGiver<RenderComponentReady>();
    EXPECT_EQ(TakeTrace(), std::vector<std::string>{"giver:PlayFXEffect spotlight 1052 create"});
}

// A player who enters the radius gets a chat bubble: the chat text of the best mission, or the
// translated prerequisite text when there is no mission for him.
TEST_F(MissionOfferTest, ThePlayerWalkingUpHearsTheMissionsChatOrTheTranslatedFallback)
{
    KynNameValue config;
    // The value is a translation key and not the text itself; the bubble below shows its
    // translated form.
    config.SetWString(u"miss_prereq_text", u"GIVER_COME_BACK");
    AddGiver(kCaptain, kCaptainTemplate, config);
    // The defaults describe the one event that counts: the local player entering the conduct
    // radius. The three calls that expect nothing each change a single argument. The returned
    // lines are also removed from the trace.
    const auto walkUp = [this](KYNOBJID who = kPlayer, ProximityStatus status = ProximityStatus::ENTER,
                               const std::u16string& name = u"conductRadius")
    {
        ToGiver<ProximityUpdate>(
            [&](ProximityUpdate& update)
            {
                update.name = name;
                update.objId = who;
                update.status = status;
            });
        return TakeTrace();
    };
    EXPECT_EQ(walkUp(), std::vector<std::string>{"giver:DisplayChatBubble Come back when you are ready."});
    // Walking up again repeats the fallback; it is not limited to the first visit.
    EXPECT_EQ(walkUp(), std::vector<std::string>{"giver:DisplayChatBubble Come back when you are ready."});
    EXPECT_TRUE(walkUp(kPlayer, ProximityStatus::LEAVE).empty());
    EXPECT_TRUE(walkUp(55).empty());
    EXPECT_TRUE(walkUp(kPlayer, ProximityStatus::ENTER, u"other").empty());

    states = {{10, 1}};
    chats[10] = u"Crates, please!";
    animations[10] = u"wave";
    // The giver asks the player's side for the chat, giving mission, state and its own role, and
    // only then shows the bubble and plays the animation.
    EXPECT_EQ(walkUp(), (std::vector<std::string>{"player:GetMissionChat 10 1 offerer",
                                                  "giver:DisplayChatBubble Crates, please!",
                                                  "giver:PlayAnimation wave 0.5"}));
    // The same decision is not asked again.
    EXPECT_EQ(walkUp(), (std::vector<std::string>{"giver:DisplayChatBubble Crates, please!",
                                                  "giver:PlayAnimation wave 0.5"}));
    states = {{11, 2}};
    // A different mission means a new decision, so the chat is asked for again. None is set for
    // 11, and the bubble then names the mission, the state and the giver's role.
    EXPECT_EQ(walkUp(), (std::vector<std::string>{"player:GetMissionChat 11 2 offerer",
                                                  "giver:DisplayChatBubble No text found for mission: 11, "
                                                  "mission state: 2, is a Mission Offerer."}));
}

// Follows a conversation from the offer to its end and into a second one. Three things start
// together and stop at different moments: the cinematic, the cylinder that hides bystanders, and
// the conversation itself.
TEST_F(MissionOfferTest, AConversationPlaysInFrontOfARotatedGiverAndEndsWithTheWindow)
{
    KYNMissionOfferComponent& giver = AddGiver();
    // Turned a quarter about the vertical.
    giverTurn = NiQuaternion(std::sqrt(0.5f), 0.0f, std::sqrt(0.5f), 0.0f);
    LevelPath created;
    std::vector<std::string> levelAsked;
    // Answering false means the level has no path of this name, which makes the giver ask for a
    // new one.
    level.Answer<LevelGetPathByNameMsg>(
        [&](LevelGetPathByNameMsg& find)
        {
            levelAsked.push_back("find " + WStringToString(find.name));
            return false;
        });
    level.Answer<LevelCreatePathMsg>(
        [&](LevelCreatePathMsg& create)
        {
            levelAsked.push_back("create " + WStringToString(create.name) + " " +
                                 std::to_string(create.pathType));
            // The test keeps ownership of the path and only lends it, so the waypoint the giver
            // writes can be read from it afterwards.
            create.path = &created;
            return true;
        });
    std::vector<std::string> uiMessages;
    ui.onMessage = [&](BaseMessage& message)
    {
        if (message.msgID == UISendMessage::kID)
        {
            const auto& send = static_cast<UISendMessage&>(message);
            // A message without bShow counts as showing the window; only a value that is present
            // and false is written down as hiding it.
            const GFxValue* show = send.args.FindMember("bShow");
            uiMessages.push_back(std::string(send.name.GetString()) +
                                 (show != nullptr && !show->GetBool() ? " hide" : " show"));
        }
    };

    // Not while the player talks to someone else.
    interaction = 99;
    Offer();
    EXPECT_FALSE(giver.IsConversationActive());
    interaction = kCaptain;
    Offer();
    EXPECT_TRUE(giver.IsConversationActive());
    // The cinematic takes the giver's name as its path. The emitter's {10.0} joins the mission id
    // with the number passed to GetMissionAudio, 0 while offering and 1 after acceptance.
    EXPECT_EQ(TakeTrace(),
              (std::vector<std::string>{
                  "giver:SetTransparency 1", "player:GetMissionAudio 10 0", "giver:PlayKVAudioEmitter {10.0}",
                  "player:PlayCinematic Captain lead-in 0.5 wait skip-same lock hide-player"}));
    // The giver looks for an existing path first and has one made only when that fails, both under
    // its own name.
    EXPECT_EQ(levelAsked, (std::vector<std::string>{"find Captain", "create Captain 3"}));
    EXPECT_EQ(giver.GetCinematicPath(), u"Captain");
    // The camera stands 8 ahead of the giver and 1.65 to its side, 1.85 up, turned to look back at it.
    ASSERT_EQ(created.GetWaypointCount(), 1u);
    const LevelPathWaypoint& camera = *created.GetWaypoint(0);
    // The giver stands at (10, 0, 20). The quarter turn makes ahead point along +x, so x = 10 + 8
    // = 18, and the side offset falls on z: 20 - 1.65 = 18.35.
    EXPECT_NEAR(camera.GetPosition().x, 18.0f, 1e-4f);
    EXPECT_NEAR(camera.GetPosition().y, 1.85f, 1e-4f);
    EXPECT_NEAR(camera.GetPosition().z, 18.35f, 1e-4f);
    // A quaternion and its negative describe the same rotation, so only the size of the y part is
    // compared. With w at 0 this is a half turn about the vertical.
    EXPECT_NEAR(std::fabs(camera.GetRotation().m_fY), 1.0f, 1e-4f);
    EXPECT_NEAR(camera.GetRotation().m_fW, 0.0f, 1e-4f);
    // The cylinder reaches from 10 below the giver, in the world.
    const PePhantomBase* cylinder = giver.GetConductPhantom();
    ASSERT_NE(cylinder, nullptr);
    EXPECT_TRUE(cylinder->IsInWorld());
    EXPECT_EQ(cylinder->GetPosition(), NiPoint3(10.0f, -10.0f, 20.0f));

    // The arguments are id, visible, character, faction and whether it fights. The largest 32-bit
    // value as faction is used for an object that gives no faction answer.
    AddBystander(30, true, true, 2147483647, false);
    ToGiver<CollisionPhantom>([](CollisionPhantom& enter) { enter.objectID = 30; });
    EXPECT_EQ(TakeTrace(), std::vector<std::string>{"30:SetVisible false 1"});
    chats[10] = u"Good luck!";
    states = {{10, 1}};
    ToGiver<MissionDialogueOK>(
        [](MissionDialogueOK& ok)
        {
            ok.responder = kPlayer;
            ok.missionID = 10;
            // State 1 makes this the acceptance of a new mission, which is why a farewell chat and
            // the second audio follow.
            ok.iMissionState = 1;
        });
    EXPECT_EQ(TakeTrace(),
              (std::vector<std::string>{"player:GetMissionChat 10 0 offerer accepted",
                                        "giver:DisplayChatBubble Good luck!", "player:GetMissionAudio 10 1",
                                        "giver:PlayKVAudioEmitter {10.1}", "30:SetVisible true 1"}));
    // Answering the window already takes the cylinder out of the world and shows bystander 30
    // again, but the conversation stays active until the player's side ends it.
    EXPECT_FALSE(cylinder->IsInWorld());
    EXPECT_TRUE(giver.IsConversationActive());

    // An end sent by anybody but the player is ignored: 77 leaves the conversation running, and
    // the player's own id closes it, stops the cinematic and hides the window.
    ToGiver<TerminateInteraction>([](TerminateInteraction& end) { end.ObjIDTerminator = 77; });
    EXPECT_TRUE(giver.IsConversationActive());
    ToGiver<TerminateInteraction>([](TerminateInteraction& end) { end.ObjIDTerminator = kPlayer; });
    EXPECT_FALSE(giver.IsConversationActive());
    EXPECT_EQ(TakeTrace(), std::vector<std::string>{"player:EndCinematic Captain"});
    EXPECT_EQ(uiMessages, std::vector<std::string>{"ToggleMissionWindow hide"});

    // The next offer takes the stored path; a refusal of a turn-in plays no audio.
    interaction = kCaptain;
    Offer();
    // Still the two questions from the first offer: the remembered path is used without asking the
    // level again, and the cylinder returns to the world.
    EXPECT_EQ(levelAsked.size(), 2u);
    EXPECT_TRUE(cylinder->IsInWorld());
    TakeTrace();
    ToGiver<MissionDialogueCancelled>(
        [](MissionDialogueCancelled& cancel)
        {
            cancel.responder = kPlayer;
            cancel.missionID = 10;
            // State 4 makes this the refusal of a turn-in. The trace stays empty, yet the cylinder
            // must leave the world as it does after an acceptance.
            cancel.iMissionState = 4;
        });
    EXPECT_TRUE(TakeTrace().empty());
    EXPECT_FALSE(cylinder->IsInWorld());
}

// The level answers neither the search nor the request for a path here. The conversation starts
// all the same and the cylinder is created, but it is not placed in the world.
TEST_F(MissionOfferTest, WithoutAPathTheCylinderStaysOutOfTheWorld)
{
    KYNMissionOfferComponent& giver = AddGiver();
    interaction = kCaptain;
    Offer();
    EXPECT_TRUE(giver.IsConversationActive());
    ASSERT_NE(giver.GetConductPhantom(), nullptr);
    EXPECT_FALSE(giver.GetConductPhantom()->IsInWorld());
    EXPECT_TRUE(giver.GetCinematicPath().empty());
}

// A giver without a name gets a path of no name from the level: no cinematic, but the talk goes on as with
// any path, so the cylinder goes into the world and hides the bystanders.
TEST_F(MissionOfferTest, AnUnnamedGiversMadePathStillHidesTheBystanders)
{
    KYNMissionOfferComponent& giver = AddGiver();
    // The name has to be changed before the offer, since the giver's path takes its name from it.
    GameMsgWrapper<SetName> unnamed(kCaptain);
    unnamed.msg.name = u"";
    Send(unnamed);
    LevelPath created;
    level.Answer<LevelCreatePathMsg>(
        [&](LevelCreatePathMsg& create)
        {
            create.path = &created;
            return true;
        });
    interaction = kCaptain;
    Offer();
    EXPECT_TRUE(giver.IsConversationActive());
    EXPECT_TRUE(giver.GetCinematicPath().empty());
    // The camera waypoint is written into the path even though no cinematic will use it.
    EXPECT_EQ(created.GetWaypointCount(), 1u);
    ASSERT_NE(giver.GetConductPhantom(), nullptr);
    EXPECT_TRUE(giver.GetConductPhantom()->IsInWorld());
    // Kept in a variable because TakeTrace empties the trace and the search below needs both ends
    // of the same list.
    const std::vector<std::string> offered = TakeTrace();
    EXPECT_EQ(std::count_if(offered.begin(), offered.end(),
                            [](const std::string& line)
                            { return line.find("PlayCinematic") != std::string::npos; }),
              0);
    AddBystander(30, true, true, 2147483647, false);
    ToGiver<CollisionPhantom>([](CollisionPhantom& enter) { enter.objectID = 30; });
    EXPECT_EQ(TakeTrace(), std::vector<std::string>{"30:SetVisible false 1"});
}

// Whether a follow-up of a mission is offered here decides whether the conversation stays open after it.
// The night watch (504) gives 16 and its repeatable follow-up 17; the captain (500) gives 10, 11 (handed in
// at the mailbox), 12, 13, 14 (after 10) and 15.
TEST_F(MissionOfferTest, AFollowUpIsOfferedByTheRequirementOrByTheNextNewMission)
{
    constexpr ZIM kNightWatch = 504;
    // before is the value the request arrives with and offered the value it must leave with, as
    // the message uses one field for both.
    struct Case
    {
        const char* what;
        ZIM giver;
        int32_t mission;
        std::map<int32_t, int32_t> states;
        bool before;
        bool offered;
    };
    // Two ways lead to true: a mission that requires the finished one, such as 17 after 16, unless
    // it was done before, or a new offer coming next in the ranking. For 12 the ranking begins
    // with the ready 11, so the answer is false. In the rows that arrive with true, the flag stays
    // true.
    const Case cases[] = {
        {"a follow-up of the mission", kNightWatch, 16, {{16, 4}, {17, 1}}, false, true},
        {"a repeatable follow-up done before", kNightWatch, 16, {{16, 4}, {17, 1 | 8}}, false, false},
        {"a follow-up needs no state of its own", 500, 10, {{10, 4}}, false, true},
        {"the mission itself first, a new one next", 500, 11, {{11, 4}, {10, 1}}, false, true},
        {"another mission first", 500, 12, {{11, 4}, {10, 1}}, false, false},
        {"a repeat offer next", 500, 11, {{11, 4}, {13, 1 | 8}}, false, false},
        {"nothing for the player", 500, 11, {}, false, false},
        {"nothing for the player, offered before", 500, 11, {}, true, true},
        {"only the mission itself, offered before", 500, 11, {{11, 4}}, true, true},
    };
    KYNOBJID id = 120;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        states = c.states;
        AddGiver(id, c.giver);
        GameMsgWrapper<RequestLinkedMission> ask(id);
        ask.msg.missionID = c.mission;
        ask.msg.playerID = kPlayer;
        ask.msg.bMissionOffered = c.before;
        Send(ask);
        EXPECT_EQ(ask.msg.bMissionOffered, c.offered);
        ++id;
    }
}

// The giver's mission data: the state is the one of the object the request is rerouted to.
TEST_F(MissionOfferTest, TheGiverAnswersForItsMissionsByTheAskersState)
{
    // One giver serves all cases: it looks up the state at each request, so changing states
    // between requests is enough.
    AddGiver();
    struct Case
    {
        const char* what;
        int32_t mission;
        KYNOBJID asker;
        std::map<int32_t, int32_t> states;
        // 1 when the asker's state contains the available bit, so both 1 and 1 | 8 give 1, while
        // 2, 6 and 8 give 0.
        uint32_t offerStatus;
        bool complete;
        const char* text;
    };
    // Ready wins over active: 2 | 4 gives the completion text and bComplete. Without an asker even
    // a state of 4 is ignored, and the offer text comes back with both values unset.
    const Case cases[] = {
        {"available", 10, kPlayer, {{10, 1}}, 1, false, "Find three crates for me"},
        {"active", 10, kPlayer, {{10, 2}}, 0, false, "Still looking?"},
        {"ready", 10, kPlayer, {{10, 2 | 4}}, 0, true, "You found them!"},
        {"done before", 13, kPlayer, {{13, 8}}, 0, false, "Sweep again?"},
        {"a repeat offer", 13, kPlayer, {{13, 1 | 8}}, 1, false, "Sweep again?"},
        {"asked for nobody", 10, 0, {{10, 4}}, 0, false, "Find three crates for me"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        states = c.states;
        GameMsgWrapper<GetMissionData> data(kCaptain);
        data.msg.missionID = c.mission;
        // The request goes to the giver, and this field names the player whose states decide the
        // answer.
        data.msg.rerouteID = c.asker;
        Send(data);
        EXPECT_EQ(data.msg.iOfferStatus, c.offerStatus);
        EXPECT_EQ(data.msg.bComplete, c.complete);
        EXPECT_EQ(WStringToString(data.msg.strMissionText), c.text);
    }
    GameMsgWrapper<GetMissionData> chats(kCaptain);
    chats.msg.missionID = 10;
    // This request names no asker, and the chat texts are filled in nevertheless.
    Send(chats);
    EXPECT_EQ(WStringToString(chats.msg.chat1), "Got a job for you");
    EXPECT_EQ(WStringToString(chats.msg.chat4), "Thanks again");

    GameMsgWrapper<GetMissionIDsList> list(kCaptain);
    Send(list);
    // The order matters as well as the content, because missions of equal priority are chosen by
    // their place in this list.
    EXPECT_EQ(list.msg.missionIDsList, (std::vector<int32_t>{10, 11, 12, 13, 14, 15}));
    GameMsgWrapper<GetInteraction> interaction(kCaptain);
    Send(interaction);
    EXPECT_EQ(interaction.msg.type, InteractionType::MISSION);
    // The giver confirms only its own component number, 73. The neighbouring 72 and the unrelated
    // 1 must remain false.
    for (const int32_t type : {73, 72, 1})
    {
        GameMsgWrapper<HasComponentType> has(kCaptain);
        has.msg.iComponent = type;
        Send(has);
        EXPECT_EQ(has.msg.bHasComponent, type == 73) << type;
    }
}

// Takes each kind of object through the same steps: entering before a conversation, entering twice
// during it and leaving again. What was hidden must be shown once, and what was not hidden must
// get no visibility message at all.
TEST_F(MissionOfferTest, BystandersAreHiddenByWhatTheyAre)
{
    struct Case
    {
        const char* what;
        bool visible;
        bool character;
        int32_t faction;
        bool enemy;
        bool fights;
        bool hidden;
    };
    // A character is hidden whatever its faction. Others need a faction answer and must not be an
    // enemy that fights. An object that was already invisible is left alone, so leaving the
    // cylinder does not make it visible.
    const Case cases[] = {
        {"invisible", false, true, 1, false, false, false},
        {"a character", true, true, 2147483647, false, false, true},
        {"no faction answer", true, false, 2147483647, false, false, false},
        {"a friend", true, false, 4, false, false, true},
        {"an enemy that fights", true, false, 4, true, true, false},
        {"an enemy that does not fight", true, false, 4, true, false, true},
    };
    KYNMissionOfferComponent& giver = AddGiver();
    interaction = kCaptain;
    // A found path lets the cylinder enter the world without one having to be made. It is static
    // because the giver gets a pointer to it that must outlive this handler.
    level.Answer<LevelGetPathByNameMsg>(
        [](LevelGetPathByNameMsg& find)
        {
            static LevelPath found;
            find.path = &found;
            return true;
        });
    KYNOBJID id = 40;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AddBystander(id, c.visible, c.character, c.faction, c.fights);
        if (c.enemy)
        {
            enemies.insert(id);
        }
        // Entering outside a conversation is not remembered either; the object has to enter again
        // after the offer to be hidden.
        ToGiver<CollisionPhantom>([id](CollisionPhantom& enter) { enter.objectID = id; });
        EXPECT_TRUE(TakeTrace().empty()) << "no conversation, nobody hidden";
        Offer();
        TakeTrace();
        ToGiver<CollisionPhantom>([id](CollisionPhantom& enter) { enter.objectID = id; });
        // The repeated entry is deliberate: the trace below holds a single hide message, so an
        // object already hidden is not hidden a second time.
        ToGiver<CollisionPhantom>([id](CollisionPhantom& enter) { enter.objectID = id; });
        EXPECT_EQ(giver.GetHiddenObjects().count(id), c.hidden ? 1u : 0u);
        ToGiver<OffCollisionPhantom>([id](OffCollisionPhantom& leave) { leave.objectID = id; });
        EXPECT_EQ(TakeTrace(), c.hidden
                                   ? (std::vector<std::string>{std::to_string(id) + ":SetVisible false 1",
                                                               std::to_string(id) + ":SetVisible true 1"})
                                   : std::vector<std::string>{});
        // Ends the conversation so that the next case begins outside one, as its first check
        // requires.
        ToGiver<TerminateInteraction>([](TerminateInteraction& end) { end.ObjIDTerminator = kPlayer; });
        TakeTrace();
        ++id;
    }
    // The giver itself is never hidden.
    Offer();
    ToGiver<CollisionPhantom>([](CollisionPhantom& enter) { enter.objectID = kCaptain; });
    EXPECT_TRUE(giver.GetHiddenObjects().empty());
}

// A giver deleted in the middle of a conversation used to leave its bystanders invisible.
TEST_F(MissionOfferTest, DeletingTheGiverMidConversationShowsEveryoneAgain)
{
    AddGiver();
    interaction = kCaptain;
    Offer();
    // One bystander is a character and the other has a faction and does not fight, so both rules
    // for hiding are represented.
    AddBystander(30, true, true, 2147483647, false);
    AddBystander(31, true, false, 3, false);
    ToGiver<CollisionPhantom>([](CollisionPhantom& enter) { enter.objectID = 30; });
    ToGiver<CollisionPhantom>([](CollisionPhantom& enter) { enter.objectID = 31; });
    // Removes the two hide messages; what is compared at the end comes from the deletion alone.
    TakeTrace();
    DeleteObjectMsg remove;
    remove.objectID = kCaptain;
    iface.iSendMessage(&remove);
    // Nobody left the cylinder and no end of the interaction was sent, so the giver has to undo
    // the hiding as part of its own removal.
    EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"30:SetVisible true 1", "31:SetVisible true 1"}));
}

// An empty term (";12") or a judge that does not answer fails without a precondition id, where the first of
// an empty list was read.
TEST_F(MissionOfferTest, FailedUseRequirementsNameTheFirstFailedPreconditionOrNone)
{
    // answers says whether the judge replies at all, passes and failed what it replies. The trace
    // holds both the question to the judge and the notice to the client.
    struct Case
    {
        const char* what;
        const char16_t* preconditions;
        bool answers;
        bool passes;
        std::vector<int32_t> failed;
        bool canUse;
        std::vector<std::string> trace;
    };
    // The precondition text reaches the judge unchanged. Of the failed ids only the first is
    // reported: {12, 15} gives 12, and an empty list gives -1. In the case "none" the judge is not
    // asked, so its negative answer has no effect.
    const Case cases[] = {
        {"none", u"", true, false, {}, true, {}},
        {"met", u"12", true, true, {}, true, {"player:CheckAllPreconditions 12"}},
        {"failed",
         u"12|15;30",
         true,
         false,
         {12, 15},
         false,
         {"player:CheckAllPreconditions 12|15;30", "player:NotifyClientFailedPrecondition 12"}},
        {"an empty term",
         u";12",
         true,
         false,
         {},
         false,
         {"player:CheckAllPreconditions ;12", "player:NotifyClientFailedPrecondition -1"}},
        {"no judge",
         u"12",
         false,
         false,
         {},
         false,
         {"player:CheckAllPreconditions 12", "player:NotifyClientFailedPrecondition -1"}},
    };
    KYNOBJID id = 60;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        KynNameValue config;
        config.SetWString(u"CheckPrecondition", c.preconditions);
        // The preconditions come from the object's configuration, so each case needs a new giver
        // built with its own text.
        AddGiver(id, kCaptainTemplate, config);
        judgeAnswers = c.answers;
        judgePasses = c.passes;
        judgeFailed = c.failed;
        GameMsgWrapper<CheckUseRequirements> check(id);
        check.msg.objIDUser = kPlayer;
        Send(check);
        EXPECT_EQ(check.msg.bCanUse, c.canUse);
        EXPECT_EQ(TakeTrace(), c.trace);
        ++id;
    }
}

// A giver started while an editor level is present listens for the editor's attribute messages in
// place of the game's offers.
TEST_F(MissionOfferTest, TheEditorReadsAndWritesTheFourAttributes)
{
    RecordingInterface editorLevel(KYN_INTERFACE_LEVEL);
    editorLevel.answer = true;
    GetKYNInterfaceTable().RegisterInterface(&editorLevel);
    KYNMissionOfferComponent& giver = AddGiver();
    // The level is taken away once the giver has started. The registrations checked next were made
    // at the start and remain afterwards.
    GetKYNInterfaceTable().RemoveInterfaceAt(KYN_INTERFACE_LEVEL);
    EXPECT_FALSE(giver.IsMessageRegistered(OfferMission::kID));
    EXPECT_TRUE(giver.IsMessageRegistered(QMControlsPull::kID));

    // Sends the given attributes in one message and returns whether the editor must rebuild its
    // controls. usesConductRadius is written as a bool and any other key as a float, so text
    // attributes need a message of their own.
    const auto push = [this](std::initializer_list<std::pair<const char16_t*, int>> keys)
    {
        GameMsgWrapper<QMAttributesPush> message(kCaptain);
        for (const auto& [key, value] : keys)
        {
            if (std::u16string(key) == u"usesConductRadius")
                message.msg.attributes.SetBool(key, value != 0);
            else
                message.msg.attributes.SetFloat(key, static_cast<float>(value));
        }
        Send(message);
        return message.msg.needsControlRefresh;
    };
    // The radius alone does not change which rows exist, so no refresh is wanted. Switching its
    // use does, because the radius row comes and goes with it.
    EXPECT_FALSE(push({{u"conductRadius", 35}, {u"usesConductRadius", 0}}));
    EXPECT_EQ(giver.GetConductRadius(), 35.0f);
    EXPECT_TRUE(giver.UsesConductRadius()) << "only the first key present is applied";
    EXPECT_TRUE(push({{u"usesConductRadius", 0}}));
    EXPECT_FALSE(giver.UsesConductRadius());
    GameMsgWrapper<QMAttributesPush> text(kCaptain);
    text.msg.attributes.SetWString(u"miss_prereq_text", u"LATER");
    Send(text);
    GameMsgWrapper<QMAttributesPull> pull(kCaptain);
    Send(pull);
    // The radius keeps its 35 while it is switched off, so it is still there when its use is
    // turned on again.
    EXPECT_EQ(pull.msg.attributes.GetFloat(u"conductRadius"), 35.0f);
    EXPECT_FALSE(pull.msg.attributes.GetBool(u"usesConductRadius"));
    EXPECT_EQ(pull.msg.attributes.GetWString(u"miss_prereq_text"), u"LATER");
    EXPECT_TRUE(pull.msg.attributes.HasKey(u"attached_cinematic_path"));

    QMControlManager controls;
    GameMsgWrapper<QMControlsPull> rows(kCaptain);
    rows.msg.controls = &controls;
    Send(rows);
    // Asking twice with the same manager must not double the rows: the group below still holds
    // three.
    Send(rows);
    ASSERT_EQ(controls.GetGroups().count(u"Mission"), 1u);
    const auto& mission = controls.GetGroups().at(u"Mission");
    ASSERT_EQ(mission.size(), 3u) << "no radius row while the radius is not used";
    EXPECT_NE(mission[0].find(u"usesConductRadius"), std::u16string::npos);
    EXPECT_NE(mission[1].find(u"miss_prereq_text"), std::u16string::npos);
    EXPECT_NE(mission[2].find(u"attached_cinematic_path"), std::u16string::npos);
    push({{u"usesConductRadius", 1}});
    Send(rows);
    ASSERT_EQ(controls.GetGroups().at(u"Mission").size(), 4u);
    // The radius row is inserted right after the switch that controls it, at index 1, and the
    // other rows move down.
    EXPECT_NE(controls.GetGroups().at(u"Mission")[1].find(u"conductRadius"), std::u16string::npos);
}

// The report is a tree of nested values, which DumpReport flattens into lines: slashes separate
// the levels and the value follows the equals sign.
TEST_F(MissionOfferTest, TheReportDescribesTheGiverAndEachMission)
{
    KynNameValue config;
    config.SetBool(u"usesConductRadius", false);
    config.SetWString(u"attached_cinematic_path", u"dock_cam");
    KYNMissionOfferComponent& giver = AddGiver(kCaptain, kCaptainTemplate, config);
    ASSERT_FALSE(giver.GetMissions().empty());
    GFxValue info;
    info.SetObject();
    ToGiver<GetObjectReportInfo>([&](GetObjectReportInfo& ask) { ask.info = &info; });
    std::vector<std::string> lines;
    DumpReport(info, "", lines);
    const std::vector<std::string> head(lines.begin(), lines.begin() + 3);
    // With the conduct radius switched off, the cinematic path follows directly after the switch
    // and no radius line stands between them.
    EXPECT_EQ(head, (std::vector<std::string>{"/Mission Offer/Priority Mission for local character = 0",
                                              "/Mission Offer/Uses a conduct radius = false",
                                              "/Mission Offer/Offer Cinematic Path = \"dock_cam\""}));
    // Holds lines by reference, so the same helper also searches the second report after the list
    // has been cleared and filled again.
    const auto has = [&lines](const std::string& line)
    { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    EXPECT_TRUE(has(
        "/Mission Offer/All Missions Offered/Crate Hunt, Mission ID: 10/Offer Object: Captain, ZIM = 500"));
    EXPECT_TRUE(has(
        "/Mission Offer/All Missions Offered/Mail Run, Mission ID: 11/Complete Object: Mailbox, ZIM = 501"));
    EXPECT_TRUE(has("/Mission Offer/All Missions Offered/Quick Dash, Mission ID: 12/Time Limit = 3"));
    EXPECT_TRUE(
        has("/Mission Offer/All Missions Offered/Second Step, Mission ID: 14/Requirement Mission ID = 10"));
    EXPECT_TRUE(has("/Mission Offer/All Missions Offered/Daily Sweep, Mission ID: 13/Is Repeatable = true"));

    // A mission without a row.
    auto object = Make(90, 0, kCaptainTemplate);
    // The giver is built by hand because its mission list must contain an id that the mission data
    // does not know.
    auto owned = std::make_unique<KYNMissionOfferComponent>(std::vector<int32_t>{999}, &table, &translator);
    KYNComponent* started = owned.get();
    object->AddComponent(std::move(owned));
    object->StartComponent(started);
    Enter(std::move(object));
    GFxValue missing;
    missing.SetObject();
    ToGiver<GetObjectReportInfo>([&](GetObjectReportInfo& ask) { ask.info = &missing; }, 90);
    lines.clear();
    DumpReport(missing, "", lines);
    // Without a row there is no name to print, so the node is labelled by the id alone and has no
    // details. The radius line appears here because this object keeps the default of 20.
    EXPECT_TRUE(has("/Mission Offer/All Missions Offered/Mission ID: 999 = \"\""));
    EXPECT_TRUE(has("/Mission Offer/Conduct Radius = 20"));
}

// The object loader's giver and its one monitor, with the pathfinding control of a script row beside them.
TEST_F(MissionOfferTest, TheLoaderGivesGiversAndScriptedObjectsOneMonitor)
{
    // Both sets of creators have to be registered before objects are loaded, since the loader
    // finds its components through this registry.
    ObjectComponentRegistry registry;
    PhysicsComponentCreators::Register(registry, &table);
    MissionComponentCreators::Register(registry, &table);
    ObjectLoader2 loader{table, registry};
    const auto componentsOf = [this](KYNOBJID id)
    {
        GameMsgWrapper<GetGameObjectPointer> pointer(id);
        Send(pointer);
        std::vector<std::string> found;
        if (pointer.msg.pGameObj == nullptr)
        {
            return found;
        }
        // The order of the components is kept and compared. A type not named here appears as
        // "other", so an unexpected extra component fails the case.
        for (const auto& component : pointer.msg.pGameObj->GetComponents())
        {
            const KYNComponent* c = component.get();
            found.push_back(dynamic_cast<const KYNMissionOfferComponent*>(c)         ? "giver"
                            : dynamic_cast<const KYNProximityMonitorComponent*>(c)   ? "monitor"
                            : dynamic_cast<const KYNPathfindingControlComponent*>(c) ? "pathfinding"
                                                                                     : "other");
        }
        return found;
    };
    struct Case
    {
        const char* what;
        ZIM templateID;
        std::vector<std::string> components;
        std::vector<int32_t> missions;
    };
    // The target of 11 becomes a giver too, although it only takes the mission back. Template 502
    // combines a script with missions and must still end up with one monitor.
    const Case cases[] = {
        {"a giver", 500, {"giver", "monitor"}, {10, 11, 12, 13, 14, 15}},
        {"the target of one mission", 501, {"giver", "monitor"}, {11}},
        {"a scripted giver", 502, {"pathfinding", "giver", "monitor"}, {637}},
        {"a script without missions", 503, {"pathfinding", "monitor"}, {}},
        {"neither", 600, {}, {}},
    };
    KYNOBJID id = 200;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ResMgrLoadObjectMsg request;
        request.objectID = id;
        request.templateID = c.templateID;
        ASSERT_TRUE(loader.LoadObject(request));
        EXPECT_EQ(componentsOf(id), c.components);
        // Only givers have a mission list to compare; for the other cases the component names
        // above are the whole check.
        if (!c.missions.empty())
        {
            GameMsgWrapper<GetGameObjectPointer> pointer(id);
            Send(pointer);
            for (const auto& component : pointer.msg.pGameObj->GetComponents())
            {
                if (const auto* giver = dynamic_cast<const KYNMissionOfferComponent*>(component.get()))
                {
                    EXPECT_EQ(giver->GetMissions(), c.missions);
                }
            }
        }
        ++id;
    }
}
} // namespace
