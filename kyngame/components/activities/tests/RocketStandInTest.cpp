// A launch and a landing on the engine stand-in with the sample content: the resource manager reads the
// avatar, the pad and the rocket from the resource folder, the object loader builds them from the sample
// game data, and the skinned render components play the avatar's and the rocket's sequences.
#include "kyngame/testing/GameObjWorldFixture.h"

#include "kyngame/components/activities/ActivityComponentCreators.h"
#include "kyngame/components/activities/KYNRocketLandingComponent.h"
#include "kyngame/components/activities/KYNRocketLaunchComponent.h"
#include "kyngame/components/rendering/KYNSkinnedRenderComponent.h"
#include "kyngame/components/rendering/RenderComponentCreator.h"
#include "kynresmgr2/KYNResMgr2Interface.h"
#include "kynresmgr2/ObjectComponentRegistry.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"

#include "gamemessages/AnimationComplete.h"
#include "gamemessages/AnimationFinishedPreloading.h"
#include "gamemessages/CharacterNeedsTransition.h"
#include "gamemessages/FireEventClientSide.h"
#include "gamemessages/FireEventServerSide.h"
#include "gamemessages/GetGameObjectPointer.h"
#include "gamemessages/PlayerReady.h"
#include "gamemessages/SetActiveLocalCharacterID.h"
#include "kyngame/KYNCancelTimerMsg.h"
#include "kyngame/KYNMsg5019.h"
#include "kyngame/NetworkSendGameMessageMsg.h"
#include "kynutil/KynStringConvert.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>

namespace
{
using ::testing::Contains;

// Runs two rocket scenarios on simulated time and judges them by a log of timestamped text notes.
// The fixture's hooks on game messages, network messages and timer requests append to that log, as
// do probe components added to the avatar and the rocket. Each test loads its objects, lets a few
// frames pass, clears the log, sends one starting message, then steps frames until an expected
// note appears or a frame budget runs out. The checks afterwards compare the times in the notes
// with each other and with the start, so the order and spacing of events are tested as well as
// their presence.
constexpr KYNOBJID kPlayer = 201;
constexpr KYNOBJID kPad = 500;
constexpr KYNOBJID kRocket = 601;
constexpr ZIM kAvatar = 1;
constexpr ZIM kRocketPad = 4700;
// Simulated seconds per step. A budget of 400 frames is therefore 20 s, and the notes' two
// decimals are fine enough to tell neighbouring frames apart.
constexpr float kFrame = 0.05f;

// Sets up the data cache, component registry and resource manager for each test and tears them
// down again. The hooks installed in the constructor capture this and write to notes, so objects
// that can still send messages must be gone before the fixture's own members are.
class RocketStandInTest : public GameObjWorldTest
{
protected:
    RocketStandInTest()
    {
        settings.SetBool(u"USEDB", false);
        settings.SetWString(u"DBFILE", KYN_SAMPLE_GAME_DATA);
        settings.SetBool(u"LOADQVPDB", false);
        KYNDataCacheService::Environment environment;
        environment.table = &table;
        // Records a test failure where the data cache would otherwise ask for the process to end.
        environment.exitProcess = [](int) { ADD_FAILURE() << "the sample game data did not load"; };
        GetKYNDataCacheService().CreateDataCache(environment);

        RenderComponentCreator::Register(registry, &table);
        ActivityComponentCreators::Register(registry, &table);
        // The slot is emptied before the manager built below is registered in it; Load reaches
        // that manager through this same slot.
        table.RemoveInterfaceAt(KYN_INTERFACE_RESMGR);
        KYNResMgr2Interface::Setup setup;
        setup.table = &table;
        setup.components = &registry;
        setup.resourceFolder = KYN_RESOURCE_FOLDER;
        resmgr = std::make_unique<KYNResMgr2Interface>(std::move(setup));
        table.RegisterInterface(resmgr.get());
        resmgr->Startup();

        iface.onGameMessage = [this](GameMsgWrapperBase& wrapper)
        {
            const GameMessageBase& message = wrapper.GetGameMessage();
            if (message.messageID == AnimationFinishedPreloading::kID)
            {
                // The cast is unchecked, so it is valid only after the ID comparison above. This
                // note carries the object's ID, which lets a test tell the avatar's preloads from
                // the rocket's.
                const auto& done = static_cast<const AnimationFinishedPreloading&>(message);
                Note("preloaded " + WStringToUTF8(done.animationID) + " on " + std::to_string(done.animObjID));
            }
        };
        network.onMessage = [this](BaseMessage& message)
        {
            // Only server-bound game messages are of interest, and of those only
            // FireEventServerSide leaves a note, with its args and param1, as in "server
            // ZonePlayer 1100".
            if (message.msgID != NetworkSendGameMessageMsg::kID)
            {
                return;
            }
            const auto& send = static_cast<NetworkSendGameMessageMsg&>(message);
            if (send.message->messageID == FireEventServerSide::kID)
            {
                const auto& zone = static_cast<const FireEventServerSide&>(*send.message);
                Note("server " + WStringToUTF8(zone.args) + " " + std::to_string(zone.param1));
            }
        };
        iface.answers[KYNMsg5019::kID] = [this](BaseMessage& message)
        {
            Note("timer " + static_cast<KYNMsg5019&>(message).callback->name);
            // The qualified call skips virtual dispatch and runs the base class's handling, so the
            // timer request is noted and still carried out.
            return iface.KYNGameObjInterface::iSendMessage(&message);
        };
        iface.answers[KYNCancelTimerMsg::kID] = [this](BaseMessage& message)
        {
            Note("cancel " + WStringToUTF8(static_cast<KYNCancelTimerMsg&>(message).name));
            return iface.KYNGameObjInterface::iSendMessage(&message);
        };
    }
    ~RocketStandInTest() override
    {
        // Objects go first, while the resource manager is still registered and the notes the hooks
        // write to still exist. Only then is the manager shut down, taken out of the table and
        // destroyed.
        DeleteAllObjects();
        resmgr->Shutdown();
        table.RemoveInterfaceAt(KYN_INTERFACE_RESMGR);
        resmgr.reset();
    }

    // Prefixes the text with the simulated time in seconds and one space, for example "8.05 server
    // ZonePlayer 1100". When and the last check of the landing test parse this layout.
    void Note(const std::string& what)
    {
        char at[32];
        std::snprintf(at, sizeof(at), "%.2f ", static_cast<double>(clock.NowMs()) * 0.001);
        notes.push_back(at + what);
    }
    // The seconds at which the first note starting with the text came, -1 without one.
    double When(const std::string& what) const
    {
        for (const std::string& note : notes)
        {
            const size_t space = note.find(' ');
            // Compares only as many characters as the wanted text has, so "server ZonePlayer" also
            // finds "server ZonePlayer 1100". Leaving out the ending " played" or " stopped"
            // likewise accepts either.
            if (note.compare(space + 1, what.size(), what) == 0)
            {
                return std::stod(note.substr(0, space));
            }
        }
        return -1.0;
    }

    // One frame: the loads finished meanwhile are handed back, then the objects run.
    void Frame(float seconds = kFrame)
    {
        // Waiting before the clock moves keeps real loading time out of the simulated time. On
        // failure the assertion returns from this call only, so the clock stays put and the
        // callers' loops end by their own counts.
        ASSERT_TRUE(resmgr->WaitUntilIdle(10000));
        clock.AdvanceSeconds(seconds);
        resmgr->Run(clock.NowMs(), seconds);
        iface.Run(clock.NowMs(), seconds);
    }
    void Frames(float seconds)
    {
        // The step is added up in float; Frames(0.2f) runs four frames.
        for (float run = 0.0f; run < seconds; run += kFrame)
        {
            Frame();
        }
    }

    // The object of that template, loaded as the resource manager loads the server's objects.
    KYNGameObject* Load(KYNOBJID id, ZIM templateID, const KynNameValue& configData = KynNameValue())
    {
        ResMgrLoadObjectMsg load;
        load.objectID = id;
        load.templateID = templateID;
        load.configData = configData;
        table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &load, KYN_MSG_SITE);
        // Gives the object and its model up to 20 frames, one simulated second, to appear. A
        // failure is recorded without stopping the test and the result may then be null, so
        // callers check it.
        for (int frame = 0; frame < 20 && (Object(id) == nullptr || !ModelLoaded(id)); ++frame)
        {
            Frame();
        }
        EXPECT_TRUE(ModelLoaded(id)) << "template " << templateID;
        return Object(id);
    }
    KYNGameObject* Object(KYNOBJID id)
    {
        GameMsgWrapper<GetGameObjectPointer> pointer(id);
        Send(pointer);
        return pointer.msg.pGameObj;
    }
    // Returns the first component that is a Component or derives from it, so asking for a base
    // class can yield a derived one. Null means that either the object or such a component is
    // absent.
    template <typename Component> Component* ComponentOf(KYNOBJID id)
    {
        KYNGameObject* object = Object(id);
        if (object == nullptr)
        {
            return nullptr;
        }
        for (const auto& component : object->GetComponents())
        {
            if (auto* found = dynamic_cast<Component*>(component.get()))
            {
                return found;
            }
        }
        return nullptr;
    }
    bool ModelLoaded(KYNOBJID id)
    {
        auto* skinned = ComponentOf<KYNSkinnedRenderComponent>(id);
        auto* plain = ComponentOf<KYNBaseRenderComponent>(id);
        // A skinned component counts as loaded once it has its actor manager, and the plain check
        // applies only when there is no skinned one. An object with no render component never
        // counts as loaded, so Load would report a failure for it.
        return (skinned != nullptr && skinned->GetActorManager() != nullptr) ||
               (skinned == nullptr && plain != nullptr && plain->GetMainNode() != nullptr);
    }
    // Notes the animations the object's render component reports complete.
    void WatchAnimations(KYNGameObject& object)
    {
        static const AnimationComplete complete;
        TestComponent& probe = AddComponent(object, "animations");
        probe.Listen(complete);
        probe.onHandle = [this](TestComponent&, GameMessageBase& message)
        {
            const auto& done = static_cast<AnimationComplete&>(message);
            Note("completed " + WStringToUTF8(done.animationID) + (done.bPlayed ? " played" : " stopped"));
            return true;
        };
    }
    // The local player with the sample avatar.
    KYNGameObject* Avatar()
    {
        KYNGameObject* avatar = Load(kPlayer, kAvatar);
        GameMsgWrapper<SetActiveLocalCharacterID> local(0);
        local.msg.playerID = kPlayer;
        Send(local);
        if (avatar != nullptr)
        {
            WatchAnimations(*avatar);
        }
        return avatar;
    }
    // The height of the rocket's body above the rocket's own place.
    float RocketBodyHeight(KYNOBJID rocket)
    {
        auto* skinned = ComponentOf<KYNSkinnedRenderComponent>(rocket);
        if (skinned == nullptr || skinned->GetMainNode() == nullptr)
        {
            return -1.0f;
        }
        NiAVObject* body = skinned->GetMainNode()->GetObjectByName("rocket_body");
        // This is the node's translation relative to its parent, so where the rocket stands in the
        // world does not enter. The result -1 means the model or the node is not there.
        return body != nullptr ? body->GetTranslate().y : -1.0f;
    }

    ObjectComponentRegistry registry;
    std::unique_ptr<KYNResMgr2Interface> resmgr;
    std::vector<std::string> notes;
};

TEST_F(RocketStandInTest, ALaunchPlaysTheAvatarsClimbInAndTheRocketsFlightBeforeItsZoneRequest)
{
    ASSERT_NE(Avatar(), nullptr);
    KynNameValue padSettings;
    // The same 1100 is sent as the event's param1 below and is expected back in the zone note.
    padSettings.SetInt32(u"targetZone", 1100);
    ASSERT_NE(Load(kPad, kRocketPad, padSettings), nullptr);
    ASSERT_NE(ComponentOf<KYNRocketLaunchComponent>(kPad), nullptr);
    KYNGameObject* rocket = Load(kRocket, KYNRocketLandingComponent::kTempRocketTemplate);
    ASSERT_NE(rocket, nullptr);
    WatchAnimations(*rocket);
    Frames(0.2f);
    // Drops the notes made while loading, because When returns the first match and must find the
    // launch's own events.
    notes.clear();

    GameMsgWrapper<FireEventClientSide> equipped(kPad);
    equipped.msg.args = u"RocketEquipped";
    equipped.msg.senderID = kPlayer;
    equipped.msg.object = kRocket;
    equipped.msg.param1 = 1100;
    const double start = clock.NowMs() * 0.001;
    Send(equipped);
    float highest = 0.0f;
    // The budget is 20 s against about 8 s expected. It ends before the 30 s limit, so a launch
    // finished only by that limit leaves no zone note and fails below.
    for (int frame = 0; frame < 400 && When("server ZonePlayer") < 0.0; ++frame)
    {
        Frame();
        // Starting from 0 lets max ignore the -1 of a missing model.
        highest = std::max(highest, RocketBodyHeight(kRocket));
    }

    // Both preloads found their sequences in the models; the climb-in and the flight played to their ends.
    EXPECT_THAT(notes, Contains(testing::EndsWith("preloaded rocket-generic-launch-start on 201")));
    EXPECT_THAT(notes, Contains(testing::EndsWith("preloaded rocket-launch-end on 601")));
    const double climbed = When("completed rocket-generic-launch-start played");
    const double flown = When("completed rocket-launch-end played");
    const double zone = When("server ZonePlayer 1100");
    // A missing note gives -1, so this also proves that the climb-in was completed by playing out.
    ASSERT_GT(climbed, 0.0);
    ASSERT_GT(flown, climbed);
    // The equip wait, the set-down and the 1.5 s climb-in, then the 3 s flight; long before the 30 s limit.
    EXPECT_NEAR(climbed - start, 0.5 + 3.0 + 1.5, 0.3);
    EXPECT_NEAR(flown, climbed + 3.0, 0.3);
    // The tolerance is smaller than one 0.05 s frame, so the zone request must come in the frame
    // in which the flight completes.
    EXPECT_NEAR(zone, flown, 0.01);
    // The timer's name contains the player's ID written out, as do the "on 201" texts, so they
    // must change together with kPlayer.
    EXPECT_GT(When("cancel TimerExpired|201"), 0.0);
    EXPECT_GT(highest, 30.0f);
    // Compared exactly, so the body must have come to stand at 60 rather than at a height sampled
    // on the way.
    EXPECT_EQ(RocketBodyHeight(kRocket), 60.0f);
}

TEST_F(RocketStandInTest, ALandingLoadsItsRocketAndEndsByTheAvatarsLandingAnimation)
{
    KYNGameObject* avatar = Avatar();
    ASSERT_NE(avatar, nullptr);
    static const CharacterNeedsTransition needs;
    TestComponent& character = AddComponent(*avatar, "character");
    character.Listen(needs);
    character.onHandle = [](TestComponent&, GameMessageBase& message)
    {
        // Answers in place of a character component, so that whoever asks is told the avatar needs
        // its transition.
        static_cast<CharacterNeedsTransition&>(message).bNeedsTransition = true;
        return true;
    };
    auto landing = std::make_unique<KYNRocketLandingComponent>(0, &table);
    // Taken before the pointer is moved into the avatar. The move passes on ownership and leaves
    // the component where it is, so the reference stays valid while the avatar keeps it.
    KYNRocketLandingComponent& lander = *landing;
    avatar->AddComponent(std::move(landing));
    avatar->StartComponent(&lander);
    Frames(0.2f);
    notes.clear();

    GameMsgWrapper<PlayerReady> ready(kPlayer);
    const double start = clock.NowMs() * 0.001;
    Send(ready);
    float lowest = 100.0f;
    float highest = 0.0f;
    std::set<KYNOBJID> rockets;
    for (int frame = 0; frame < 400 && When("completed rocket-generic-land-end") < 0.0; ++frame)
    {
        Frame();
        if (const KYNOBJID rocket = lander.GetTempRocketID(); rocket != 0)
        {
            // The ID can be set before the object exists, so the probe waits for the object. The
            // set ensures one probe per rocket and counts how many different rockets were used.
            if (rockets.count(rocket) == 0 && Object(rocket) != nullptr)
            {
                WatchAnimations(*Object(rocket));
                rockets.insert(rocket);
            }
            // Without this test the -1 of an unloaded model would become the lowest height and
            // satisfy the check below 1 m by itself. If no height is ever read, lowest stays 100
            // and that check fails.
            if (RocketBodyHeight(rocket) >= 0.0f)
            {
                lowest = std::min(lowest, RocketBodyHeight(rocket));
                highest = std::max(highest, RocketBodyHeight(rocket));
            }
        }
    }
    // Leaves a few frames after the animation's end before the rocket's removal and the return to
    // Idle are checked.
    Frames(0.2f);

    // The rocket came from the resource folder and took its two sequences; the avatar had its own.
    ASSERT_EQ(rockets.size(), 1u);
    // The rocket's ID is assigned during the run, so the expected texts are built from it. The
    // size check above makes the dereference valid.
    const std::string rocket = std::to_string(*rockets.begin());
    for (const std::string& preloaded :
         {std::string("rocket-generic-land-start on 201"), std::string("rocket-generic-land-end on 201"),
          "rocket-land-start on " + rocket, "rocket-land-end on " + rocket})
    {
        EXPECT_THAT(notes, Contains(testing::EndsWith("preloaded " + preloaded)));
    }
    const double landed = When("completed rocket-land-start played");
    const double touchedDown = When("completed rocket-generic-land-end played");
    ASSERT_GT(landed, 0.0);
    EXPECT_NEAR(touchedDown, landed + 1.0, 0.3);
    // The rocket came down from 40 m; the landing ended by the avatar's animation, the timer cancelled,
    // long before its 2.5 s + 5 s limit, and the rocket went.
    EXPECT_GT(highest, 20.0f);
    EXPECT_LT(lowest, 1.0f);
    EXPECT_NEAR(landed - start, 2.0, 0.5);
    // The bound is 5.5 s, 2 s short of the 7.5 s limit, while the expected end is near 2.0 + 1.0 =
    // 3 s. An ending by the timer could not pass.
    EXPECT_LT(touchedDown - start, 2.5 + 5.0 - 2.0);
    EXPECT_EQ(lander.GetTempRocketID(), 0u);
    EXPECT_EQ(Object(*rockets.begin()), nullptr);
    EXPECT_EQ(lander.GetStage(), KYNRocketLandingComponent::Stage::Idle);
    // The landing's limit was cancelled as the avatar's animation ended it.
    const auto lastCancel = std::find_if(notes.rbegin(), notes.rend(), [](const std::string& note)
                                         { return note.find(" cancel Done") != std::string::npos; });
    ASSERT_NE(lastCancel, notes.rend());
    // The search ran backwards because When would give the first cancel and the last one is
    // wanted. stod reads the leading time and stops at the space, and the tolerance again demands
    // the same frame.
    EXPECT_NEAR(std::stod(*lastCancel), touchedDown, 0.01);
}
} // namespace
