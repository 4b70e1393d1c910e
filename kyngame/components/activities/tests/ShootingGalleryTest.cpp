/*
 * Follows the gallery from its replicated parameters through the start box, entering, countdown,
 * stopping and leaving to shutdown, and checks the messages sent at each step. Messages go in
 * through Deliver, while the fixture records what comes out: events in order, toServer, uiArgs,
 * scenes and the camera's position and target. Entering takes the camera, the controls and the HUD
 * and pauses the player, starting begins the countdown, and leaving or shutting down must give
 * back what entering took. What is allowed often depends on localActivity, which a test sets
 * itself before the step that reads it.
 */
#include "ShootingGalleryWorld.h"

#include "kyngame/components/activities/ActivityComponentCreators.h"

#include "gamemessages/ActivityCancel.h"
#include "gamemessages/ActivityEnter.h"
#include "gamemessages/ActivityExit.h"
#include "gamemessages/ActivityPause.h"
#include "gamemessages/ActivityStart.h"
#include "gamemessages/ActivityStop.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/GetInteraction.h"
#include "gamemessages/GetPriorityPickListType.h"
#include "gamemessages/MessageBoxRespond.h"
#include "gamemessages/NotifyClientShootingGalleryScore.h"
#include "gamemessages/OpenActivityStartDialog.h"
#include "gamemessages/RequestActivityEnter.h"
#include "gamemessages/RequestActivityExit.h"
#include "gamemessages/TerminateInteraction.h"
#include "kyngame/DeleteObjectMsg.h"
#include "kynphysics/PeGameWorld.h"
#include "kynresmgr2/ObjectComponentRegistry.h"
#include "kynui/UIQueueSceneLoadMsg.h"
#include "kynui/UIUnloadScene.h"
#include "platform/physics/hkBaseSystem.h"

#include <cmath>

namespace
{
using ::testing::ElementsAre;

// The replicated parameter block as the server writes it.
struct Parameters
{
    // The three doubles take 192 bits, the seven floats of muzzle, angle and facing 224, the user
    // 64 and the last two floats 64: 544 in all.
    double velocity = 300.0;
    double cooldown = 1000.0;
    double minimumDistance = 5.0;
    NiPoint3 muzzle{1.0f, 2.0f, 3.0f};
    float angle = 0.25f;
    NiPoint3 facing{0.0f, 0.0f, 1.0f};
    // Differs from the 0 a gallery holds before its first update, so a test can tell whether the
    // block was applied.
    KYNOBJID user = 202;
    // In seconds; a negative value means a game without a clock.
    float timeLimit = 60.0f;
    float fieldOfView = 70.0f;
};

// Writes the fields in the order the gallery reads them. Nothing in the stream names a field, so a
// changed order or width here shifts everything after it. A null block writes only the false flag.
void WriteReplica(BitStream& stream, bool initial, const Parameters* parameters)
{
    stream.Write(false); // no change of the activity's users
    // Only the initial update carries the camera: the position 1, 2, 3 and then the point looked
    // at, 4, 5, 6.
    if (initial)
    {
        for (float value : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f})
        {
            stream.Write(value);
        }
    }
    stream.Write(parameters != nullptr);
    if (parameters == nullptr)
    {
        return;
    }
    const Parameters& p = *parameters;
    stream.Write(p.velocity);
    stream.Write(p.cooldown);
    stream.Write(p.minimumDistance);
    stream.Write(p.muzzle.x);
    stream.Write(p.muzzle.y);
    stream.Write(p.muzzle.z);
    stream.Write(p.angle);
    stream.Write(p.facing.x);
    stream.Write(p.facing.y);
    stream.Write(p.facing.z);
    stream.Write(p.user);
    stream.Write(p.timeLimit);
    stream.Write(p.fieldOfView);
}

class ShootingGalleryTest : public ShootingGalleryWorld
{
protected:
    // Sends a later update, without the camera floats, through the same entry point as a real one.
    void Replicate(const Parameters& parameters)
    {
        BitStream stream;
        WriteReplica(stream, false, &parameters);
        gallery->Unserialize(stream, false);
    }
    // Button 1 agrees to what the box asks; with 0 the answer is only passed on to the server.
    void Respond(const char16_t* identifier, int32_t button)
    {
        MessageBoxRespond respond;
        respond.identifier = identifier;
        respond.iButton = button;
        Deliver(respond);
    }
    static std::string Text(const GFxValue& args, const char* member)
    {
        const GFxValue* value = args.FindMember(member);
        if (value == nullptr)
        {
            return "<none>";
        }
        if (value->GetType() == GFxValue::VT_Boolean)
        {
            return value->GetBool() ? "true" : "false";
        }
        if (value->GetType() == GFxValue::VT_Number)
        {
            return Number(static_cast<float>(value->GetNumber()));
        }
        if (const char16_t* wide = value->GetStringW())
        {
            return Narrow(wide);
        }
        return value->GetString() != nullptr ? value->GetString() : "<none>";
    }
};

TEST_F(ShootingGalleryTest, TheReplicaReadsItsBlockAndAppliesTheAimOnlyToOtherPlayersGalleries)
{
    Place();
    // The initial update: users, six camera floats, the flag and the 544-bit block.
    {
        BitStream stream;
        Parameters parameters;
        WriteReplica(stream, true, &parameters);
        // The users flag, six floats of 32 bits, the block's flag and the block: 738 bits.
        // Together with no unread bits after the read, this pins the layout from both sides.
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), 1u + 192u + 1u + 544u);
        ASSERT_TRUE(gallery->ReadReplica(stream, true));
        EXPECT_EQ(stream.GetNumberOfUnreadBits(), 0u);
        EXPECT_EQ(Point(gallery->GetCameraPosition()), "1,2,3");
        EXPECT_EQ(Point(gallery->GetCameraLookAt()), "4,5,6");
        EXPECT_EQ(gallery->GetProjectileVelocity(), 300.0);
        EXPECT_EQ(gallery->GetCooldown(), 1000.0);
        EXPECT_EQ(gallery->GetMinimumDistance(), 5.0);
        EXPECT_EQ(gallery->GetCurrentUser(), 202u);
        EXPECT_EQ(gallery->GetTimeLimit(), 60.0f);
        EXPECT_EQ(gallery->GetCameraFieldOfView(), 70.0f);
    }
    struct Case
    {
        const char* name;
        KYNOBJID controlled;
        bool inside;
        bool muzzleApplied;
        bool aimApplied;
    };
    // The muzzle and the aim follow different rules. A player who controls the gallery keeps both
    // as they are; one who is merely inside takes the muzzle but keeps the aim, which is driven
    // locally. The current user is taken in all three cases.
    const Case cases[] = {
        {"another player's gallery", kLocal, false, true, true},
        {"the gallery the local player controls", kGallery, false, false, false},
        {"the gallery the local player is inside", kLocal, true, true, false},
    };
    for (const Case& c : cases)
    {
        Place();
        SetControlledObject(c.controlled);
        if (c.inside)
        {
            Deliver(ActivityEnter());
        }
        // Entering leaves events of its own, which must not count as rotations caused by the
        // update.
        events.clear();
        Parameters parameters;
        parameters.muzzle = NiPoint3(7.0f, 8.0f, 9.0f);
        parameters.facing = NiPoint3(1.0f, 0.0f, 0.0f);
        parameters.angle = 0.5f;
        Replicate(parameters);
        EXPECT_EQ(Point(gallery->GetMuzzlePosition()), c.muzzleApplied ? "7,8,9" : "0,0,0") << c.name;
        EXPECT_EQ(gallery->GetAngle(), c.aimApplied ? 0.5f : 0.0f) << c.name;
        // An applied aim turns two nodes, the barrel and the cannon.
        EXPECT_EQ(Only("gallery:rotate").size(), c.aimApplied ? 2u : 0u) << c.name;
        EXPECT_EQ(gallery->GetCurrentUser(), 202u) << c.name;
    }
}

// The block is applied whole or not at all. A read that stored each field as it came would leave a
// gallery with a new velocity but an old user.
TEST_F(ShootingGalleryTest, ACutReplicaAppliesNothingOfItsParameterBlock)
{
    Place();
    BitStream full;
    Parameters parameters;
    parameters.velocity = 999.0;
    WriteReplica(full, false, &parameters);
    // 2 bits hold the two flags and nothing of the block, 64 end inside the velocity, and 300 hold
    // all three doubles and some floats. The last cut lacks a single bit of 546. Even where the
    // velocity of 999 is complete, it must stay at 0.
    for (uint32_t cut : {2u, 64u, 300u, full.GetNumberOfBitsUsed() - 1})
    {
        // Copying reads from the full stream and moves its read pointer, so each round has to
        // start again from the first bit.
        full.ResetReadPointer();
        BitStream stream;
        stream.WriteBitStream(full, cut);
        // Otherwise the line logged for an earlier cut would satisfy the check for this one.
        LogCapture::Get().Clear();
        EXPECT_FALSE(gallery->ReadReplica(stream, false)) << cut;
        EXPECT_TRUE(LogCapture::Get().Contains(u"replicated parameters cut short", 3) || cut < 2) << cut;
        EXPECT_EQ(gallery->GetProjectileVelocity(), 0.0) << cut;
        EXPECT_EQ(gallery->GetCooldown(), 1000.0) << cut;
        EXPECT_EQ(gallery->GetCurrentUser(), 0u) << cut;
        EXPECT_EQ(gallery->GetTimeLimit(), -1.0f) << cut;
    }
    // The whole block applies.
    full.ResetReadPointer();
    EXPECT_TRUE(gallery->ReadReplica(full, false));
    EXPECT_EQ(gallery->GetProjectileVelocity(), 999.0);
}

TEST_F(ShootingGalleryTest, TheStartBoxKeepsItsSpacingAcrossATickWrapAndItsAnswersReachTheServer)
{
    Place();
    // 256 before the 32-bit counter wraps. An answer to the box given now starts the waiting time.
    tick = 0xFFFFFF00u;
    Respond(u"Shooting_Gallery_Start", 0);
    EXPECT_THAT(toServer, ElementsAre(MessageBoxRespond::kID));
    struct Case
    {
        uint32_t after;
        int32_t activity;
        bool shown;
    };
    for (const Case& c : {Case{500, 0, false}, Case{501, 3, false}, Case{501, 0, true}})
    {
        // Adding 500 wraps the tick to 244. Unsigned subtraction still yields 500 elapsed, which
        // is not enough, while 501 is. Comparing the ticks directly would go wrong here.
        tick = 0xFFFFFF00u + c.after;
        // A local player who is already in some activity gets no start box, even when the wait is
        // over.
        localActivity = c.activity;
        uiArgs.clear();
        Deliver(OpenActivityStartDialog());
        ASSERT_EQ(uiArgs.size(), c.shown ? 1u : 0u) << c.after;
        if (c.shown)
        {
            EXPECT_EQ(Text(uiArgs[0], "strIdentifier"), "Shooting_Gallery_Start");
            EXPECT_EQ(Text(uiArgs[0], "imageID"), "3");
            EXPECT_EQ(Text(uiArgs[0], "bShow"), "true");
            EXPECT_EQ(Text(uiArgs[0], "callbackClient"), "100");
            EXPECT_EQ(Text(uiArgs[0], "text"), "ACT_SG_START_SHOOTING_GALLERY?");
        }
    }
    toServer.clear();
    // The answer itself is forwarded first, and the request to enter follows it.
    Respond(u"Shooting_Gallery_Start", 1);
    EXPECT_THAT(toServer, ElementsAre(MessageBoxRespond::kID, RequestActivityEnter::kID));
    // The exit answer asks to leave only from inside.
    toServer.clear();
    Respond(u"Shooting_Gallery_Stop", 1);
    EXPECT_THAT(toServer, ElementsAre(MessageBoxRespond::kID));
    toServer.clear();
    // The same answer now adds the request to leave, because the local player is in the gallery's
    // activity.
    localActivity = KYNShootingGalleryComponent::kGalleryActivity;
    Respond(u"Shooting_Gallery_Stop", 1);
    EXPECT_THAT(toServer, ElementsAre(MessageBoxRespond::kID, RequestActivityExit::kID));
}

TEST_F(ShootingGalleryTest, TheExitBoxOpensOnceAndOnlyARangeTerminationClosesIt)
{
    Place();
    Deliver(ActivityCancel());
    // The box is still open, so the second cancel must not put another one on top.
    Deliver(ActivityCancel());
    ASSERT_EQ(uiArgs.size(), 1u);
    EXPECT_EQ(Text(uiArgs[0], "strIdentifier"), "Shooting_Gallery_Stop");
    TerminateInteraction user;
    // A termination by the user leaves the box open; the player is still to answer it.
    user.type = TerminateInteractionType::user;
    Deliver(user);
    EXPECT_TRUE(gallery->IsMessageBoxOpen());
    TerminateInteraction range;
    range.type = TerminateInteractionType::range;
    Deliver(range);
    EXPECT_FALSE(gallery->IsMessageBoxOpen());
    ASSERT_EQ(uiArgs.size(), 2u);
    EXPECT_EQ(Text(uiArgs[1], "bShow"), "false");
    // With the box closed already, a further range termination sends nothing to the UI.
    Deliver(range);
    EXPECT_EQ(uiArgs.size(), 2u);
}

TEST_F(ShootingGalleryTest, EnteringStartingStoppingAndLeavingFollowTheirTraces)
{
    Place();
    localActivity = KYNShootingGalleryComponent::kGalleryActivity;
    Deliver(ActivityEnter());
    EXPECT_TRUE(gallery->IsInActivity());
    EXPECT_TRUE(gallery->IsPaused());
    // The complete order of entering. The view is set up first, then the player is paused, and the
    // close button comes last.
    EXPECT_THAT(events,
                ElementsAre("input:6026", "camera:3000", "camera:3056", "camera:3066", "camera:3074",
                            "input:6018", "player:pause 1", "input:6024", "ui:ToggleActivityCloseButton"));
    // Of the 30 scenes 8 are left alone, which leaves 22.
    EXPECT_EQ(sceneChanges, 22);
    ASSERT_EQ(ui.posts.size(), 2u);
    EXPECT_EQ(ui.Posted<UIQueueSceneLoadMsg>()[0]->sceneName, "ActivitySummaryScreen");
    EXPECT_EQ(ui.Posted<UIQueueSceneLoadMsg>()[1]->sceneName, "FlashingText");
    EXPECT_EQ(Text(uiArgs.back(), "bShow"), "true");
    // The button answers with an ActivityCancel to the gallery, the message that opens the exit
    // box, so closing asks first and does not leave at once.
    const GFxValue* onClose = uiArgs.back().FindMember("onClose");
    ASSERT_NE(onClose, nullptr);
    EXPECT_EQ(Text(*onClose, "MessageName"), "ActivityCancel");
    EXPECT_EQ(Text(*onClose, "GameObject"), "100");

    events.clear();
    EXPECT_TRUE(Deliver(ActivityStart()));
    // The base registers the start as well: one countdown, one timer.
    EXPECT_THAT(events, ElementsAre("ui:14095"));
    EXPECT_TRUE(gallery->IsActivityActive());
    events.clear();
    // Stopping is not leaving: the player stays inside, paused and with the cursor back, and both
    // nodes of the cannon are turned once more.
    EXPECT_TRUE(Deliver(ActivityStop()));
    EXPECT_TRUE(gallery->IsPaused());
    EXPECT_FALSE(gallery->IsActivityActive());
    EXPECT_TRUE(gallery->m_cursorVisible);
    EXPECT_THAT(Only("gallery:rotate"),
                ElementsAre("gallery:rotate BARREL_LOD_0", "gallery:rotate CANNON_LOD_0"));

    events.clear();
    ui.posts.clear();
    Deliver(ActivityExit());
    EXPECT_FALSE(gallery->IsInActivity());
    EXPECT_FALSE(gallery->IsPaused());
    EXPECT_THAT(Only("input"), ElementsAre("input:6026", "input:6019", "input:6024"));
    // The field of view is set again only on the way out here, since no update gave this gallery
    // one to use on entering.
    EXPECT_THAT(Only("camera"), ElementsAre("camera:3073", "camera:3006"));
    EXPECT_THAT(Only("player"), ElementsAre("player:pause 0"));
    ASSERT_EQ(ui.Posted<UIUnloadScene>().size(), 2u);
    EXPECT_EQ(ui.Posted<UIUnloadScene>()[0]->sceneName, "ActivitySummaryScreen");
    EXPECT_EQ(Text(uiArgs.back(), "bShow"), "false");
    // Each scene that was hidden must be given back. Entering leaves 0 in these two switches,
    // leaving ends with 2.
    for (const auto& [scene, switches] : scenes)
    {
        EXPECT_EQ(switches.renders, 2) << scene;
        EXPECT_EQ(switches.input, 2) << scene;
    }
}

// The timer may come due after the gallery or its component is gone, and must then do nothing.
// With the gallery still there it ends the pause in any case, but starts the clock only for a time
// limit that is not negative.
TEST_F(ShootingGalleryTest, TheCountdownUnpausesAfterFourSecondsAndStartsTheClockOfALimitedGame)
{
    enum Gone
    {
        kNothing,
        kObject,
        // The gallery shut down while its object stays: the countdown's timer is still due.
        kComponent
    };
    struct Case
    {
        float timeLimit;
        Gone gone;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {60.0f, kNothing, {"gallery:start 60"}},
        {-1.0f, kNothing, {}},
        {60.0f, kObject, {}},
        {60.0f, kComponent, {}},
    };
    for (const Case& c : cases)
    {
        Place();
        Parameters parameters;
        parameters.timeLimit = c.timeLimit;
        Replicate(parameters);
        localActivity = KYNShootingGalleryComponent::kGalleryActivity;
        Deliver(ActivityEnter());
        Deliver(ActivityStart());
        // A second start while active changes nothing.
        EXPECT_FALSE(gallery->msgActivityStart(*std::make_unique<ActivityStart>()));
        AdvanceTimers(0.0f);
        // Just short of the four seconds: the pause has to hold. The 0.2 added below brings the
        // sum to 4.1.
        AdvanceTimers(3.9f);
        EXPECT_TRUE(gallery->IsPaused());
        if (c.gone == kObject)
        {
            DeleteObjectMsg remove;
            remove.objectID = kGallery;
            iface.iSendMessage(&remove);
        }
        else if (c.gone == kComponent)
        {
            // The object stays in the world, so finding the object when the timer fires does not
            // prove that its gallery still runs.
            gallery->Shutdown();
        }
        // Removing or shutting down sends messages too; only what the timer causes is of interest.
        events.clear();
        AdvanceTimers(0.2f);
        EXPECT_EQ(Only("gallery:start"), c.heard) << c.timeLimit << " " << c.gone;
        // After the object is deleted the gallery must not be touched, so its state is read only
        // in the plain case.
        if (c.gone == kNothing)
        {
            EXPECT_FALSE(gallery->IsPaused());
        }
    }
}

TEST_F(ShootingGalleryTest, TheCameraTakesTheConfiguredViewOrComputesOneBehindTheGallery)
{
    struct Case
    {
        const char* name;
        // Three numbers separated by \x1f. The literals below are split after each separator
        // because a hex escape takes in every hex digit that follows: "\x1f2" would be read as one
        // character.
        const char16_t* position;
        const char16_t* lookAt;
        const char* expectedPosition;
        const char* expectedTarget;
    };
    // Turned a quarter about the vertical, the gallery faces +x: 55 behind it is 55 towards -x.
    const Case cases[] = {
        {"both set",
         u"1\x1f"
         u"2\x1f"
         u"3",
         u"4\x1f"
         u"5\x1f"
         u"6",
         "1,2,3", "4,5,6"},
        {"only the position",
         u"1\x1f"
         u"2\x1f"
         u"3",
         nullptr, "-45,25,20", "10,15,20"},
        {"a text that does not parse",
         u"1\x1f"
         u"2\x1f"
         u"3",
         u"far", "-45,25,20", "10,15,20"},
        {"none", nullptr, nullptr, "-45,25,20", "10,15,20"},
    };
    // A quaternion holds half the angle: 0.7853982 is an eighth of a turn, so this is a quarter
    // turn about y.
    galleryRotation = NiQuaternion(std::cos(0.7853982f), 0.0f, std::sin(0.7853982f), 0.0f);
    for (const Case& c : cases)
    {
        KynNameValue config;
        // A null leaves the key out of the configuration altogether. The configured view counts
        // only if both texts are there and parse; otherwise both points are computed. From x 10,
        // 55 behind gives -45, at height 25 and looking at height 15.
        if (c.position != nullptr)
        {
            config.SetWString(u"activity_camera_pos", c.position);
        }
        if (c.lookAt != nullptr)
        {
            config.SetWString(u"activity_camera_lookat_pos", c.lookAt);
        }
        Place(config);
        Deliver(ActivityEnter());
        EXPECT_EQ(Point(cameraPosition), c.expectedPosition) << c.name;
        EXPECT_EQ(Point(cameraTarget), c.expectedTarget) << c.name;
        EXPECT_EQ(Only("camera:3006").size(), 0u) << c.name;
    }
    // A replicated field of view is set on entering, and the camera's own comes back on leaving.
    Parameters parameters;
    // The last case's gallery now receives a field of view of 70, and entering ends with one more
    // camera message, the one the cases above had to do without.
    Replicate(parameters);
    events.clear();
    Deliver(ActivityEnter());
    EXPECT_THAT(Only("camera"),
                ElementsAre("camera:3000", "camera:3056", "camera:3066", "camera:3074", "camera:3006"));
}

TEST_F(ShootingGalleryTest, HidingTheHudKeepsThePopupsTimersExitScoreHelpAndFloatingTexts)
{
    Place();
    Deliver(ActivityEnter());
    for (int32_t scene = 0; scene < 30; ++scene)
    {
        const bool kept = scene == 9 || scene == 12 || scene == 13 || scene == 15 || scene == 17 ||
                          scene == 18 || scene == 19 || scene == 20;
        // A kept scene has no entry at all, which is stricter than finding it visible: no switch
        // was sent to it.
        ASSERT_EQ(scenes.count(scene), kept ? 0u : 1u) << scene;
        if (!kept)
        {
            const SceneSwitches& s = scenes[scene];
            // Rendering and input go off while updates and textures stay on, so a hidden scene
            // keeps its content current.
            EXPECT_EQ(std::vector<int32_t>({s.updates, s.renders, s.textures, s.input}),
                      std::vector<int32_t>({1, 0, 1, 0}))
                << scene;
        }
    }
}

// Also builds a gallery through the registered creator, the way the game makes one, and not
// through the fixture.
TEST_F(ShootingGalleryTest, ThePickTypeAndTheInteractionAreTheGallerys)
{
    Place();
    struct Case
    {
        float current;
        int32_t pickType;
        float priority;
    };
    // The gallery's priority is 0.65. It replaces a current 0.5 and sets its pick type, but leaves
    // a higher 0.8 and the type that came with it untouched.
    for (const Case& c : {Case{0.5f, 9, 0.65f}, Case{0.8f, -1, 0.8f}})
    {
        GetPriorityPickListType pick;
        pick.fCurrentPickTypePriority = c.current;
        Deliver(pick);
        EXPECT_EQ(pick.ePickType, c.pickType) << c.current;
        EXPECT_FLOAT_EQ(pick.fCurrentPickTypePriority, c.priority) << c.current;
    }
    GetInteraction interaction;
    EXPECT_TRUE(Deliver(interaction));
    EXPECT_EQ(interaction.type, InteractionType::ACTIVITY);

    ObjectComponentRegistry registry;
    ActivityComponentCreators::Register(registry, &table);
    const auto* creators = registry.Find(KYNShootingGalleryComponent::kComponentType);
    ASSERT_NE(creators, nullptr);
    auto object = Make(301);
    ResMgrLoadObjectMsg request;
    // The third value, 77, becomes both the component's ID and its activity ID.
    std::unique_ptr<KYNComponent> made = creators->front()({*object, request, 77});
    auto* built = dynamic_cast<KYNShootingGalleryComponent*>(made.get());
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->GetComponentID(), 77);
    EXPECT_EQ(built->GetActivityID(), 77);
    EXPECT_TRUE(built->IsActive());
}

// Shutdown has to undo entering when no exit came first. A gallery nobody entered must send none
// of this, or it would take the camera and HUD away from whatever uses them.
TEST_F(ShootingGalleryTest, ShutdownGivesBackCameraControlAndHudOnlyFromInside)
{
    for (bool inside : {false, true})
    {
        Place();
        if (inside)
        {
            localActivity = KYNShootingGalleryComponent::kGalleryActivity;
            Deliver(ActivityEnter());
        }
        events.clear();
        // Entering has already counted 22 changes, so the count starts over to cover the shutdown
        // alone.
        sceneChanges = 0;
        gallery->Shutdown();
        EXPECT_EQ(Only("camera").size(), inside ? 2u : 0u) << inside;
        EXPECT_EQ(Only("player:pause").size(), inside ? 1u : 0u) << inside;
        EXPECT_EQ(Only("input:6024").size(), inside ? 1u : 0u) << inside;
        EXPECT_EQ(sceneChanges, inside ? 22 : 0) << inside;
        // This gallery is finished; Place sets the pointer again for the next round.
        gallery = nullptr;
    }
}
} // namespace
