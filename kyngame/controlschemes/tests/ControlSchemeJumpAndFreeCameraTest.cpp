/*
 * Checks jumping and the jet pack, the camera lock messages, and the free camera's keys, mouse,
 * gamepad, zoom, roll and object lock. The tests call the scheme's single steps directly instead
 * of the kit's Frame, so a test clears the outputs itself between steps. Input goes into the poll
 * handler or the scripted pad; results come back as outputs, effect names or messages captured at
 * the fake camera. Settings belong before Start, which makes the scheme, switches it to the free
 * camera and drops the messages sent up to then; a later change is reloaded with
 * LoadDataFromTemplate.
 */
#include "ControlSchemeTestKit.h"

#include "kyngame/KYNControlSchemeD.h"

#include "gamemessages/PlayFXEffect.h"
#include "gamemessages/StopFXEffect.h"
#include "kyncamera/CameraGetTransformMsg.h"
#include "kyncamera/CameraMsg3002.h"
#include "kyncamera/CameraMsg3004.h"
#include "kyncamera/CameraMsg3010.h"
#include "kyncamera/CameraMsg3013.h"
#include "kyncamera/CameraMsg3030.h"
#include "kyncamera/CameraMsg3034.h"
#include "kyncamera/CameraMsg3040.h"
#include "kyncamera/CameraMsg3043.h"
#include "kyncamera/CameraMsg3045.h"
#include "kyncamera/CameraMsg3046.h"
#include "kyncamera/CameraMsg3047.h"
#include "kyncamera/CameraMsg3052.h"
#include "kyncamera/CameraMsg3053.h"
#include "kyncamera/CameraMsg3061.h"
#include "kyncamera/CameraMsg3064.h"
#include "kyncamera/CameraMsg3067.h"
#include "kyncamera/CameraMsg3081.h"
#include "kyncamera/CameraMsg3087.h"
#include "kyncamera/CameraMsg3088.h"
#include "kyncamera/CameraMsg3090.h"
#include "kyncamera/CameraSetActiveMsg.h"
#include "kyninput/InputMsg6010.h"
#include "kyninput/InputMsg6012.h"
#include "kynphysics/PhysicsRaycastMsg.h"

using namespace ControlAction;

namespace
{
// One sixtieth of a second, the fixed step of the gamepad's integration. Used as dt it gives
// exactly one sub-step.
constexpr float kSubStep = 0.016666668f;

// Sizes are asserted first because the loop indexes both lists. A failed assert leaves this helper
// only, and the calling test goes on.
void ExpectNear(const std::vector<float>& actual, const std::vector<float>& expected, const char* what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i)
    {
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << what << " " << i;
    }
}
} // namespace

class JumpAndJetPackTest : public ControlSchemeTest
{
protected:
    JumpAndJetPackTest()
    {
        player.Answer<StopFXEffect>([this](StopFXEffect& stop) { stops.push_back(stop.name); });
        player.Answer<PlayFXEffect>(
            [this](PlayFXEffect& play)
            {
                // One line per effect: name, type, id, priority, secondary. std::to_string writes
                // a float with six decimals, hence 1.070000 further down.
                plays.push_back(play.name + " " +
                                std::string(play.effectType.begin(), play.effectType.end()) + " " +
                                std::to_string(play.effectID) + " " + std::to_string(play.priority) + " " +
                                std::to_string(play.secondary));
            });
        Make<KYNControlSchemeD>();
    }

    std::vector<std::string> plays;
    std::vector<std::string> stops;
};

TEST_F(JumpAndJetPackTest, AJumpIsReportedOncePerPressAndStamped)
{
    scheme->SetRecentActionTracking(KYNControlScheme::RECENT_JUMP, true);
    Press(JUMP);
    scheme->ProcessJumpOrJetPack();
    EXPECT_TRUE(scheme->mOutputs.jumping);
    EXPECT_TRUE(scheme->WasActionRecent(KYNControlScheme::RECENT_JUMP, 1.0f));
    // The key is still down, but its press was used up by the first step; clearing the output
    // shows that the second step sets nothing.
    scheme->ClearOutputs();
    scheme->ProcessJumpOrJetPack();
    EXPECT_FALSE(scheme->mOutputs.jumping);
    EXPECT_FALSE(scheme->mOutputs.jetPackOn);
}

TEST_F(JumpAndJetPackTest, TheJetPackFollowsTheJumpKey)
{
    enum Step
    {
        kPress,
        kRelease,
        kKeep,
        kWithdraw,
    };
    // Expected state after one step. plays and stops are totals since the sequence began, not
    // counts for this step. Inside this test the name hides the kit's Frame method.
    struct Frame
    {
        Step step;
        bool jetPackOn;
        bool hovering;
        size_t plays;
        size_t stops;
    };
    struct Sequence
    {
        const char* what;
        bool hover;
        int32_t effect;
        std::vector<Frame> frames;
    };
    // In hover mode the first release does not stop the jet pack but starts hovering, and the
    // second release ends both and sends the stop. Without hover the first release stops it. With
    // effect id 0 no play is sent, yet the stop still is.
    const Sequence sequences[] = {
        {"hold, then release",
         false,
         7,
         {{kPress, true, false, 1, 0}, {kKeep, true, false, 1, 0}, {kRelease, false, false, 1, 1}}},
        {"hover mode",
         true,
         7,
         {{kPress, true, false, 1, 0},
          {kRelease, true, true, 1, 0},
          {kKeep, true, true, 1, 0},
          {kPress, true, true, 1, 0},
          {kRelease, false, false, 1, 1},
          // The next press starts it again.
          {kPress, true, false, 2, 1}}},
        {"withdrawn while running",
         false,
         7,
         {{kPress, true, false, 1, 0}, {kWithdraw, false, false, 1, 1}, {kKeep, false, false, 1, 1}}},
        {"withdrawn while hovering",
         true,
         7,
         {{kPress, true, false, 1, 0}, {kRelease, true, true, 1, 0}, {kWithdraw, false, false, 1, 1}}},
        {"no effect id", false, 0, {{kPress, true, false, 0, 0}, {kRelease, false, false, 0, 1}}},
    };
    for (const Sequence& sequence : sequences)
    {
        // A new scheme per sequence drops the jet pack and hover state of the last one; the lists
        // are emptied after it so that they count this sequence alone.
        Make<KYNControlSchemeD>();
        plays.clear();
        stops.clear();
        scheme->SetJetPackMode(true, sequence.hover, sequence.effect);
        int index = 0;
        for (const Frame& frame : sequence.frames)
        {
            switch (frame.step)
            {
            case kPress:
                Press(JUMP);
                break;
            case kRelease:
                Release(JUMP);
                break;
            case kKeep:
                break;
            case kWithdraw:
                scheme->SetJetPackMode(false, sequence.hover, sequence.effect);
                break;
            }
            scheme->ClearOutputs();
            scheme->ProcessJumpOrJetPack();
            const std::string at = std::string(sequence.what) + " frame " + std::to_string(index++);
            EXPECT_EQ(scheme->mOutputs.jetPackOn, frame.jetPackOn) << at;
            EXPECT_EQ(scheme->mOutputs.hovering, frame.hovering) << at;
            EXPECT_EQ(plays.size(), frame.plays) << at;
            EXPECT_EQ(stops.size(), frame.stops) << at;
        }
    }
    // The effect goes to the local player through the game-object interface, its stop straight to the object.
    Make<KYNControlSchemeD>();
    plays.clear();
    wrapped.clear();
    scheme->SetJetPackMode(true, false, 12);
    Press(JUMP);
    scheme->ProcessJumpOrJetPack();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0], "jetpack jetpack 12 1.070000 0");
    // wrapped holds the message id and target of what passed through the game-object interface;
    // 130 is the play effect.
    EXPECT_EQ(wrapped, std::vector<std::string>{"130 to " + std::to_string(kPlayer)});
    Release(JUMP);
    scheme->ProcessJumpOrJetPack();
    EXPECT_EQ(stops.back(), "jetpack");
}

TEST_F(JumpAndJetPackTest, AWithdrawnJetPackLeavesTheJumpToTheKey)
{
    scheme->SetJetPackMode(true, false, 3);
    Press(JUMP);
    scheme->ProcessJumpOrJetPack();
    // Withdrawn with the key still down. The release and press after it make a fresh press, which
    // must jump and not start the jet pack.
    scheme->SetJetPackMode(false, false, 3);
    Release(JUMP);
    Press(JUMP);
    scheme->ClearOutputs();
    scheme->ProcessJumpOrJetPack();
    EXPECT_FALSE(scheme->mOutputs.jetPackOn);
    EXPECT_TRUE(scheme->mOutputs.jumping);
    // One-shot again: the held key jumps once.
    scheme->ClearOutputs();
    scheme->ProcessJumpOrJetPack();
    EXPECT_FALSE(scheme->mOutputs.jumping);
}

TEST_F(ControlSchemeTest, EachCameraLockSendsItsMessageToTheActiveCamera)
{
    Make<KYNControlSchemeD>();
    Capture<CameraMsg3046>(camera);
    Capture<CameraMsg3043>(camera);
    Capture<CameraMsg3045>(camera);
    Capture<CameraMsg3064>(camera);
    EXPECT_TRUE(scheme->LockOrUnlockCameraVert(true));
    EXPECT_TRUE(scheme->LockOrUnlockCameraHorz(false));
    EXPECT_TRUE(scheme->LockOrUnlockCameraRotToPlayer(true));
    EXPECT_TRUE(scheme->StartOrStopGlidingCamera(true));
    // The return value is the camera's answer: a refused message is still sent, and the call
    // reports false.
    camera.answer = false;
    EXPECT_FALSE(scheme->StartOrStopGlidingCamera(false));
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"6 send 3046", "6 send 3043", "6 send 3045",
                                                     "6 send 3064", "6 send 3064"}));
    EXPECT_TRUE(Sent<CameraMsg3046>(camera)[0].value);
    EXPECT_FALSE(Sent<CameraMsg3043>(camera)[0].value);
    EXPECT_TRUE(Sent<CameraMsg3045>(camera)[0].value);
    const auto glides = Sent<CameraMsg3064>(camera);
    EXPECT_TRUE(glides[0].value);
    EXPECT_FALSE(glides[1].value);
    for (const auto& message : {Sent<CameraMsg3046>(camera)[0].cameraIndex, glides[1].cameraIndex})
    {
        EXPECT_EQ(message, BaseCameraMessage::kActiveCamera);
    }
}

// Scripts what the free camera asks of its neighbours. The lambdas read the fixture's fields when
// asked, so a test can change the field of view or the pad between steps.
class FreeCameraTest : public ControlSchemeTest
{
protected:
    FreeCameraTest()
    {
        camera.Answer<CameraMsg3030>(
            [this](CameraMsg3030& asked)
            {
                asked.fieldOfView = fieldOfView;
                return true;
            });
        camera.Answer<CameraMsg3034>(
            [](CameraMsg3034& asked)
            {
                asked.moveScale = 2.0f;
                asked.rotateScale = 3.0f;
                asked.zoomScale = 4.0f;
                return true;
            });
        input.Answer<InputMsg6012>(
            [this](InputMsg6012& asked)
            {
                // pad is ordered leftX, leftY, rightX, rightY, left trigger, right trigger.
                asked.leftX = pad[0];
                asked.leftY = pad[1];
                asked.rightX = pad[2];
                asked.rightY = pad[3];
                asked.leftTrigger = pad[4];
                asked.rightTrigger = pad[5];
                return padConnected;
            });
        Capture<CameraMsg3090>(camera);
        Capture<CameraMsg3081>(camera);
        Capture<CameraMsg3087>(camera);
        Capture<CameraMsg3052>(camera);
        Capture<CameraMsg3047>(camera);
        Capture<CameraMsg3040>(camera);
        Capture<CameraMsg3053>(camera);
        Capture<CameraMsg3061>(camera);
        Capture<CameraMsg3067>(camera);
    }
    // Leaves a running free camera with no messages on record, so the counts in a test begin after
    // the switch.
    void Start()
    {
        Make<KYNControlSchemeD>();
        scheme->SwitchToUnattachedMode();
        captured.clear();
        log.Clear();
    }
    // The value field of each captured message of one class, in order of sending. It also checks
    // that each was addressed to the free camera and not to the active one.
    template <typename Message> std::vector<float> Values()
    {
        std::vector<float> values;
        for (const Message& message : Sent<Message>(camera))
        {
            EXPECT_EQ(message.cameraIndex, KYNControlScheme::kFreeCamera);
            values.push_back(message.value);
        }
        return values;
    }

    float fieldOfView = 60.0f;
    std::array<float, 6> pad{};
    bool padConnected = true;
};

TEST_F(FreeCameraTest, StartingTakesOverTheActiveCameraOnSlotFour)
{
    Capture<CameraMsg3010>(camera);
    Capture<CameraMsg3013>(camera);
    Capture<CameraSetActiveMsg>(camera);
    // Differs from the fixture's 60, so the remembered value must come from the camera's answer.
    fieldOfView = 72.0f;
    Make<KYNControlSchemeD>();
    scheme->SwitchToUnattachedMode();
    // The order matters: the slot is given its source, freed of an old lock and the field of view
    // is read before the slot is made active. 3074 is the activation.
    EXPECT_EQ(log.Lines(),
              (std::vector<std::string>{"6 send 3010", "6 send 3013", "6 send 3030", "6 send 3074"}));
    EXPECT_EQ(Sent<CameraMsg3010>(camera)[0].sourceIndex, BaseCameraMessage::kActiveCamera);
    EXPECT_EQ(Sent<CameraMsg3010>(camera)[0].cameraIndex, 4);
    EXPECT_EQ(Sent<CameraMsg3013>(camera)[0].name, u"FREECAM_LOCK_OBJECT");
    EXPECT_EQ(Sent<CameraSetActiveMsg>(camera)[0].cameraIndex, 4);
    EXPECT_FLOAT_EQ(scheme->GetFovBeforeFreeCamera(), 72.0f);
    // The zoom keys zoom for as long as they are held.
    Press(CAMERA_ZOOM_IN);
    InputState* zoom = scheme->GetPollHandler().FindAction(CAMERA_ZOOM_IN);
    // Reading twice tells the modes apart: a repeating key answers true both times, a one-shot key
    // gives up its press on the first read. Leaving the free camera makes the key one-shot again,
    // as the last two reads show.
    EXPECT_TRUE(InputPollHandler::IsPressed(zoom));
    EXPECT_TRUE(InputPollHandler::IsPressed(zoom));
    scheme->OnFreeCameraEnded();
    EXPECT_TRUE(InputPollHandler::IsPressed(zoom));
    EXPECT_FALSE(InputPollHandler::IsPressed(zoom));
}

TEST_F(FreeCameraTest, KeysMoveTheCameraByTimeAndSpeedAndOnlyTheFirstOfAPairCounts)
{
    // Each list holds the values sent for one axis, in order; an empty list means no message. The
    // pad's zero follows the key's value for yaw, strafe and rise, but the pad moves forward
    // through another message, so forward has none. Moves are speed times dt: 0.8 * 0.5 = 0.4,
    // walking 0.24 * 0.5 = 0.12, fast 2.4 * 0.5 = 1.2. In the first case right wins, so no -0.4
    // follows.
    struct Case
    {
        const char* what;
        std::vector<uint8_t> keys;
        std::vector<float> yaw;
        std::vector<float> strafe;
        std::vector<float> forward;
        std::vector<float> rise;
    };
    // speed 0.8 (0.24 walking, 2.4 fast), dt 0.5; the game pad step adds its own (zero) moves after these.
    const Case cases[] = {
        {"rotate right and left",
         {CAMERA_ROTATE_RIGHT, CAMERA_ROTATE_LEFT},
         {0.4f, 0.0f},
         {0.0f},
         {},
         {0.0f}},
        {"rotate left", {CAMERA_ROTATE_LEFT}, {-0.4f, 0.0f}, {0.0f}, {}, {0.0f}},
        {"strafe left walking", {STRAFE_LEFT, WALK_MODIFIER}, {0.0f}, {-0.12f, 0.0f}, {}, {0.0f}},
        {"forward fast", {FORWARD_DIR, CAMERA_UNLOCK_VERT}, {0.0f}, {0.0f}, {1.2f}, {0.0f}},
        {"backward and descend", {BACKWARD_DIR, CAMERA_DESCEND}, {0.0f}, {0.0f}, {-0.4f}, {-0.4f, 0.0f}},
        {"walking wins over fast",
         {CAMERA_ASCEND, WALK_MODIFIER, CAMERA_UNLOCK_VERT},
         {0.0f},
         {0.0f},
         {},
         {0.12f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        Start();
        for (uint8_t key : c.keys)
        {
            Press(key);
        }
        scheme->ProcessFreeCamera(0.5f);
        ExpectNear(Values<CameraMsg3090>(), c.yaw, c.what);
        ExpectNear(Values<CameraMsg3081>(), c.strafe, c.what);
        ExpectNear(Values<CameraMsg3087>(), c.forward, c.what);
        ExpectNear(Values<CameraMsg3052>(), c.rise, c.what);
    }
}

TEST_F(FreeCameraTest, TheMouseTurnsTheCameraUnlessStartedWithoutIt)
{
    padConnected = false;
    Start();
    MouseMoves(10.0f, -5.0f);
    scheme->ProcessFreeCamera(0.5f);
    ASSERT_EQ(Values<CameraMsg3090>().size(), 1u);
    // No dt here: offsets are distances already, 10 * 0.8 * 0.007 = 0.056, whatever the 0.5
    // seconds.
    EXPECT_FLOAT_EQ(Values<CameraMsg3090>()[0], 10.0f * 0.8f * 0.007f);
    EXPECT_FLOAT_EQ(Values<CameraMsg3047>()[0], -5.0f * 0.8f * 0.007f);
    captured.clear();
    // Read during the step, so it works without restarting the free camera.
    services.noMouse = true;
    scheme->ProcessFreeCamera(0.5f);
    EXPECT_TRUE(Values<CameraMsg3090>().empty());
    EXPECT_TRUE(Values<CameraMsg3047>().empty());
    // Without a pad the game pad step sends nothing at all.
    EXPECT_TRUE(Values<CameraMsg3053>().empty());
}

TEST_F(FreeCameraTest, F9GivesTheInputToTheAvatarAndBack)
{
    Start();
    Press(FORWARD_DIR);
    PressKey(ControlKey::F9);
    scheme->ProcessFreeCamera(0.5f);
    EXPECT_TRUE(scheme->HasFreeCameraPlayerControl());
    EXPECT_TRUE(services.cursorVisible);
    EXPECT_TRUE(log.entries.empty());
    // Held, the key toggles nothing more.
    scheme->ProcessFreeCamera(0.5f);
    EXPECT_TRUE(scheme->HasFreeCameraPlayerControl());
    // A release and a new press are needed for the second toggle.
    ReleaseKey(ControlKey::F9);
    PressKey(ControlKey::F9);
    scheme->ProcessFreeCamera(0.5f);
    EXPECT_FALSE(scheme->HasFreeCameraPlayerControl());
    // The step that takes the input back already moves, 0.8 * 0.5 = 0.4. The list reaches back to
    // Start, so it also proves the earlier steps sent no move.
    EXPECT_EQ(Values<CameraMsg3087>(), std::vector<float>{0.4f});
}

TEST_F(FreeCameraTest, TheGamepadIntegratesWholeSubStepsWithDamping)
{
    struct Case
    {
        const char* what;
        float damping;
        float dt;
        float sideways;
        float velocity;
    };
    // Per sub-step the velocity closes (1 - damping) of its gap to the target, here 50, and the
    // move adds velocity times 1/60. With 0.999 it goes 0.05, then 0.05 + 49.95 * 0.001 = 0.09995,
    // then 0.14985. Steps are rounded up and not shortened, so 0.01 seconds still counts as a full
    // 1/60.
    const Case cases[] = {
        // ceil(0.05 / (1/60)) = 3 sub-steps; without damping the first one reaches the target.
        {"three sub-steps undamped", 0.0f, 0.05f, 3.0f * 50.0f * kSubStep, 50.0f},
        {"no time, no steps", 0.0f, 0.0f, 0.0f, 0.0f},
        {"one sub-step damped", 0.5f, 0.01f, 25.0f * kSubStep, 25.0f},
        {"slowly with 0.999", 0.999f, 0.05f, (0.05f + 0.09995f + 0.14985f) * kSubStep, 0.14985f},
    };
    for (const Case& c : cases)
    {
        settingsFloat[u"GAMEPAD_FREECAM_DAMPING"] = c.damping;
        Start();
        pad = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        scheme->ProcessFreeCamera(c.dt);
        const auto sideways = Values<CameraMsg3081>();
        ASSERT_EQ(sideways.size(), 1u) << c.what;
        EXPECT_NEAR(sideways[0], c.sideways, 1e-4f) << c.what;
        EXPECT_NEAR(scheme->GetFreeCameraVelocity().x, c.velocity, 1e-3f) << c.what;
        for (float other : {Values<CameraMsg3090>()[0], Values<CameraMsg3047>()[0],
                            Values<CameraMsg3040>()[0], Values<CameraMsg3052>()[0]})
        {
            EXPECT_FLOAT_EQ(other, 0.0f) << c.what;
        }
        // Unscaled for the step, then the camera's own scales again.
        const auto scales = Sent<CameraMsg3067>(camera);
        ASSERT_EQ(scales.size(), 2u) << c.what;
        EXPECT_FLOAT_EQ(scales[0].moveScale, 1.0f);
        EXPECT_FLOAT_EQ(scales[1].moveScale, 2.0f);
        EXPECT_FLOAT_EQ(scales[1].rotateScale, 3.0f);
        EXPECT_FLOAT_EQ(scales[1].zoomScale, 4.0f);
    }
}

TEST_F(FreeCameraTest, StickInputIsCubedAndTheTriggersRaiseAndLower)
{
    settingsFloat[u"GAMEPAD_FREECAM_DAMPING"] = 0.0f;
    settingsFloat[u"GAMEPAD_FREECAM_ROTATION_SPEED"] = 90.0f;
    Start();
    pad = {0.0f, 0.5f, 0.5f, 0.5f, 0.0f, 1.0f};
    scheme->ProcessFreeCamera(kSubStep);
    // The setting is in degrees per second and the messages in radians: 90 becomes 1.5708.
    const float turn = 90.0f * 3.1415927f / 180.0f;
    EXPECT_NEAR(Values<CameraMsg3040>()[0], 0.125f * 50.0f * kSubStep, 1e-5f);
    EXPECT_NEAR(Values<CameraMsg3052>()[0], 50.0f * kSubStep, 1e-5f);
    EXPECT_NEAR(Values<CameraMsg3090>()[0], 0.125f * turn * kSubStep, 1e-5f);
    // Pitch is the stick's y negated unless inverted.
    EXPECT_NEAR(Values<CameraMsg3047>()[0], -0.125f * turn * kSubStep, 1e-5f);
}

TEST_F(FreeCameraTest, ZoomStopsAtTheFieldOfViewLimitsAndResets)
{
    struct Case
    {
        const char* what;
        uint8_t key;
        float fieldOfView;
        std::vector<float> set;
    };
    // The keys change the field of view by 15 a second, so 7.5 in this step: 60 becomes 52.5, 168
    // would reach 175.5 and stops at 170, and 8 would reach 0.5 and stops at 5.
    const Case cases[] = {
        {"out past 170", CAMERA_ZOOM_OUT, 168.0f, {170.0f}},
        {"in past 5", CAMERA_ZOOM_IN, 8.0f, {5.0f}},
        {"in within", CAMERA_ZOOM_IN, 60.0f, {52.5f}},
        {"reset", CAMERA_ZOOM_RESET, 100.0f, {60.0f}},
    };
    for (const Case& c : cases)
    {
        settingsFloat[u"GAMEPAD_FREECAM_DAMPING"] = 0.0f;
        // Start must see 60, the value the reset case returns to; the camera's present value is
        // changed after it.
        fieldOfView = 60.0f;
        Start();
        fieldOfView = c.fieldOfView;
        Press(c.key);
        scheme->ProcessFreeCamera(0.5f);
        std::vector<float> set;
        for (const CameraMsg3061& message : Sent<CameraMsg3061>(camera))
        {
            set.push_back(message.fieldOfView);
        }
        ASSERT_EQ(set.size(), c.set.size()) << c.what;
        EXPECT_NEAR(set[0], c.set[0], 1e-3f) << c.what;
    }
}

TEST_F(FreeCameraTest, TheCameraBanksIntoTurnsAndLevelsWhenHardlyTurning)
{
    settingsFloat[u"GAMEPAD_FREECAM_DAMPING"] = 0.0f;
    settingsFloat[u"GAMEPAD_FREECAM_AUTO_ROLL"] = 0.5f;
    // A right vector with height 0.2 is a camera already rolled, which gives the levelling
    // something to pull on.
    CameraFacing(NiPoint3(0.0f, 0.0f, 1.0f), NiPoint3(1.0f, 0.2f, 0.0f));
    Start();
    // Turning at full speed: the roll is the bank alone.
    pad = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f};
    scheme->ProcessFreeCamera(kSubStep);
    const float turn = 90.0f * 3.1415927f / 180.0f;
    // The bank follows the change in turning speed, not time: from 0 to 1.5708 at factor 0.5 gives
    // -0.7854 in one step. When the turn stops, the same amount comes back with the opposite sign,
    // less the level pull of 0.2 / 60.
    EXPECT_NEAR(Values<CameraMsg3053>()[0], -turn * 0.5f, 1e-5f);
    // Still: the bank back, and the level pull of the right vector's height times dt.
    captured.clear();
    pad = {};
    scheme->ProcessFreeCamera(kSubStep);
    EXPECT_NEAR(Values<CameraMsg3053>()[0], turn * 0.5f - 0.2f * kSubStep, 1e-5f);
    // Quick stop zeroes the velocities first.
    captured.clear();
    pad = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    settingsFloat[u"GAMEPAD_FREECAM_DAMPING"] = 0.5f;
    // The setting changed after Start, so it has to be loaded again to count.
    scheme->LoadDataFromTemplate(true);
    // This step takes the velocity from 0 to 25. Without the quick stop the next one would reach
    // 37.5; zeroed first, it ends at 25 again.
    scheme->ProcessFreeCamera(kSubStep);
    Press(CAMERA_QUICK_STOP);
    captured.clear();
    scheme->ProcessFreeCamera(kSubStep);
    EXPECT_NEAR(scheme->GetFreeCameraVelocity().x, 25.0f, 1e-4f);
}

// The roll keys' signs, the level key standing in for auto-level, and the inverted pitch of the stick.
TEST_F(FreeCameraTest, RollKeysLevelKeyAndInvertedPitchTurnTheCameraTheirWay)
{
    const float turn = 90.0f * 3.1415927f / 180.0f;
    // key is an action number or -1 for none, a value uint8_t could not hold.
    struct Case
    {
        const char* what;
        bool autoLevel;
        bool invertPitch;
        int key;
        float rightStickY;
        float roll;
        float pitch;
    };
    const Case cases[] = {
        {"roll left", false, false, CAMERA_ROLL_LEFT, 0.0f, turn * kSubStep, 0.0f},
        {"roll right", false, false, CAMERA_ROLL_RIGHT, 0.0f, -turn * kSubStep, 0.0f},
        {"no level without auto-level", false, false, -1, 0.0f, 0.0f, 0.0f},
        {"the level key levels", false, false, CAMERA_ROLL_LEVEL, 0.0f, -0.2f * kSubStep, 0.0f},
        {"auto-level levels", true, false, -1, 0.0f, -0.2f * kSubStep, 0.0f},
        {"pitch as pushed", false, false, -1, 0.5f, 0.0f, -0.125f * turn * kSubStep},
        {"pitch inverted", false, true, -1, 0.5f, 0.0f, 0.125f * turn * kSubStep},
    };
    for (const Case& c : cases)
    {
        settingsFloat[u"GAMEPAD_FREECAM_DAMPING"] = 0.0f;
        // Written for each case, as the settings maps keep what an earlier case put there.
        settingsBool[u"GAMEPAD_FREECAM_AUTO_LEVEL"] = c.autoLevel;
        settingsBool[u"GAMEPAD_FREECAM_INVERT_PITCH"] = c.invertPitch;
        CameraFacing(NiPoint3(0.0f, 0.0f, 1.0f), NiPoint3(1.0f, 0.2f, 0.0f));
        Start();
        if (c.key >= 0)
        {
            Press(static_cast<uint8_t>(c.key));
        }
        // The stick's x stays 0, so no bank from turning mixes into the roll.
        pad = {0.0f, 0.0f, 0.0f, c.rightStickY, 0.0f, 0.0f};
        scheme->ProcessFreeCamera(kSubStep);
        const auto roll = Values<CameraMsg3053>();
        const auto pitch = Values<CameraMsg3047>();
        ASSERT_EQ(roll.size(), 1u) << c.what;
        ASSERT_EQ(pitch.size(), 1u) << c.what;
        EXPECT_NEAR(roll[0], c.roll, 1e-5f) << c.what;
        EXPECT_NEAR(pitch[0], c.pitch, 1e-5f) << c.what;
    }
}

TEST_F(FreeCameraTest, LockingCastsARayAlongTheViewAndLooksAtWhatItHits)
{
    Capture<CameraMsg3004>(camera);
    Capture<PhysicsRaycastMsg>(physics);
    camera.Answer<CameraGetTransformMsg>(
        [](CameraGetTransformMsg& asked)
        {
            asked.transform.m_Translate = NiPoint3(1.0f, 2.0f, 3.0f);
            return true;
        });
    // Held by reference in the script below, so the test can switch to a miss or another object
    // later.
    KYNOBJID hit = 77;
    physics.Answer<PhysicsRaycastMsg>(
        [&hit](PhysicsRaycastMsg& ray)
        {
            ray.hitObject = hit;
            return hit != 0;
        });
    Start();
    scheme->ToggleFreeCameraLockObject(false);
    EXPECT_EQ(scheme->GetFreeCameraLockedObject(), 77u);
    const auto rays = Sent<PhysicsRaycastMsg>(physics);
    ASSERT_EQ(rays.size(), 1u);
    EXPECT_EQ(rays[0].collisionInfo, 0x4000204u);
    EXPECT_EQ(rays[0].from, NiPoint3(1.0f, 2.0f, 3.0f));
    // The ray starts at the camera and runs 4000 units along its view, +z from the kit: 3 + 4000 =
    // 4003.
    EXPECT_EQ(rays[0].to, NiPoint3(1.0f, 2.0f, 4003.0f));
    const auto looks = Sent<CameraMsg3004>(camera);
    ASSERT_EQ(looks.size(), 1u);
    EXPECT_EQ(looks[0].cameraIndex, 4);
    EXPECT_EQ(looks[0].effectType, u"lookAt");
    EXPECT_EQ(looks[0].effectId, u"FREECAM_LOCK_OBJECT");
    EXPECT_FLOAT_EQ(looks[0].duration, -1.0f);
    EXPECT_FLOAT_EQ(looks[0].configData.GetFloat(u"leadIn"), 3.0f);
    // The hit object's id travels in the effect's data; the effect id is the same name that the
    // switch to the free camera clears with 3013.
    EXPECT_EQ(looks[0].configData.GetUInt64(u"objectID"), 77u);
    // A locked object keeps the camera re-synchronising its position.
    scheme->ProcessFreeCamera(0.0f);
    // Sent even at dt 0, when the pad takes no sub-step.
    EXPECT_EQ(camera.Count(CameraMsg3002::kID), 1u);

    // Locked: the toggle releases without a ray.
    log.Clear();
    // hit is still 77 here, so a ray would have locked again; the log shows none was cast.
    scheme->ToggleFreeCameraLockObject(false);
    EXPECT_EQ(scheme->GetFreeCameraLockedObject(), 0u);
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"6 send 3013"});

    // Through the mouse: cursor, camera ray, physics ray; a miss releases.
    hit = 0;
    log.Clear();
    scheme->ToggleFreeCameraLockObject(true);
    EXPECT_EQ(log.Lines(),
              (std::vector<std::string>{"2 send 6010", "6 send 3088", "4 send 9012", "6 send 3013"}));
    hit = 91;
    // After the miss nothing is locked, so this toggle casts again instead of releasing.
    scheme->ToggleFreeCameraLockObject(true);
    EXPECT_EQ(scheme->GetFreeCameraLockedObject(), 91u);
}
