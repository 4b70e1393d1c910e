/*
 * Drives a rocket launch pad through whole launches in a simulated game world and checks the exact
 * order of what it sends. Place builds a fresh pad, Fire starts or cancels a launch, and
 * Preloaded, AdvanceTimers and Completed then stand in for the animation system and the clock that
 * move the launch on. Hooks on the network, UI, resource and object interfaces, together with a
 * probe on each player and rocket, append text lines to the shared events list, which tests clear
 * between steps so that an assertion covers just one step. Place must come before Fire, because
 * Fire sends straight to the pad object.
 */
#include "TraceNotes.h"

#include "kyngame/testing/GameObjWorldFixture.h"

#include "kyngame/components/activities/ActivityComponentCreators.h"
#include "kyngame/components/activities/KYNRocketLaunchComponent.h"

#include "gamemessages/AddedtoWorld.h"
#include "gamemessages/AnimationComplete.h"
#include "gamemessages/AnimationFinishedPreloading.h"
#include "gamemessages/AreGfxLoaded.h"
#include "gamemessages/AttachObject.h"
#include "gamemessages/ChildRenderComponentReady.h"
#include "gamemessages/DetachObject.h"
#include "gamemessages/DisplayTooltip.h"
#include "gamemessages/DisplayZoneSummary.h"
#include "gamemessages/EquipInventory.h"
#include "gamemessages/FireEventClientSide.h"
#include "gamemessages/FireEventServerSide.h"
#include "gamemessages/FreezeInventory.h"
#include "gamemessages/GetEquippedItems.h"
#include "gamemessages/GetGMLevel.h"
#include "gamemessages/GetNode.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetPriorityPickListType.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/MakePhysics.h"
#include "gamemessages/PlayAnimation.h"
#include "gamemessages/PlayCinematic.h"
#include "gamemessages/PlayFXEffect.h"
#include "gamemessages/PreloadAnimation.h"
#include "gamemessages/QMAttributesPull.h"
#include "gamemessages/QMAttributesPush.h"
#include "gamemessages/QMControlsPull.h"
#include "gamemessages/SetActiveLocalCharacterID.h"
#include "gamemessages/SetAnimationSet.h"
#include "gamemessages/SetCustomBuild.h"
#include "gamemessages/SetOffscreenAnimation.h"
#include "gamemessages/SetPhysicsActiveState.h"
#include "gamemessages/SetPosition.h"
#include "gamemessages/SetRotation.h"
#include "gamemessages/SetStunned.h"
#include "gamemessages/SetVisible.h"
#include "gamemessages/TimerDone.h"
#include "gamemessages/UnEquipInventory.h"
#include "gamemessages/ZoneSummaryDismissed.h"
#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/KYNCancelTimerMsg.h"
#include "kyngame/KYNMsg5019.h"
#include "kyngame/NetworkSendGameMessageMsg.h"
#include "kynlevel/QMControlManager.h"
#include "kynresmgr2/ObjectComponentRegistry.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynui/UISendMessage.h"
#include "kynutil/KynStringConvert.h"
#include "platform/engine/ProceduralShapes.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <map>

namespace
{
using ::testing::ElementsAre;
using TraceNotes::Narrow;
using TraceNotes::Number;

// A launch pad (object 500) beside the local player (201), another player (202) and their rockets (601, 602).
// Every object's probe notes what reaches it in one trace, with the server's road, the UI's game states, the
// timers the pad starts and cancels and the resources it asks for.
class RocketLaunchTest : public GameObjWorldTest
{
protected:
    static constexpr KYNOBJID kPad = 500;
    static constexpr KYNOBJID kLocal = 201;
    static constexpr KYNOBJID kOther = 202;
    static constexpr KYNOBJID kLocalRocket = 601;
    static constexpr KYNOBJID kOtherRocket = 602;

    // Sets up what outlives a call to Place: both players, the choice of local character and the
    // hooks that write the trace. The pad and the rockets are left to Place, since tests vary
    // their configuration.
    RocketLaunchTest()
    {
        // One box node serves every object: each probe answers GetNode with it, so a test can move
        // it beforehand and see whether the launch resets it.
        node = CreateBoxNode(-1.0f, 1.0f, 0.0f, 2.0f, -1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, "player", false);
        for (KYNOBJID id : {kLocal, kOther})
        {
            AddObject(id, id == kLocal ? "player" : "other");
        }
        // The pad's local-only steps (stun, camera, UI state, zone request) depend on this choice,
        // so it is made before a launch can start.
        GameMsgWrapper<SetActiveLocalCharacterID> local(0);
        local.msg.playerID = kLocal;
        Send(local);
        network.onMessage = [this](BaseMessage& message)
        {
            if (message.msgID == NetworkSendGameMessageMsg::kID)
            {
                const auto& send = static_cast<NetworkSendGameMessageMsg&>(message);
                std::string line = "server:" + std::to_string(send.message->messageID);
                // Only this message type has its fields written out; other sends are reduced to
                // their number. The fields follow as args, sender and the three params, so
                // "server:701 ZonePlayer 201 7 -1 -1" has sender 201, param1 7 and -1 for the
                // other two.
                if (send.message->messageID == FireEventServerSide::kID)
                {
                    const auto& zone = static_cast<const FireEventServerSide&>(*send.message);
                    line += " " + Narrow(zone.args) + " " + std::to_string(zone.senderID) + " " +
                            std::to_string(zone.param1) + " " + std::to_string(zone.param2) + " " +
                            std::to_string(zone.param3);
                }
                events.push_back(line);
            }
        };
        ui.onMessage = [this](BaseMessage& message)
        {
            if (message.msgID == UISendMessage::kID)
            {
                const auto& send = static_cast<UISendMessage&>(message);
                // The member may be absent or hold something other than a string. Either way the
                // line is still noted, ending in the blank after the name.
                const GFxValue* state = send.args.FindMember("state");
                events.push_back(
                    std::string("ui:") + send.name.GetString() + " " +
                    (state != nullptr && state->GetString() != nullptr ? state->GetString() : ""));
            }
        };
        resources.onMessage = [this](BaseMessage& message)
        {
            if (message.msgID == ResMgrRequestResourceMsg::kID)
            {
                const auto& request = static_cast<ResMgrRequestResourceMsg&>(message);
                requested.push_back(request.fileName);
                // Checked for every request in every test, so a single request without main thread
                // processing fails whichever test caused it.
                EXPECT_TRUE(request.mainThreadProcessing);
            }
        };
        // Notes the timer and then still starts it. The qualified call goes to the base class
        // directly, so this hook is not entered again; without the call the timer would never run
        // and AdvanceTimers would have nothing to expire.
        iface.answers[KYNMsg5019::kID] = [this](BaseMessage& message)
        {
            const auto& timer = static_cast<KYNMsg5019&>(message);
            char line[96];
            // %g keeps the delays short in the trace: 0.5, 30 and 7.06 rather than six decimals. A
            // name too long for the buffer would be cut off, not written past its end.
            std::snprintf(line, sizeof(line), "timer %s %g", timer.callback->name.c_str(),
                          static_cast<double>(timer.delay));
            events.push_back(line);
            return iface.KYNGameObjInterface::iSendMessage(&message);
        };
        // Passed on like the timer start, so that a cancelled timer really stops and tests can
        // advance the clock to show that it no longer fires.
        iface.answers[KYNCancelTimerMsg::kID] = [this](BaseMessage& message)
        {
            events.push_back("cancel " + WStringToUTF8(static_cast<KYNCancelTimerMsg&>(message).name));
            return iface.KYNGameObjInterface::iSendMessage(&message);
        };
    }
    // The probes' callbacks hold this fixture's pointer and write to its maps. Deleting the
    // objects here, while those members still exist, keeps a message sent during deletion from
    // reaching destroyed fields.
    ~RocketLaunchTest() override { DeleteAllObjects(); }

    // An object whose probe notes the messages of the launch and answers the queries.
    void AddObject(KYNOBJID id, const std::string& label)
    {
        // These instances carry no data for the launch. They only tell Listen which message types
        // to hear, and being static they are built once for all objects.
        static const SetVisible visible;
        static const GetGMLevel gm;
        static const DisplayTooltip tooltip;
        static const UnEquipInventory unequip;
        static const EquipInventory equip;
        static const PreloadAnimation preload;
        static const PlayCinematic cinematic;
        static const SetStunned stunned;
        static const PlayAnimation play;
        static const SetAnimationSet set;
        static const SetPosition place;
        static const SetRotation turn;
        static const SetPhysicsActiveState physics;
        static const DetachObject detach;
        static const AttachObject attach;
        static const DisplayZoneSummary summary;
        static const FreezeInventory freeze;
        static const GetEquippedItems equipped;
        static const GetNode getNode;
        static const AreGfxLoaded loaded;
        static const SetCustomBuild custom;
        static const MakePhysics makePhysics;
        static const SetOffscreenAnimation offscreen;
        static const PlayFXEffect effect;
        static const GetPosition position;
        static const GetRotation rotation;
        auto object = Make(id);
        auto owned = std::make_unique<TestComponent>(label);
        // The reference is taken before ownership moves to the object. It stays valid because the
        // component itself does not move, and lasts as long as the object does.
        TestComponent& probe = *owned;
        object->AddComponent(std::move(owned));
        object->StartComponent(&probe);
        for (const GameMessageBase* heard : std::initializer_list<const GameMessageBase*>{
                 &visible,     &gm,        &tooltip, &unequip,  &equip,   &preload, &cinematic,
                 &stunned,     &play,      &set,     &place,    &turn,    &physics, &detach,
                 &attach,      &summary,   &freeze,  &equipped, &getNode, &loaded,  &custom,
                 &makePhysics, &offscreen, &effect,  &position, &rotation})
        {
            probe.Listen(*heard, true);
        }
        // The label is captured by value because the callback outlives this call. It becomes the
        // prefix of each line, such as "player:" or "rocket:".
        probe.onHandle = [this, label](TestComponent&, GameMessageBase& message)
        { return Heard(label, message); };
        components[id] = &probe;
        // The object enters the world last, with its listeners and callback already in place, so
        // nothing sent to it from then on goes unheard.
        Enter(std::move(object));
    }

    // Handles a message in three stages: it remembers a place or turn, then lets
    // TraceNotes::Describe turn the message into a line, and only if that gives none goes on to
    // the switch, which answers queries and notes the remaining actions. A query that Describe
    // gave a line for would therefore go unanswered. It reports every message as handled.
    bool Heard(const std::string& who, GameMessageBase& message)
    {
        const std::string at = who + ":";
        if (message.messageID == SetPosition::kID)
        {
            placed[who] = static_cast<SetPosition&>(message).pos;
        }
        else if (message.messageID == SetRotation::kID)
        {
            const auto& turn = static_cast<SetRotation&>(message);
            // The quaternion takes w first. Values are stored under the label, so only the last
            // turn of each object is kept.
            turned[who] = NiQuaternion(turn.w, turn.x, turn.y, turn.z);
        }
        if (const std::string line = TraceNotes::Describe(message); !line.empty())
        {
            events.push_back(at + line);
            return true;
        }
        switch (message.messageID)
        {
        case GetPosition::kID:
            static_cast<GetPosition&>(message).pos = padPosition;
            return true;
        // Players and rockets answer with w at 1, unlike the pad's own probe, which answers with
        // padTurn. A player turned to padTurn must therefore have got it from the pad.
        case GetRotation::kID:
            static_cast<GetRotation&>(message).w = 1.0f;
            return true;
        case GetGMLevel::kID:
            // Only the local player has an adjustable level; everyone else reports 0.
            static_cast<GetGMLevel&>(message).ucGMLevel = who == "player" ? localGMLevel : 0;
            return true;
        case AreGfxLoaded::kID:
            static_cast<AreGfxLoaded&>(message).bGotLoadMsg = rocketLoaded;
            return true;
        case GetEquippedItems::kID:
            // Zero stands for no item: the list goes back without an "Extra_1" entry. The same
            // item is reported whichever object is asked.
            if (extraSlotItem != 0)
            {
                InventoryItem item;
                item.id = extraSlotItem;
                static_cast<GetEquippedItems&>(message).equippedList[u"Extra_1"] = item;
            }
            return true;
        case GetNode::kID:
            static_cast<GetNode&>(message).rnode = node;
            return true;
        case DisplayTooltip::kID:
            events.push_back(at + "tooltip " + Narrow(static_cast<DisplayTooltip&>(message).strText) + " " +
                             std::to_string(static_cast<DisplayTooltip&>(message).iTime));
            return true;
        case UnEquipInventory::kID:
            events.push_back(at + "unequip " +
                             std::to_string(static_cast<UnEquipInventory&>(message).itemtounequip));
            return true;
        case EquipInventory::kID:
            events.push_back(at + "equip " +
                             std::to_string(static_cast<EquipInventory&>(message).itemtoequip));
            return true;
        case SetAnimationSet::kID:
            events.push_back(at + "animation set");
            return true;
        case FreezeInventory::kID:
            events.push_back(at + "freeze");
            return true;
        case SetCustomBuild::kID:
            events.push_back(at + "custom build");
            return true;
        case MakePhysics::kID:
            events.push_back(at + "make physics");
            return true;
        default:
            return true;
        }
    }

    // Builds a new pad with the given configuration and returns it. It can be called repeatedly in
    // one test: the old pad and rockets are deleted first, while the players stay. References and
    // pointers to the previous pad are invalid afterwards.
    KYNRocketLaunchComponent& Place(const KynNameValue& config = KynNameValue())
    {
        for (KYNOBJID id : {kPad, kLocalRocket, kOtherRocket})
        {
            DeleteObjectMsg remove;
            remove.objectID = id;
            iface.iSendMessage(&remove);
        }
        auto object = Make(kPad);
        // The pad's place and turn, as its render and physics would answer them.
        static const GetPosition padWhere;
        static const GetRotation padTurned;
        auto posing = std::make_unique<TestComponent>("pad");
        TestComponent& pose = *posing;
        object->AddComponent(std::move(posing));
        object->StartComponent(&pose);
        pose.Listen(padWhere, true);
        pose.Listen(padTurned, true);
        // The probe listens for exactly two message types, so whatever is not GetPosition is cast
        // to GetRotation. Listening for a third type here would need its own branch.
        pose.onHandle = [this](TestComponent&, GameMessageBase& message)
        {
            if (message.messageID == GetPosition::kID)
            {
                static_cast<GetPosition&>(message).pos = padPosition;
            }
            else
            {
                auto& rotation = static_cast<GetRotation&>(message);
                rotation.w = padTurn.m_fW;
                rotation.x = padTurn.m_fX;
                rotation.y = padTurn.m_fY;
                rotation.z = padTurn.m_fZ;
            }
            return true;
        };
        auto owned = std::make_unique<KYNRocketLaunchComponent>(67, &table);
        // The bare pointer is taken before the move; the object owns the component from then on.
        pad = owned.get();
        // The configuration is loaded before the component starts and its object enters the world,
        // so the pad never runs with settings other than those of the test.
        pad->LoadConfigData(config);
        object->AddComponent(std::move(owned));
        object->StartComponent(pad);
        padObject = Enter(std::move(object));
        for (KYNOBJID rocket : {kLocalRocket, kOtherRocket})
        {
            // With rocketsInWorld off, the rockets' ids name no object, which is how tests force
            // the deferred launch.
            if (rocketsInWorld)
            {
                AddObject(rocket, rocket == kLocalRocket ? "rocket" : "otherrocket");
            }
        }
        // Building the world leaves its own traces and resource requests, among them those made by
        // LoadConfigData. They are dropped here so that tests see only what they cause themselves.
        events.clear();
        requested.clear();
        AdvanceTimers(0.0f);
        return *pad;
    }

    // Sends the event to the pad's object directly. The tests use two values of args:
    // "RocketEquipped" to start a launch and "CancelLaunch" to end one; a cancel leaves the rocket
    // at 0.
    void Fire(const char16_t* args, KYNOBJID sender, KYNOBJID rocket = 0, int64_t param1 = 0)
    {
        FireEventClientSide event;
        event.args = args;
        event.senderID = sender;
        event.object = rocket;
        event.param1 = param1;
        padObject->iSendMessage(event);
    }
    // Reports finished preloads to the pad. The default is two because a launch preloads two
    // animations, the player's climb-in and the rocket's flight; the "Player" value says whose
    // launch each one belongs to.
    void Preloaded(KYNOBJID player, int times = 2)
    {
        for (int i = 0; i < times; ++i)
        {
            AnimationFinishedPreloading done;
            done.userData.SetUInt64(u"Player", player);
            padObject->iSendMessage(done);
        }
    }
    // Sends the notice to the player or rocket that played the animation, not to the pad, which
    // has to be listening on that object to react.
    void Completed(KYNOBJID id, const std::u16string& animation)
    {
        GameMsgWrapper<AnimationComplete> complete(id);
        complete.msg.animationID = animation;
        Send(complete);
    }
    // The launch of the player from the start to the rocket's flight, with the preloads done at once.
    void LaunchToTheEnd(KYNOBJID player, KYNOBJID rocket, int64_t param1)
    {
        // The order matters: both preloads are in before the 0.5 s check, the 3 s timer then
        // starts the climb-in, its completion starts the flight, and the flight's completion ends
        // the launch. The rocket's animation name comes from the pad, as it depends on the
        // configuration.
        Fire(u"RocketEquipped", player, rocket, param1);
        Preloaded(player);
        AdvanceTimers(0.5f);
        AdvanceTimers(3.0f);
        Completed(player, u"rocket-generic-launch-start");
        Completed(rocket, pad->GetRocketEndAnim());
    }

    // Picks from the lines noted since the last clear, so "player:stun" finds both a push and a
    // pop.
    std::vector<std::string> Only(const std::string& prefix) const
    {
        return TraceNotes::WithPrefix(events, prefix);
    }

    // Null until Place has run. Both pointers only observe; the world owns the object and the
    // object owns the component.
    KYNRocketLaunchComponent* pad = nullptr;
    KYNGameObject* padObject = nullptr;
    NiNodePtr node;
    NiPoint3 padPosition{5.0f, 0.0f, 5.0f};
    // A turn of unit length (0.36 + 0.64 = 1) that differs from the identity.
    NiQuaternion padTurn{0.6f, 0.0f, 0.8f, 0.0f};
    std::map<std::string, NiPoint3> placed;
    std::map<std::string, NiQuaternion> turned;
    // The probes read this level, rocketLoaded and extraSlotItem when a query arrives, so they can
    // be changed after Place. rocketsInWorld is read inside Place and has to be set before it.
    uint8_t localGMLevel = 0;
    bool rocketLoaded = true;
    bool rocketsInWorld = true;
    KYNOBJID extraSlotItem = 0;
    std::vector<std::string> requested;
};

TEST_F(RocketLaunchTest, ThePadsRocketAnimationChoosesTheFlight)
{
    struct Case
    {
        const char16_t* rocketAnim;
        const char* flight;
        const char* kept;
    };
    // "-end" is appended to "rocket-launch" and "launch", while "launch-property" is used as it
    // stands. Names are compared with case: "Launch" is not recognised and flies with the default
    // "rocket-launch-end", yet GetRocketAnim still returns it as configured.
    const Case cases[] = {{nullptr, "rocket-launch-end", "rocket-launch"},
                          {u"launch", "launch-end", "launch"},
                          {u"launch-property", "launch-property", "launch-property"},
                          {u"Launch", "rocket-launch-end", "Launch"}};
    for (const Case& c : cases)
    {
        KynNameValue config;
        if (c.rocketAnim != nullptr)
        {
            config.SetWString(u"rocketAnim", c.rocketAnim);
        }
        KYNRocketLaunchComponent launch(67, &table);
        launch.LoadConfigData(config);
        EXPECT_EQ(Narrow(launch.GetRocketEndAnim()), c.flight);
        EXPECT_EQ(Narrow(launch.GetRocketAnim()), c.kept);
        EXPECT_FALSE(launch.GetPlayerAnim().empty());
    }
    KynNameValue config;
    // Numbers 2 and 4 are set without 1 and 3, so a gap must not stop the search for further
    // landing animations.
    config.SetString(u"landingAnim2", "animations\\world\\land.kf");
    config.SetString(u"landingAnim4", "animations\\world\\land4.kf");
    KYNRocketLaunchComponent launch(67, &table);
    EXPECT_FALSE(launch.LoadConfigData(config));
    // The list was not cleared since the start of the test, so this also shows that the four
    // configurations above asked for no resource.
    EXPECT_THAT(requested, ElementsAre("animations\\world\\land.kf", "animations\\world\\land4.kf"));
    // Entering the world asks for the 18 preloads of the content table.
    Place();
    AddedtoWorld added;
    padObject->iSendMessage(added);
    ASSERT_EQ(requested.size(), 18u);
    EXPECT_EQ(requested.front(), KYNRocketLaunchComponent::kPreloads[0]);
    // The pick priority of 0.44.
    for (float current : {0.4f, 0.5f})
    {
        GetPriorityPickListType pick;
        // With 0.4 the pad's 0.44 is higher and it sets its pick type, 15. With 0.5 another type
        // already ranks higher and the message keeps -1.
        pick.fCurrentPickTypePriority = current;
        padObject->iSendMessage(pick);
        EXPECT_EQ(pick.ePickType, current < 0.44f ? 15 : -1);
    }
}

TEST_F(RocketLaunchTest, ALocalPlayersImmediateLaunchRunsToTheZoneRequest)
{
    KynNameValue config;
    config.SetWString(u"launchCamera", u"LaunchCam");
    Place(config);
    // The parameter is wider than 32 bits on purpose: of 0x100000007 only the low half, 7, is kept
    // as the zone parameter and later sent to the server.
    Fire(u"RocketEquipped", kLocal, kLocalRocket, 0x100000007LL);
    EXPECT_THAT(events, ElementsAre("player:preload rocket-generic-launch-start for 500 player 201",
                                    "timer EquippedRocket|201 0.5", "player:cinematic LaunchCam locked",
                                    "rocket:preload rocket-launch-end for 500 player 201",
                                    "timer TimerExpired|201 30", "player:stun push",
                                    "ui:pushGameState cinematic", "server:203", "player:equip 601"));
    EXPECT_EQ(pad->GetZoneParam(), 7);
    events.clear();
    // A preload of another player's launch does not count.
    Preloaded(kOther, 1);
    Preloaded(kLocal, 1);
    AdvanceTimers(0.5f);
    // One of two preloads has arrived when the 0.5 s check comes, so the pad sets nothing down and
    // checks again 0.2 s later.
    EXPECT_THAT(events, ElementsAre("timer EquippedRocket|201 0.2"));
    Preloaded(kLocal, 1);
    EXPECT_EQ(pad->GetPreloadCount(), 2);
    events.clear();
    AdvanceTimers(0.2f);
    EXPECT_THAT(events,
                ElementsAre("rocket:custom build", "rocket:make physics", "rocket:detach",
                            "rocket:offscreen on", "player:play setdown-carry", "player:animation set",
                            "rocket:place", "rocket:turn", "rocket:shown 0.1", "timer PlayerAnimate|201 3",
                            "timer RocketLaunch|201 5.1", "timer RocketFiring|201 7.06"));
    events.clear();
    AdvanceTimers(3.0f);
    EXPECT_THAT(events,
                ElementsAre("player:place", "player:turn", "player:play rocket-generic-launch-start tell"));
    events.clear();
    // Moves the node away from the origin so that the zero translation after the completion proves
    // a reset, not an untouched start value.
    node->SetTranslate(NiPoint3(3.0f, 4.0f, 5.0f));
    Completed(kLocal, u"rocket-generic-launch-start");
    EXPECT_THAT(events,
                ElementsAre("player:play rocket-sit now", "rocket:detach", "player:physics off",
                            "rocket:attach 201 mannik_attach_point", "rocket:play rocket-launch-end tell"));
    EXPECT_EQ(node->GetTranslate(), NiPoint3(0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(pad->IsAttached());
    events.clear();
    // The launch and firing timers began together with the 3 s one. 3.0 + 2.2 = 5.2 passes 5.1 and
    // starts the first effect; another 2.0 makes 7.2, past 7.06, for the second.
    AdvanceTimers(2.2f);
    AdvanceTimers(2.0f);
    EXPECT_THAT(events, ElementsAre("rocket:fx launch", "rocket:fx firing"));
    events.clear();
    // A second completion of the climb-in is no longer listened for.
    Completed(kLocal, u"rocket-generic-launch-start");
    EXPECT_TRUE(events.empty());
    Completed(kLocalRocket, u"rocket-launch-end");
    // The detach, the server's 204 and the unequip appear twice, once from the end of the flight
    // and once from the clean-up that follows the zone request. The clean-up also cancels timers
    // that have already run, since the pad keeps their names until then.
    EXPECT_THAT(events,
                ElementsAre("player:detach", "player:hidden 0", "rocket:hidden 0", "server:204",
                            "player:unequip 601", "cancel TimerExpired|201",
                            "server:701 ZonePlayer 201 7 -1 -1", "player:detach", "server:204",
                            "player:unequip 601", "player:play idle tell", "ui:popGameState cinematic",
                            "cancel EquippedRocket|201", "cancel PlayerAnimate|201",
                            "cancel RocketFiring|201", "cancel RocketLaunch|201"));
    EXPECT_EQ(pad->GetActiveUserID(), 0u);
    EXPECT_TRUE(pad->GetPendingTimers().empty());
}

TEST_F(RocketLaunchTest, ARemotePlayersDeferredLaunchPlaysWithoutTheLocalSteps)
{
    // Without a rocket object the pad can only equip the item and wait. The trace accordingly has
    // the player's preload and a 30 s give-up timer, but no rocket preload or 0.5 s check yet.
    rocketsInWorld = false;
    Place();
    Fire(u"RocketEquipped", kOther, kOtherRocket, 3);
    EXPECT_THAT(events, ElementsAre("other:preload rocket-generic-launch-start for 500 player 202",
                                    "timer LaunchGiveUp|202 30", "server:203", "other:equip 602"));
    events.clear();
    // The deferred path waits for the player's child model.
    AddObject(kOtherRocket, "otherrocket");
    GameMsgWrapper<ChildRenderComponentReady> ready(kOther);
    ready.msg.childID = kOtherRocket;
    Send(ready);
    EXPECT_THAT(events, ElementsAre("otherrocket:preload rocket-launch-end for 500 player 202",
                                    "timer EquippedRocket|202 0.5"));
    events.clear();
    Send(ready);
    EXPECT_TRUE(events.empty()) << "the notice is asked for once";
    Preloaded(kOther);
    AdvanceTimers(0.5f);
    // The give-up timer guards only the time until the rocket is set down. Cancelling it there is
    // what lets the flight below outlast 30 s.
    EXPECT_EQ(events.front(), "cancel LaunchGiveUp|202") << "set down, the launch runs to its end";
    AdvanceTimers(3.0f);
    Completed(kOther, u"rocket-generic-launch-start");
    events.clear();
    // Later than the give-up, the flight still ends by itself.
    AdvanceTimers(30.0f);
    EXPECT_EQ(pad->GetActiveUserID(), kOther);
    events.clear();
    Completed(kOtherRocket, u"rocket-launch-end");
    EXPECT_THAT(events,
                ElementsAre("other:detach", "other:hidden 0", "otherrocket:hidden 0", "other:detach",
                            "other:play idle tell", "cancel EquippedRocket|202", "cancel PlayerAnimate|202",
                            "cancel RocketFiring|202", "cancel RocketLaunch|202"));
    // A local player's deferred launch plays its launch camera once the model is there.
    rocketsInWorld = true;
    Place();
    // Here the rocket exists but says its graphics are not loaded, which defers the launch just as
    // a missing object does.
    rocketLoaded = false;
    Fire(u"RocketEquipped", kLocal, kLocalRocket, 3);
    events.clear();
    GameMsgWrapper<ChildRenderComponentReady> mine(kLocal);
    Send(mine);
    // Place was given no launchCamera, so the cinematic line has no name between its two blanks.
    EXPECT_THAT(events, ElementsAre("rocket:preload rocket-launch-end for 500 player 201",
                                    "timer EquippedRocket|201 0.5", "player:cinematic  locked"));
}

TEST_F(RocketLaunchTest, ABusyPadHidesOtherLaunchersAndTheLocalPlayerTakesItOver)
{
    Place();
    Fire(u"RocketEquipped", kOther, kOtherRocket);
    events.clear();
    Fire(u"RocketEquipped", kOther, kOtherRocket);
    // A second request from the player who holds the pad only hides that player; nothing is
    // restarted.
    EXPECT_THAT(events, ElementsAre("other:hidden 0.3"));
    events.clear();
    Fire(u"RocketEquipped", kLocal, kLocalRocket);
    // The local player has precedence: the other player is hidden and the pad changes hands
    // instead of turning the newcomer away.
    EXPECT_EQ(events.front(), "other:hidden 0.3");
    EXPECT_EQ(pad->GetPlayerID(), kLocal);
    events.clear();
    // The local player restarting on its own pad is hidden and starts again; one stun, one state.
    Fire(u"RocketEquipped", kLocal, kLocalRocket);
    EXPECT_EQ(events.front(), "player:hidden 0.3");
    EXPECT_TRUE(Only("player:stun").empty());
    EXPECT_TRUE(Only("ui:").empty());
    // The other player's stale timers are no longer the pad's.
    events.clear();
    // A timer counts only if its name is the step, a bar and exactly the current player's id.
    // Another id, a missing id and "201x" with a trailing letter are all ignored.
    TimerDone stale;
    stale.name = u"EquippedRocket|202";
    padObject->iSendMessage(stale);
    TimerDone unnamed;
    unnamed.name = u"EquippedRocket";
    padObject->iSendMessage(unnamed);
    TimerDone odd;
    odd.name = u"EquippedRocket|201x";
    padObject->iSendMessage(odd);
    EXPECT_TRUE(events.empty());
}

TEST_F(RocketLaunchTest, TheGMLevelCheckLetsAnEqualLevelThrough)
{
    KynNameValue config;
    config.SetInt32(u"GMLevel", 3);
    struct Case
    {
        uint8_t level;
        bool launches;
    };
    for (const Case& c : {Case{2, false}, Case{3, true}, Case{4, true}})
    {
        Place(config);
        // Set after Place, which works because the level is asked for only when the launch event
        // arrives.
        localGMLevel = c.level;
        Fire(u"RocketEquipped", kLocal, kLocalRocket);
        EXPECT_EQ(pad->GetActiveUserID() != 0, c.launches) << int(c.level);
        if (!c.launches)
        {
            // The refused launch unequips the rocket and then goes through the common clean-up,
            // which does so again. Nothing was stunned or attached yet, so no stun is popped and
            // no timer cancelled.
            EXPECT_THAT(events, ElementsAre("player:tooltip UGG_ROCKET_FAILED_GM_CHECK 5000", "server:204",
                                            "player:unequip 601", "server:204", "player:unequip 601",
                                            "player:play idle tell"));
        }
    }
}

TEST_F(RocketLaunchTest, PreloadsThatNeverFinishEndTheLaunchAfterThirtySeconds)
{
    Place();
    Fire(u"RocketEquipped", kOther, kOtherRocket);
    AdvanceTimers(0.5f);
    // The count only bounds the loop: 0.5 + 150 * 0.2 = 30.5 s, just past the limit. The loop
    // stops once the pad is free, and the clock check after it catches a launch given up too
    // early.
    for (int i = 0; i < 150 && pad->GetActiveUserID() != 0; ++i)
    {
        AdvanceTimers(0.2f);
    }
    EXPECT_EQ(pad->GetActiveUserID(), 0u);
    EXPECT_GE(clock.NowSeconds(), 29.5f);
    EXPECT_TRUE(Only("server:701").empty());
    // The pad is free for the next launcher.
    events.clear();
    Fire(u"RocketEquipped", kLocal, kLocalRocket);
    EXPECT_EQ(pad->GetPlayerID(), kLocal);
    EXPECT_TRUE(Only("player:hidden").empty());
    // The local player's own 30 s limit asks for the zone anyway.
    events.clear();
    // Up to 40 s of steps, enough to pass the 30 s limit. Unlike the other player's launch, this
    // one must end with exactly one zone request.
    for (int i = 0; i < 200 && pad->GetActiveUserID() != 0; ++i)
    {
        AdvanceTimers(0.2f);
    }
    EXPECT_EQ(Only("server:701").size(), 1u);
}

// Another player's rocket whose model never reports ready used to keep the pad busy for good, hiding every
// later launcher.
TEST_F(RocketLaunchTest, AnotherPlayersLaunchWhoseRocketNeverLoadsEndsAfterThirtySeconds)
{
    rocketsInWorld = false;
    Place();
    Fire(u"RocketEquipped", kOther, kOtherRocket);
    // The two steps straddle the limit: at 29.9 s the pad is still held, at 30.1 s it is free.
    AdvanceTimers(29.9f);
    EXPECT_EQ(pad->GetActiveUserID(), kOther);
    events.clear();
    AdvanceTimers(0.2f);
    EXPECT_EQ(pad->GetActiveUserID(), 0u);
    // Just one timer is cancelled, because without the rocket the later timers were never started.
    EXPECT_THAT(events, ElementsAre("other:play idle tell", "cancel LaunchGiveUp|202"));
    events.clear();
    Fire(u"RocketEquipped", kOther, kOtherRocket);
    EXPECT_TRUE(Only("other:hidden").empty()) << "the pad is free again";
}

// The climb-in starts at the pad's own place and turn; the 30 s limit asks for the zone of the local player
// with the launch's zone parameter.
TEST_F(RocketLaunchTest, ThePlayerClimbsInAtThePadAndTheLimitNamesTheLocalPlayer)
{
    Place();
    Fire(u"RocketEquipped", kLocal, kLocalRocket, 9);
    Preloaded(kLocal);
    AdvanceTimers(0.5f);
    EXPECT_EQ(placed["rocket"], padPosition);
    // Cleared after the rocket is set down, so the entries checked below can only come from the
    // climb-in.
    placed.clear();
    turned.clear();
    AdvanceTimers(3.0f);
    ASSERT_EQ(placed.count("player"), 1u);
    EXPECT_EQ(placed["player"], padPosition);
    ASSERT_EQ(turned.count("player"), 1u);
    EXPECT_EQ(turned["player"], padTurn);
    events.clear();
    // 0.5 + 3.0 + 26.6 = 30.1 s since the launch began, just past the limit. No completion was
    // sent, so the zone request can come only from that limit.
    AdvanceTimers(26.6f);
    EXPECT_THAT(Only("server:701"), ElementsAre("server:701 ZonePlayer 201 9 -1 -1"));
    EXPECT_EQ(pad->GetActiveUserID(), 0u);
}

// A cancel that names another player still ends the local player's launch on this pad, and so gives the
// local player back the stun and the physics the launch took; the sender's own rocket slot is emptied.
TEST_F(RocketLaunchTest, ACancelNamingAnotherPlayerStillGivesTheLocalPlayerBackControl)
{
    Place();
    // Every probe reports this item, so the sender appears to wear 777. The local player's 601 is
    // unequipped separately, from the rocket the launch itself recorded.
    extraSlotItem = 777;
    Fire(u"RocketEquipped", kLocal, kLocalRocket);
    Preloaded(kLocal);
    AdvanceTimers(0.5f);
    AdvanceTimers(3.0f);
    Completed(kLocal, u"rocket-generic-launch-start");
    events.clear();
    Fire(u"CancelLaunch", kOther);
    EXPECT_THAT(events,
                ElementsAre("other:freeze", "server:204", "other:unequip 777", "player:stun pop",
                            "player:physics on", "player:detach", "server:204", "player:unequip 601",
                            "player:play idle tell", "ui:popGameState cinematic", "cancel EquippedRocket|201",
                            "cancel PlayerAnimate|201", "cancel RocketFiring|201", "cancel RocketLaunch|201",
                            "cancel TimerExpired|201"));
    EXPECT_EQ(pad->GetActiveUserID(), 0u);
}

TEST_F(RocketLaunchTest, TheSummaryHoldsTheZoneRequestUntilItIsDismissed)
{
    KynNameValue config;
    config.SetBool(u"playSummary", true);
    config.SetWString(u"summaryCamera", u"SummaryCam");
    Place(config);
    ZoneSummaryDismissed dismissed;
    padObject->iSendMessage(dismissed);
    EXPECT_TRUE(Only("server:701").empty()) << "no summary shown yet";
    // The flight ends as usual, but with playSummary on the pad shows the summary and its camera
    // and holds back the zone request.
    LaunchToTheEnd(kLocal, kLocalRocket, 42);
    EXPECT_EQ(Only("player:summary").size(), 1u);
    EXPECT_EQ(Only("player:summary")[0], "player:summary 500");
    EXPECT_EQ(Only("player:cinematic").back(), "player:cinematic SummaryCam locked");
    EXPECT_TRUE(Only("server:701").empty());
    events.clear();
    padObject->iSendMessage(dismissed);
    padObject->iSendMessage(dismissed);
    // Both dismissals are answered with the same request, so the player and the parameter 42 are
    // still held after the first one.
    EXPECT_THAT(Only("server:701"),
                ElementsAre("server:701 ZonePlayer 201 42 -1 -1", "server:701 ZonePlayer 201 42 -1 -1"));
}

TEST_F(RocketLaunchTest, ACancelUnequipsTheRocketSlotAndGivesBackWhatTheLaunchTook)
{
    Place();
    extraSlotItem = 777;
    Fire(u"RocketEquipped", kLocal, kLocalRocket);
    Preloaded(kLocal);
    AdvanceTimers(0.5f);
    AdvanceTimers(3.0f);
    Completed(kLocal, u"rocket-generic-launch-start");
    events.clear();
    Fire(u"CancelLaunch", kLocal);
    EXPECT_THAT(events,
                ElementsAre("player:freeze", "server:204", "player:unequip 777", "player:stun pop",
                            "player:physics on", "player:detach", "server:204", "player:unequip 601",
                            "player:play idle tell", "ui:popGameState cinematic", "cancel EquippedRocket|201",
                            "cancel PlayerAnimate|201", "cancel RocketFiring|201", "cancel RocketLaunch|201",
                            "cancel TimerExpired|201"));
    // Cleaned up: a late timer finds nothing, and a clean-up on an idle pad sends nothing.
    events.clear();
    // 3.0 s had passed since the launch and firing timers began, so 5 s more makes 8.0, beyond
    // both 5.1 and 7.06. Either would have added an effect line had the cancel not stopped it.
    AdvanceTimers(5.0f);
    pad->Cleanup();
    EXPECT_TRUE(events.empty());
    // Without an "Extra_1" item nothing is unequipped for the slot.
    extraSlotItem = 0;
    // For another player the clean-up sends neither an unequip of rocket 602 nor a stun pop, as
    // both belong to the local player's launch.
    Fire(u"RocketEquipped", kOther, kOtherRocket);
    events.clear();
    Fire(u"CancelLaunch", kOther);
    EXPECT_TRUE(Only("other:unequip").empty());
    EXPECT_TRUE(Only("other:stun").empty());
}

TEST_F(RocketLaunchTest, TheEditorRowsAreAddedOnceAndTheObjectLoaderMakesThePad)
{
    Place();
    KYNRocketLaunchComponent& launch = *pad;
    QMControlManager controls;
    QMControlsPull pull;
    pull.controls = &controls;
    launch.iSendMessage(pull);
    // Pulled twice on the same manager, so a second pull that added the rows again would give 16
    // instead of 8.
    launch.iSendMessage(pull);
    ASSERT_EQ(controls.GetGroups().count(u"RocketLaunch"), 1u);
    EXPECT_EQ(controls.GetGroups().at(u"RocketLaunch").size(), 8u);
    QMAttributesPush push;
    push.attributes.SetWString(u"rocketAnim", u"launch");
    push.attributes.SetInt32(u"GMLevel", 4);
    launch.iSendMessage(push);
    EXPECT_EQ(Narrow(launch.GetRocketAnim()), "launch");
    // An editor push changes the stored name but does not choose the flight again: loading
    // "launch" from the configuration gives "launch-end", while here the earlier default stays.
    EXPECT_EQ(Narrow(launch.GetRocketEndAnim()), "rocket-launch-end");
    QMAttributesPull attributes;
    launch.iSendMessage(attributes);
    EXPECT_EQ(attributes.attributes.GetInt32(u"GMLevel"), 4);
    EXPECT_EQ(attributes.attributes.Size(), 8u);

    ObjectComponentRegistry registry;
    ActivityComponentCreators::Register(registry, &table);
    const auto* creators = registry.Find(KYNRocketLaunchComponent::kComponentType);
    ASSERT_NE(creators, nullptr);
    auto object = Make(301);
    ResMgrLoadObjectMsg request;
    // Calls the registered creator as an object load would, with 88 as the component id, and
    // expects that id back from the component.
    std::unique_ptr<KYNComponent> made = creators->front()({*object, request, 88});
    ASSERT_NE(dynamic_cast<KYNRocketLaunchComponent*>(made.get()), nullptr);
    EXPECT_EQ(made->GetComponentID(), 88);
    // The same 0.44 that the pad compares with the current pick priority.
    EXPECT_FLOAT_EQ(made->GetBaseFloat(), 0.44f);
}
} // namespace
