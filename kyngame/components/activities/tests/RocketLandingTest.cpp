/*
 * Takes a player object through a landing by rocket and checks what the landing component sends to
 * the player, the temporary rocket, the interface and the server. Begin makes the component
 * request a rocket, MakeRocket supplies it under the requested id, PreloadsDone starts the
 * landing, and RocketLanded and PlayerLanded report the animations that end its two phases. The
 * traffic is noted as short strings in one shared list, so the order across objects is checked
 * too, and cases clear that list between phases. Other cases end the landing by a timer, by the
 * frame deadline or by deleting the player.
 */
#include "TraceNotes.h"

#include "kyngame/testing/GameObjWorldFixture.h"

#include "kyngame/components/activities/ActivityComponentCreators.h"
#include "kyngame/components/activities/KYNRocketLandingComponent.h"

#include "gamemessages/ActivatePhysics.h"
#include "gamemessages/AnimationComplete.h"
#include "gamemessages/AnimationFinishedPreloading.h"
#include "gamemessages/AttachObject.h"
#include "gamemessages/CharacterNeedsTransition.h"
#include "gamemessages/CharacterUnserialized.h"
#include "gamemessages/ChildRenderComponentReady.h"
#include "gamemessages/DetachObject.h"
#include "gamemessages/DisplayZoneSummary.h"
#include "gamemessages/GetAnimationTime.h"
#include "gamemessages/GetLastCustomBuild.h"
#include "gamemessages/GetNode.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/GetStoredConfigData.h"
#include "gamemessages/GetZIM.h"
#include "gamemessages/PCreateEffectFinished.h"
#include "gamemessages/PlayAnimation.h"
#include "gamemessages/PlayCinematic.h"
#include "gamemessages/PlayFXEffect.h"
#include "gamemessages/PlayFaceDecalAnimation.h"
#include "gamemessages/PlayerReady.h"
#include "gamemessages/PreloadAnimation.h"
#include "gamemessages/RenderComponentReady.h"
#include "gamemessages/SetFlag.h"
#include "gamemessages/SetNeedsTransition.h"
#include "gamemessages/SetOffscreenAnimation.h"
#include "gamemessages/SetPhysicsActiveState.h"
#include "gamemessages/SetPosition.h"
#include "gamemessages/SetRotation.h"
#include "gamemessages/SetStunned.h"
#include "gamemessages/SetVisible.h"
#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/KYNMsg5002.h"
#include "kynlevel/LevelGetCurrentZoneIDMsg.h"
#include "kynlevel/LevelMsg7162.h"
#include "kynresmgr2/ObjectComponentRegistry.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynui/UISendMessage.h"
#include "kynutil/KynStringConvert.h"
#include "platform/engine/ProceduralShapes.h"

#include <gmock/gmock.h>

#include <cstdio>

namespace
{
using ::testing::ElementsAre;
using TraceNotes::Narrow;
using TraceNotes::Number;

// A player object (201, the local player, or 202) with the landing and a probe that answers the player's
// queries and notes what reaches it; the temporary rocket is made by the case from the resource manager's
// request, a settings object of template 4945 can stand beside the player, and the level answers the
// terrain cell and the zone.
class RocketLandingTest : public GameObjWorldTest
{
protected:
    static constexpr KYNOBJID kLocal = 201;
    static constexpr KYNOBJID kOther = 202;

    RocketLandingTest()
    {
        // The player's node, handed out when the component asks the player for it with GetNode.
        node = CreateBoxNode(-1.0f, 1.0f, 0.0f, 2.0f, -1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, "player", false);
        resources.onMessage = [this](BaseMessage& message)
        {
            if (message.msgID == ResMgrLoadObjectMsg::kID)
            {
                const auto& load = static_cast<ResMgrLoadObjectMsg&>(message);
                // Keeps the id under which the component requested its rocket. MakeRocket must use
                // the same one, or the component would not take the object for its own.
                rocketID = load.objectID;
                char line[160];
                // Puts the settings of the request into one line. snprintf cuts it off at the 160
                // bytes of the buffer, so a much longer part list would need more room.
                std::snprintf(line, sizeof(line), "load %d by %llu parts %s state %d fade %g skew %g",
                              load.templateID, static_cast<unsigned long long>(load.spawnerID),
                              WStringToUTF8(load.configData.GetWString(u"assemblyPartZIMs")).c_str(),
                              load.configData.GetInt32(u"objectWorldState"),
                              static_cast<double>(load.configData.GetFloat(u"renderLoadFadeTime")),
                              static_cast<double>(load.configData.GetFloat(u"renderAnimLODSkew")));
                events.push_back(line);
            }
        };
        ui.onMessage = [this](BaseMessage& message)
        {
            if (message.msgID == UISendMessage::kID)
            {
                events.push_back(std::string("ui:") + static_cast<UISendMessage&>(message).name.GetString());
            }
        };
        network.onMessage = [this](BaseMessage& message)
        {
            if (message.msgID == NetworkSendGameMessageMsg::kID)
            {
                // The message is noted by its number, so the one a local landing sends at its end
                // shows as server:412.
                events.push_back(
                    "server:" +
                    std::to_string(static_cast<NetworkSendGameMessageMsg&>(message).message->messageID));
            }
        };
        level.Answer<LevelMsg7162>(
            [this](LevelMsg7162& cell)
            {
                // A negative cell stands for no cell: sceneID is left alone and the answer is
                // false. The component then ends up with the camera LandingCine_-1.
                if (terrainCell >= 0)
                {
                    cell.sceneID = static_cast<uint64_t>(terrainCell);
                }
                return terrainCell >= 0;
            });
        level.Answer<LevelGetCurrentZoneIDMsg>(
            [this](LevelGetCurrentZoneIDMsg& zone)
            {
                zone.zoneID.mapID = mapID;
                return true;
            });
        // Answers the component's search for objects around the player. The checks sit inside the
        // answer, so a case that triggers the search also checks its arguments. The result is the
        // nearby set, whatever place was asked about.
        iface.answers[KYNMsg5002::kID] = [this](BaseMessage& message)
        {
            auto& around = static_cast<KYNMsg5002&>(message);
            EXPECT_FLOAT_EQ(around.radius, 1.0f);
            EXPECT_EQ(around.areaKind, 1);
            EXPECT_TRUE(around.secondMask);
            around.objectIDs = nearby;
            return true;
        };
    }
    // The objects are removed here because events and the other members their handlers write to
    // are already destroyed when the base destructor runs.
    ~RocketLandingTest() override { DeleteAllObjects(); }

    // Builds a player with a probe and the landing component and makes it the one the helpers act
    // on. It can be called again within a case once DeleteAllObjects has removed the former
    // player; component and player are raw pointers to what the object and the world own, and they
    // are replaced here.
    KYNRocketLandingComponent& Place(KYNOBJID id)
    {
        auto object = Make(id);
        // Set before the landing component is started, since a local and a remote player go
        // through the landing differently.
        object->SetIsLocalPlayer(id == kLocal);
        auto owned = std::make_unique<TestComponent>("player");
        TestComponent& probe = *owned;
        object->AddComponent(std::move(owned));
        object->StartComponent(&probe);
        static const CharacterNeedsTransition needs;
        static const GetPosition position;
        static const GetRotation rotation;
        static const GetLastCustomBuild build;
        static const GetAnimationTime length;
        static const GetNode getNode;
        static const SetStunned stun;
        static const SetVisible visible;
        static const PreloadAnimation preload;
        static const PCreateEffectFinished finished;
        static const SetPhysicsActiveState physics;
        static const SetOffscreenAnimation offscreen;
        static const PlayCinematic cinematic;
        static const PlayAnimation play;
        static const DetachObject detach;
        static const PlayFaceDecalAnimation face;
        static const SetFlag flag;
        static const SetNeedsTransition setNeeds;
        static const ActivatePhysics activate;
        static const DisplayZoneSummary summary;
        for (const GameMessageBase* heard : std::initializer_list<const GameMessageBase*>{
                 &needs,   &position, &rotation, &build,    &length,    &getNode,   &stun,
                 &visible, &preload,  &finished, &physics,  &offscreen, &cinematic, &play,
                 &detach,  &face,     &flag,     &setNeeds, &activate,  &summary})
        {
            probe.Listen(*heard, true);
        }
        probe.onHandle = [this](TestComponent&, GameMessageBase& message)
        { return Heard("player", message); };
        auto landing = std::make_unique<KYNRocketLandingComponent>(68, &table);
        component = landing.get();
        object->AddComponent(std::move(landing));
        object->StartComponent(component);
        player = Enter(std::move(object));
        playerID = id;
        // Drops what the start of the components may have noted, so that a case sees the traffic
        // it causes itself.
        events.clear();
        return *component;
    }

    // The rocket the resource manager makes from the request: its probe notes what reaches it.
    void MakeRocket()
    {
        // Needs a request first, because rocketID is filled in by the resource manager's handler.
        // In practice this means after a Begin that led to a landing.
        auto object = Make(rocketID);
        auto owned = std::make_unique<TestComponent>("rocket");
        TestComponent& probe = *owned;
        object->AddComponent(std::move(owned));
        object->StartComponent(&probe);
        static const SetVisible visible;
        static const PreloadAnimation preload;
        static const SetPosition place;
        static const SetRotation turn;
        static const AttachObject attach;
        static const PlayFXEffect effect;
        static const SetOffscreenAnimation offscreen;
        static const PlayAnimation play;
        for (const GameMessageBase* heard : std::initializer_list<const GameMessageBase*>{
                 &visible, &preload, &place, &turn, &attach, &effect, &offscreen, &play})
        {
            probe.Listen(*heard, true);
        }
        probe.onHandle = [this](TestComponent&, GameMessageBase& message)
        { return Heard("rocket", message); };
        Enter(std::move(object));
    }

    // An object of a template beside the player, with the configuration it was placed with.
    void AddNearby(KYNOBJID id, ZIM templateID, const KynNameValue& stored)
    {
        // Both steps are needed: the search hands out ids from nearby, while the template and the
        // settings belong to the object itself.
        Enter(Make(id, 0, templateID, stored));
        nearby.insert(id);
    }

    // Shared by both probes, which differ by who. What TraceNotes can describe is noted and
    // finished with; an empty description means that the message is a query to be answered or a
    // note to be written below.
    bool Heard(const std::string& who, GameMessageBase& message)
    {
        const std::string at = who + ":";
        if (const std::string line = TraceNotes::Describe(message); !line.empty())
        {
            events.push_back(at + line);
            return true;
        }
        switch (message.messageID)
        {
        case CharacterNeedsTransition::kID:
            static_cast<CharacterNeedsTransition&>(message).bNeedsTransition = needsTransition;
            return true;
        case GetPosition::kID:
            static_cast<GetPosition&>(message).pos = NiPoint3(3.0f, 0.0f, 4.0f);
            return true;
        case GetRotation::kID:
            static_cast<GetRotation&>(message).w = 1.0f;
            return true;
        case GetLastCustomBuild::kID:
            static_cast<GetLastCustomBuild&>(message).tokenizedZIMList = lastBuild;
            return true;
        case GetAnimationTime::kID:
            // The same two seconds for whichever animation is asked about.
            static_cast<GetAnimationTime&>(message).time = 2.0f;
            return true;
        case GetNode::kID:
            static_cast<GetNode&>(message).rnode = node;
            return true;
        case PCreateEffectFinished::kID:
            events.push_back(at + "pcreate finished");
            return true;
        case PlayFaceDecalAnimation::kID:
        {
            // Faces go into a list of their own, with their time since faceClockStart. They run
            // beside the landing and would otherwise break up the order the cases expect in
            // events.
            char line[96];
            std::snprintf(line, sizeof(line), "face %s at %.2f",
                          Narrow(static_cast<PlayFaceDecalAnimation&>(message).animationID).c_str(),
                          static_cast<double>(clock.NowSeconds() - faceClockStart));
            faces.push_back(line);
            return true;
        }
        case SetFlag::kID:
            events.push_back(at + "flag " + std::to_string(static_cast<SetFlag&>(message).iFlagID) + " " +
                             (static_cast<SetFlag&>(message).bFlag ? "1" : "0"));
            return true;
        case SetNeedsTransition::kID:
            events.push_back(at + "needs transition " +
                             (static_cast<SetNeedsTransition&>(message).newvalue ? "1" : "0"));
            return true;
        case ActivatePhysics::kID:
            events.push_back(at + "activate physics");
            return true;
        default:
            return true;
        }
    }

    void Deliver(GameMessageBase& message) { player->iSendMessage(message); }
    // Reports the four preloads a landing waits for, the rocket's two included, to the player's
    // object, where the component listens. The names are asked of the component because they
    // change with the animset. The object id is needed beside them: under harbor the rocket's end
    // animation has the same name as the player's.
    void PreloadsDone()
    {
        const std::pair<KYNOBJID, std::u16string> done[] = {{playerID, component->GetPlayerLandStartAnim()},
                                                            {playerID, component->GetPlayerLandEndAnim()},
                                                            {rocketID, component->GetRocketLandStartAnim()},
                                                            {rocketID, component->GetRocketLandEndAnim()}};
        for (const auto& [object, animation] : done)
        {
            AnimationFinishedPreloading preloaded;
            preloaded.animObjID = object;
            preloaded.animationID = animation;
            Deliver(preloaded);
        }
    }
    // Sent under the rocket's id and not delivered to the player, since it is the rocket's own
    // animation that ended. The component has to pick it up from another object.
    void RocketLanded()
    {
        GameMsgWrapper<AnimationComplete> complete(rocketID);
        complete.msg.animationID = component->GetRocketLandStartAnim();
        Send(complete);
    }
    // Delivered to the player itself, with its end animation. This is the event that normally
    // completes a landing.
    void PlayerLanded()
    {
        AnimationComplete complete;
        complete.animationID = component->GetPlayerLandEndAnim();
        Deliver(complete);
    }
    void Begin()
    {
        PlayerReady ready;
        Deliver(ready);
    }

    // For checks that care about one receiver. The prefix "player:" leaves out the notes on the
    // rocket, the interface and the server.
    std::vector<std::string> Only(const std::string& prefix) const
    {
        return TraceNotes::WithPrefix(events, prefix);
    }

    KYNRocketLandingComponent* component = nullptr;
    KYNGameObject* player = nullptr;
    KYNOBJID playerID = 0;
    KYNOBJID rocketID = 0;
    NiNodePtr node;
    // The player's answer to whether the transition is still due. With false no landing begins,
    // whichever message arrives.
    bool needsTransition = true;
    std::u16string lastBuild;
    // Gives the camera LandingCine_7 unless a case sets another cell or the respawn point names a
    // camera.
    int64_t terrainCell = 7;
    uint16_t mapID = 1000;
    std::set<KYNOBJID> nearby;
    std::vector<std::string> faces;
    // The clock reading from which the times in faces are counted.
    float faceClockStart = 0.0f;
};

// A remote copy lands on its character data and on PlayerReady alike, while the local player lets
// its character data pass and waits for PlayerReady. Without a transition due, neither of the two
// cases lands.
TEST_F(RocketLandingTest, OnlyAPlayerThatNeedsTheTransitionLandsAndCopiesLandOnTheirCharacterData)
{
    struct Case
    {
        KYNOBJID player;
        bool needs;
        bool byCharacterData;
        bool lands;
    };
    const Case cases[] = {
        {kOther, true, true, true},  {kLocal, true, true, false},   {kLocal, true, false, true},
        {kOther, true, false, true}, {kLocal, false, false, false}, {kOther, false, true, false},
    };
    for (const Case& c : cases)
    {
        Place(c.player);
        // Set before the message below is delivered, because the component asks for it while
        // handling that message.
        needsTransition = c.needs;
        if (c.byCharacterData)
        {
            CharacterUnserialized unserialized;
            Deliver(unserialized);
        }
        else
        {
            Begin();
        }
        EXPECT_EQ(component->GetStage() != KYNRocketLandingComponent::Stage::Idle, c.lands)
            << c.player << " " << c.needs << " " << c.byCharacterData;
        // Removes the player so that the next case can place one under the same id, starting from
        // Idle.
        DeleteAllObjects();
    }
}

TEST_F(RocketLandingTest, TheLocalLandingPreparesHiddenUnderTheSettingsOfTheRespawnPoint)
{
    // Three objects stand near the player. 301 is of another template, so its camera must not be
    // taken. 302 carries the settings. 303 has the right template but no settings, and it must not
    // wipe out those of 302.
    KynNameValue elsewhere;
    elsewhere.SetWString(u"camera", u"WrongCamera");
    AddNearby(301, 4000, elsewhere);
    KynNameValue respawn;
    respawn.SetWString(u"camera", u"RespawnCam");
    respawn.SetBool(u"summary", true);
    respawn.SetWString(u"animset", u"harbor");
    AddNearby(302, 4945, respawn);
    AddNearby(303, 4945, KynNameValue());
    Place(kLocal);
    Begin();
    // The rocket is requested first; then the player is stunned, the game state is pushed and the
    // player is hidden, all before its preloads are asked for. The animset goes into the names:
    // harbor gives rocket-harbor-transition-start and -end.
    EXPECT_THAT(events, ElementsAre("load 6416 by 201 parts 1:4713;1:4714;1:4715; state 0 fade 0 skew 30000",
                                    "player:stun push", "ui:pushGameState", "player:hidden 0.1",
                                    "player:preload rocket-harbor-transition-start for 201",
                                    "player:preload rocket-harbor-transition-end for 201"));
    EXPECT_EQ(Narrow(component->GetLandingCamera()), "RespawnCam");
    EXPECT_TRUE(component->GetShowSummary());
    EXPECT_EQ(Narrow(component->GetRocketLandEndAnim()), "rocket-harbor-transition-end");
    // In seconds of frame time. The case on the three ways to end runs 89 and then 1.1 seconds
    // against it.
    EXPECT_FLOAT_EQ(component->GetLandingDeadline(), 90.0f);
    // A second start while the landing runs does nothing.
    events.clear();
    Begin();
    EXPECT_TRUE(events.empty());
}

// Without a summary setting the map decides: 1200 shows the summary and 1000 does not. A setting
// overrides the map in both directions, off on 1400 and on on 1000.
TEST_F(RocketLandingTest, TheCameraSummaryAndAnimationsFollowTheCellTheZoneAndTheAnimset)
{
    struct Case
    {
        const char* name;
        KYNOBJID player;
        int64_t cell;
        uint16_t map;
        const char16_t* animset;
        const char16_t* summary;
        const char* camera;
        bool showSummary;
        const char* playerStart;
        bool warns;
    };
    const Case cases[] = {
        {"a cell", kLocal, 12, 1000, nullptr, nullptr, "LandingCine_12", false, "rocket-generic-land-start",
         false},
        {"no cell", kLocal, -1, 1200, nullptr, nullptr, "LandingCine_-1", true, "rocket-generic-land-start",
         false},
        {"a summary map overridden", kLocal, 3, 1400, nullptr, u"false", "LandingCine_3", false,
         "rocket-generic-land-start", false},
        {"another map with the summary", kLocal, 3, 1000, nullptr, u"true", "LandingCine_3", true,
         "rocket-generic-land-start", false},
        {"the first world", kLocal, 3, 1000, u"orbit", nullptr, "LandingCine_3", false,
         "rocket-orbit-transition", false},
        {"generic", kLocal, 3, 1000, u"generic", nullptr, "LandingCine_3", false, "rocket-generic-land-start",
         false},
        {"unknown", kLocal, 3, 1000, u"Orbit", nullptr, "LandingCine_3", false, "rocket-generic-land-start",
         true},
        {"a remote copy keeps the defaults", kOther, 3, 1000, u"orbit", nullptr, "LandingCine_3", false,
         "rocket-generic-land-start", false},
    };
    for (const Case& c : cases)
    {
        terrainCell = c.cell;
        mapID = c.map;
        // The ids left over from the former case belong to objects that are already deleted.
        nearby.clear();
        KynNameValue respawn;
        // Null leaves the key out of the settings altogether, so that the component's own fallback
        // is what gets tested. A summary key that is present with false is a different case, as
        // the row for map 1400 shows.
        if (c.animset != nullptr)
        {
            respawn.SetWString(u"animset", c.animset);
        }
        if (c.summary != nullptr)
        {
            respawn.SetBool(u"summary", std::u16string(c.summary) == u"true");
        }
        AddNearby(400, 4945, respawn);
        Place(c.player);
        // Cleared so that a warning logged for an earlier row cannot count for this one.
        LogCapture::Get().Clear();
        Begin();
        EXPECT_EQ(Narrow(component->GetLandingCamera()), c.camera) << c.name;
        EXPECT_EQ(component->GetShowSummary(), c.showSummary) << c.name;
        // The remote copy has the same respawn point with orbit beside it and still keeps the
        // generic start, so the settings apply to the local player.
        EXPECT_EQ(Narrow(component->GetPlayerLandStartAnim()), c.playerStart) << c.name;
        // The animset is matched with case: orbit is known and Orbit is not. An unknown name logs
        // the warning and leaves the generic animations in place.
        EXPECT_EQ(LogCapture::Get().Contains(u"Unknown 'animset' (Orbit) in RespawnPoint", 3), c.warns)
            << c.name;
        DeleteAllObjects();
    }
}

TEST_F(RocketLandingTest, TheLandingStartsOnceAllFourPreloadsAreInAndEndsOnce)
{
    Place(kLocal);
    lastBuild = u"1:9001;";
    Begin();
    MakeRocket();
    events.clear();
    ChildRenderComponentReady child;
    // The child's id is the rocket's, which tells the component that its rocket can now be asked
    // to preload. The player's own preloads were requested back in Begin.
    child.childID = rocketID;
    Deliver(child);
    EXPECT_THAT(events, ElementsAre("rocket:preload rocket-land-start for 201",
                                    "rocket:preload rocket-land-end for 201"));
    events.clear();
    RenderComponentReady ready;
    Deliver(ready);
    EXPECT_EQ(events.size(), 2u) << "the player's preloads again";
    // Three of four are not enough, and a preload of another object counts for nothing.
    AnimationFinishedPreloading stray;
    // The animation name is one the landing waits for but the object is not, so this checks that a
    // preload is matched by both.
    stray.animObjID = 999;
    stray.animationID = component->GetRocketLandStartAnim();
    Deliver(stray);
    EXPECT_EQ(component->GetStage(), KYNRocketLandingComponent::Stage::Preloading);
    events.clear();
    // Moved away from the origin so that the check after the start can tell that the landing sets
    // the node's translation back to zero.
    node->SetTranslate(NiPoint3(1.0f, 2.0f, 3.0f));
    PreloadsDone();
    // The rocket is placed and turned before it is shown, so it does not appear somewhere else
    // first, and the player's physics is off before the two are attached. The rocket's play is the
    // one noted with tell: its completion leads to the next phase, and RocketLanded delivers it.
    EXPECT_THAT(events,
                ElementsAre("player:pcreate finished", "player:shown 0.1", "rocket:place", "rocket:turn",
                            "rocket:shown 0.1", "player:physics off", "rocket:attach 201 mannik_attach_point",
                            "rocket:fx launch", "player:offscreen on", "rocket:offscreen on",
                            "player:cinematic LandingCine_7 locked", "player:play rocket-generic-land-start",
                            "rocket:play rocket-land-start tell"));
    EXPECT_EQ(node->GetTranslate(), NiPoint3(0.0f, 0.0f, 0.0f));
    events.clear();
    RocketLanded();
    // The player is detached from the rocket before its own end animation plays. This time the
    // player's play carries the tell and the rocket's does not, as the player's completion is what
    // ends the landing.
    EXPECT_THAT(events, ElementsAre("player:detach", "player:play rocket-generic-land-end now tell",
                                    "rocket:play rocket-land-end"));
    events.clear();
    PlayerLanded();
    // The end undoes Begin in reverse order: the game state is popped before the stun that was
    // pushed ahead of it. The stun, the flag and the needs transition notes belong to the local
    // player; a remote copy's end, in the next case, has none of them.
    EXPECT_THAT(events,
                ElementsAre("player:detach", "player:physics on", "player:shown 0.1", "player:offscreen off",
                            "rocket:hidden 0.1", "ui:popGameState", "player:stun pop", "server:412",
                            "player:flag 32 0", "player:needs transition 0", "player:activate physics"));
    EXPECT_EQ(iface.GetTimer() != nullptr, true);
    // Zero means that the component no longer holds a rocket.
    EXPECT_EQ(component->GetTempRocketID(), 0u);
    EXPECT_FALSE(component->IsActive());
    // The deadline and a late Done after the end change nothing.
    events.clear();
    // 100 seconds are past the frame deadline of 90, and the 70 below are past the 60.1 within
    // which a timer ends a landing that is still waiting.
    RunFrame(100.0f);
    AdvanceTimers(70.0f);
    PlayerLanded();
    EXPECT_TRUE(Only("player:").empty());
}

// Whichever of the three ends comes first has to put the others out of action, or the player would
// be cleaned up a second time later on.
TEST_F(RocketLandingTest, TheLandingEndsOnceByDoneByTheDeadlineOrByTheAnimation)
{
    struct Case
    {
        const char* name;
        int way;
    };
    for (const Case& c : {Case{"the first Done", 0}, Case{"the deadline", 1}, Case{"the landing's Done", 2}})
    {
        Place(kOther);
        AdvanceTimers(0.0f);
        Begin();
        MakeRocket();
        events.clear();
        if (c.way == 0)
        {
            // No preload is reported on this way, so the landing is still waiting when a timer
            // ends it, within 60.1 seconds of its start.
            AdvanceTimers(60.1f);
        }
        else if (c.way == 1)
        {
            // The timers lost: only the frame's deadline is left.
            iface.GetTimer()->ClearAllTimers();
            // 89 seconds are short of the deadline of 90 and must change nothing; 1.1 more makes
            // 90.1.
            RunFrame(89.0f);
            EXPECT_TRUE(Only("player:").empty()) << c.name;
            RunFrame(1.1f);
        }
        else
        {
            PreloadsDone();
            RocketLanded();
            events.clear();
            // The player's end animation is not reported as complete here. A timer ends the
            // landing in its place, within 7.1 seconds.
            AdvanceTimers(7.1f);
        }
        // One list serves the three ways, so the clean-up of the player does not depend on how far
        // the landing had come, even when its physics was not yet switched off.
        EXPECT_THAT(Only("player:"),
                    ElementsAre("player:detach", "player:physics on", "player:shown 0.1",
                                "player:offscreen off", "player:offscreen off", "player:activate physics"))
            << c.name;
        events.clear();
        // Timers and frames run on long enough for an end that is still armed to show itself.
        AdvanceTimers(60.0f);
        RunFrame(91.0f);
        EXPECT_TRUE(Only("player:").empty()) << c.name;
        DeleteAllObjects();
    }
}

TEST_F(RocketLandingTest, TheLocalPlayersExpressionsFollowTheLandingStartOnTheirOwnClock)
{
    Place(kLocal);
    AdvanceTimers(0.0f);
    Begin();
    MakeRocket();
    // Read just before the preloads start the landing, because the expected times count from that
    // moment.
    faceClockStart = clock.NowSeconds();
    PreloadsDone();
    // Short landing animations end the landing early; the expressions go on.
    RocketLanded();
    PlayerLanded();
    // 1600 steps of 0.01 cover 16 seconds, past the last face at 15.31. The step is this small
    // because a timer is served at the first step at or after it is due, and the expected strings
    // show hundredths of a second.
    for (int step = 0; step < 1600; ++step)
    {
        AdvanceTimers(0.01f);
    }
    EXPECT_THAT(faces, ElementsAre("face Focused at 0.10", "face Shocked at 1.26", "face Angry at 3.62",
                                   "face Blink at 6.98", "face Shocked at 14.54", "face Blink at 15.31"));
}

// A player object that goes while its rocket is still landing takes the temporary rocket with it, by a
// deletion posted for later: the rocket is not deleted in the middle of the player's own deletion.
TEST_F(RocketLandingTest, APlayerGoneMidLandingTakesItsTemporaryRocketWithIt)
{
    Place(kOther);
    Begin();
    MakeRocket();
    PreloadsDone();
    ASSERT_EQ(component->GetStage(), KYNRocketLandingComponent::Stage::Landing);
    // Read while the player still exists: the component goes with it in the deletion below.
    const KYNOBJID rocket = component->GetTempRocketID();
    ASSERT_NE(rocket, 0u);
    ASSERT_NE(FindObject(rocket), nullptr);
    std::vector<std::pair<float, KYNOBJID>> deletions;
    // Notes the priority and the object of posted deletions. The lambda refers to the local list,
    // so it is taken off at the end of the case, before the list goes away and the fixture deletes
    // the remaining objects.
    iface.onPost = [&deletions](float priority, const BaseMessage& message)
    {
        if (message.msgID == DeleteObjectMsg::kID)
        {
            deletions.emplace_back(priority, static_cast<const DeleteObjectMsg&>(message).objectID);
        }
    };
    DeleteObjectMsg remove;
    remove.objectID = kOther;
    // Sent and not posted, so the player is already gone when the call returns. That lets the
    // checks below look at the moment between the two deletions.
    iface.iSendMessage(&remove);
    EXPECT_EQ(FindObject(kOther), nullptr);
    EXPECT_EQ(deletions, (std::vector<std::pair<float, KYNOBJID>>{{1.0f, rocket}}));
    EXPECT_NE(FindObject(rocket), nullptr) << "posted, not done at once";
    // The interface's queue served, as the frame does.
    while (std::unique_ptr<BaseMessage> posted = iface.GetNextMessage())
    {
        // The message is freed at the end of each round, and the loop ends when the queue returns
        // null.
        iface.iSendMessage(posted.get());
    }
    EXPECT_EQ(FindObject(rocket), nullptr);
    iface.onPost = nullptr;
}

// The same component has to serve again without being rebuilt, so a finished landing must leave it
// as it was before the first one.
TEST_F(RocketLandingTest, ASecondLandingInTheSameLifeCompletesNormally)
{
    Place(kLocal);
    for (int landing = 0; landing < 2; ++landing)
    {
        Begin();
        // A landing requests a rocket of its own, so rocketID holds the id of the latest request
        // by now.
        MakeRocket();
        PreloadsDone();
        EXPECT_EQ(component->GetStage(), KYNRocketLandingComponent::Stage::Landing) << landing;
        RocketLanded();
        EXPECT_EQ(component->GetStage(), KYNRocketLandingComponent::Stage::TouchingDown) << landing;
        events.clear();
        PlayerLanded();
        // Counted from the clear above. A landing that ended twice would show the player twice.
        EXPECT_EQ(Only("player:shown 0.1").size(), 1u) << landing;
        EXPECT_EQ(component->GetStage(), KYNRocketLandingComponent::Stage::Idle) << landing;
    }
    // Half-way preloads of a third landing start nothing: each landing waits for its own.
    Begin();
    MakeRocket();
    AnimationFinishedPreloading preloaded;
    // One preload of four. If the marks of the two former landings were still set, this one would
    // complete the set and start the third landing at once.
    preloaded.animObjID = playerID;
    preloaded.animationID = component->GetPlayerLandStartAnim();
    Deliver(preloaded);
    EXPECT_EQ(component->GetStage(), KYNRocketLandingComponent::Stage::Preloading);

    ObjectComponentRegistry registry;
    ActivityComponentCreators::Register(registry, &table);
    const auto* creators = registry.Find(KYNRocketLandingComponent::kComponentType);
    ASSERT_NE(creators, nullptr);
    auto object = Make(301);
    ResMgrLoadObjectMsg request;
    // The last value of the context, 89, is the component id that the new component must carry.
    std::unique_ptr<KYNComponent> made = creators->front()({*object, request, 89});
    ASSERT_NE(dynamic_cast<KYNRocketLandingComponent*>(made.get()), nullptr);
    EXPECT_EQ(made->GetComponentID(), 89);
}
} // namespace
