/*
 * Checks the first-person scheme: using or casting on a click, leaving first person, zooming,
 * walking and turning, with scheme A as the contrast for zoom. The fixture plays the player's
 * interaction, the usable object and the camera, and its answers read the members interaction and
 * distance when asked, so a test steers the scheme by assigning to them. Make builds the scheme,
 * presses and mouse moves set its input, and Frame runs the update that turns them into messages
 * and mOutputs.
 */
#include "ControlSchemeTestKit.h"

#include "kyngame/KYNControlSchemeA.h"
#include "kyngame/KYNControlSchemeFPS.h"

#include "gamemessages/CastActiveSkill.h"
#include "gamemessages/ClientUse.h"
#include "gamemessages/GetPlayerInteraction.h"
#include "gamemessages/RequestUse.h"
#include "kyncamera/CameraGetTransformMsg.h"
#include "kyncamera/CameraInputDeltaMsg.h"
#include "kyncamera/CameraMsg3026.h"
#include "kyncamera/CameraMsg3038.h"
#include "kyncamera/CameraMsg3045.h"
#include "kyninput/InputMsg6010.h"

using namespace ControlAction;

class FirstPersonTest : public ControlSchemeTest
{
public:
    static constexpr KYNOBJID kTarget = 0x3000000003ULL;

    // The time of the last use request outlives a scheme and so a test as well; without the reset,
    // a request from an earlier test could throttle the first click here.
    FirstPersonTest()
    {
        KYNControlSchemeFPS::ResetLastUseTime();
        world[kTarget] = &target;
        player.Answer<GetPlayerInteraction>([this](GetPlayerInteraction& asked)
                                            { asked.interaction = interaction; });
        player.Answer<RequestUse>([this](RequestUse& asked) { uses.push_back(asked.object); });
        target.Answer<ClientUse>([this](ClientUse& asked) { users.push_back(asked.user); });
        camera.Answer<CameraGetTransformMsg>(
            [this](CameraGetTransformMsg& asked)
            {
                // The focal point height is set to 1 below, so a camera at 1 + distance is exactly
                // distance away from the head of a player at the origin.
                asked.transform.m_Translate = NiPoint3(0.0f, 1.0f + distance, 0.0f);
                return true;
            });
        camera.Answer<CameraMsg3026>(
            [](CameraMsg3026& asked)
            {
                asked.zoom = 10.0f;
                return true;
            });
        settingsFloat[u"CAMERA_FOCAL_PT_NEW"] = 1.0f;
        Capture<CameraInputDeltaMsg>(camera);
    }
    // The frame in between gives the scheme an update while the button is down. Its length is
    // zero, so a click uses up none of the time that the throttle measures.
    void Click()
    {
        Press(CAST_SKILL);
        Frame(0.0f);
        Release(CAST_SKILL);
    }
    void Wait(double seconds)
    {
        clock.AdvanceSeconds(seconds);
        timer.UpdateTime();
    }

    FakeControlledObject target{kTarget, GetKYNInterfaceTable()};
    KYNOBJID interaction = kTarget;
    float distance = 0.5f;
    std::vector<KYNOBJID> uses;
    std::vector<KYNOBJID> users;
};

// The second click comes 0.6 seconds after the first and is dropped; the third comes after 0.6 +
// 0.5 = 1.1 seconds and passes, so a dropped click does not restart the second. One accepted click
// reaches both the player as RequestUse and the target as ClientUse. A dropped one does not turn
// into a skill cast either.
TEST_F(FirstPersonTest, UseRequestsAreThrottledToOnePerSecondAcrossSchemes)
{
    Make<KYNControlSchemeFPS>();
    Click();
    Wait(0.6);
    Click();
    EXPECT_EQ(uses, std::vector<KYNOBJID>{kTarget});
    EXPECT_EQ(users, std::vector<KYNOBJID>{kPlayer});
    Wait(0.5);
    // A new first-person scheme shares the time of the last request.
    Make<KYNControlSchemeFPS>();
    Click();
    EXPECT_EQ(uses.size(), 2u);
    EXPECT_EQ(wrapped.back(), "314 to " + std::to_string(kTarget));
    EXPECT_EQ(player.Count(CastActiveSkill::kID), 0u);
}

// An interaction of 0 means there is no target. The one-second limit applies to use requests only,
// so three clicks 0.1 seconds apart give three casts.
TEST_F(FirstPersonTest, WithoutATargetEveryPressCastsTheActiveSkill)
{
    interaction = 0;
    Make<KYNControlSchemeFPS>();
    for (int i = 0; i < 3; ++i)
    {
        Click();
        Wait(0.1);
    }
    EXPECT_EQ(player.Count(CastActiveSkill::kID), 3u);
    EXPECT_TRUE(uses.empty());
    // A click of the unlock button uses too; once it counts as held it no longer does.
    Press(CAMERA_UNLOCK);
    Frame(0.1f);
    EXPECT_EQ(player.Count(CastActiveSkill::kID), 4u);
    Hold(CAMERA_UNLOCK);
    Frame(0.1f);
    EXPECT_EQ(player.Count(CastActiveSkill::kID), 4u);
}

// A camera 4.0 away still counts as first person, 4.2 does not, and a distance of 0 is no special
// case. Leaving sets up the scheme stored as previous, here 8.
TEST_F(FirstPersonTest, MovingAwayFromTheHeadReturnsToThePreviousScheme)
{
    const std::pair<float, bool> cases[] = {{4.0f, false}, {4.2f, true}, {0.0f, false}};
    services.previous = 8;
    for (const auto& [away, leaves] : cases)
    {
        distance = away;
        services.calls.clear();
        Make<KYNControlSchemeFPS>();
        Frame(0.1f);
        EXPECT_EQ(!services.calls.empty() && services.calls.back() == "setup 8 switch", leaves) << away;
    }
    distance = 0.5f;
    services.calls.clear();
    Make<KYNControlSchemeFPS>();
    Press(CAMERA_TOGGLE_ATTACH);
    Frame(0.1f);
    // The second frame shows that one press of the toggle switches to the free camera once, not
    // again on each update.
    Frame(0.1f);
    EXPECT_EQ(services.calls, std::vector<std::string>{"free camera"});
}

// The keys give the default keyboard zoom of 5000 times the 0.1 second frame, which is 500, with
// opposite signs in the two schemes. One wheel step gives -2 in both. A key of 0 in the table
// means that none is pressed.
TEST_F(FirstPersonTest, ZoomKeysHaveTheOppositeSenseOfSchemeAsAndTheWheelTheSame)
{
    struct Case
    {
        bool firstPerson;
        uint8_t key;
        float wheel;
        float zoom;
    };
    const Case cases[] = {
        {true, CAMERA_ZOOM_IN, 0.0f, 500.0f},
        {false, CAMERA_ZOOM_IN, 0.0f, -500.0f},
        {true, CAMERA_ZOOM_OUT, 0.0f, -500.0f},
        {false, CAMERA_ZOOM_OUT, 0.0f, 500.0f},
        {true, 0, 1.0f, -2.0f},
        {false, 0, 1.0f, -2.0f},
    };
    for (const Case& c : cases)
    {
        captured.clear();
        if (c.firstPerson)
        {
            Make<KYNControlSchemeFPS>();
        }
        else
        {
            distance = 5.0f;
            Make<KYNControlSchemeA>();
        }
        if (c.key != 0)
        {
            Press(c.key);
        }
        MouseMoves(0.0f, 0.0f, c.wheel);
        Frame(0.1f);
        const auto deltas = Sent<CameraInputDeltaMsg>(camera);
        ASSERT_EQ(deltas.size(), 1u) << c.firstPerson << " " << int(c.key);
        EXPECT_FLOAT_EQ(deltas[0].zoomInput, c.zoom) << c.firstPerson << " " << int(c.key);
        // Scheme A's cases move the camera 5 away, far enough to make a following first-person
        // scheme leave, so the near distance is restored.
        distance = 0.5f;
    }
}

TEST_F(FirstPersonTest, KeysWalkAndStrafeAtTheTablesSpeeds)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> keys;
        float forward;
        float strafe;
    };
    // Moving on both axes scales the table's speed by one over the square root of two: 0.7071 *
    // 0.7071 is about 0.5 on each axis when running. Left is positive and right negative, and
    // opposite keys cancel out to 0.
    const float diagonal = 0.7071f * 0.70710677f;
    const Case cases[] = {
        {"forward and strafe left running", {FORWARD_DIR, STRAFE_LEFT}, diagonal, diagonal},
        {"back and strafe right walking",
         {BACKWARD_DIR, STRAFE_RIGHT, WALK_MODIFIER},
         -0.4166f * 0.70710677f,
         -0.4166f * 0.70710677f},
        {"forward", {FORWARD_DIR}, 1.0f, 0.0f},
        {"forward and back", {FORWARD_DIR, BACKWARD_DIR}, 0.0f, 0.0f},
        {"strafe right", {STRAFE_RIGHT}, 0.0f, -0.75f},
        {"back walking", {BACKWARD_DIR, WALK_MODIFIER}, -0.25f, 0.0f},
    };
    for (const Case& c : cases)
    {
        Make<KYNControlSchemeFPS>();
        for (uint8_t key : c.keys)
        {
            Press(key);
        }
        Frame(0.1f);
        EXPECT_NEAR(scheme->mOutputs.forwardVelocity, c.forward, 1e-6f) << c.what;
        EXPECT_NEAR(scheme->mOutputs.strafeVelocity, c.strafe, 1e-6f) << c.what;
    }
}

TEST_F(FirstPersonTest, AHeldUnlockTurnsTheAvatarWithTheMouseAndKeepsTheCursor)
{
    settingsFloat[u"MOUSESCALAR"] = 0.2f;
    Make<KYNControlSchemeFPS>();
    Press(CAMERA_UNLOCK);
    // Press alone still counts as a click; Hold makes the button count as held, which is what
    // hides the cursor and lets the mouse turn the avatar.
    Hold(CAMERA_UNLOCK);
    MouseMoves(5.0f, 2.0f);
    Frame(0.1f);
    // Five units to the right times the scalar of 0.2 give -1: turning right is negative, and the
    // 0.1 second frame length does not enter.
    EXPECT_FLOAT_EQ(scheme->mOutputs.yawDelta, -1.0f);
    EXPECT_FALSE(services.cursorVisible);
    EXPECT_EQ(input.Count(InputMsg6010::kID), 1u);
    // The mouse's pitch goes to the camera; the yaw is the avatar's.
    const auto deltas = Sent<CameraInputDeltaMsg>(camera);
    ASSERT_EQ(deltas.size(), 1u);
    EXPECT_FLOAT_EQ(deltas[0].yawInput, 0.0f);
    EXPECT_FLOAT_EQ(deltas[0].pitchInput, 2.0f * 0.85f);
    Release(CAMERA_UNLOCK);
    MouseMoves(0.0f, 0.0f);
    Frame(0.1f);
    EXPECT_TRUE(services.cursorVisible);
    // Rotate keys turn by the base speed.
    Press(ROTATE_RIGHT);
    Frame(0.1f);
    EXPECT_FLOAT_EQ(scheme->mOutputs.yawDeltaAbs, -0.1f);
}

// A camera that follows the player takes the mouse's pitch only while an unlock key is held, whatever the
// horizontal lock the last step left; a camera without the switches takes it always.
TEST_F(FirstPersonTest, TheMousePitchesAFollowingCameraOnlyWhileUnlocked)
{
    for (bool follows : {true, false})
    {
        camera.Answer<CameraMsg3038>(
            [follows](CameraMsg3038& asked)
            {
                asked.horizontalLock = false;
                asked.positionLockToPlayer = follows;
                // Returning false leaves the message unanswered, which stands for the camera
                // without the switches; the scheme then sends the pitch although no unlock key is
                // held.
                return follows;
            });
        captured.clear();
        Make<KYNControlSchemeFPS>();
        MouseMoves(0.0f, 2.0f);
        Frame(0.1f);
        EXPECT_EQ(Sent<CameraInputDeltaMsg>(camera).size(), follows ? 0u : 1u) << follows;
    }
}
