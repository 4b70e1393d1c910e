/*
 * Runs the gamepad and taming schemes through whole frames against the kit's fakes and checks what
 * comes out: movement outputs, camera messages and requests to the user-control component. The
 * fixture scripts the zoom and forward queries and captures two camera messages before a test
 * makes its scheme. A test then writes stick, key or mouse state straight into the poll handler,
 * calls Frame, and reads the results. Frame polls no device, so the state set before it is what
 * the scheme sees.
 */
#include "ControlSchemeTestKit.h"

#include "kyngame/KYNControlSchemeGamepad.h"
#include "kyngame/KYNControlSchemeTaming.h"

#include "gamemessages/GetPlayerForward.h"
#include "kyncamera/CameraInputDeltaMsg.h"
#include "kyncamera/CameraMsg3026.h"
#include "kyncamera/CameraMsg3064.h"

#include <cmath>

using namespace ControlAction;

class GamepadSchemeTest : public ControlSchemeTest
{
public:
    GamepadSchemeTest()
    {
        camera.Answer<CameraMsg3026>(
            [](CameraMsg3026& asked)
            {
                asked.zoom = 10.0f;
                return true;
            });
        // The avatar faces +z like the kit's camera, so the expected yaw comes from the stick's
        // direction alone.
        player.Answer<GetPlayerForward>([](GetPlayerForward& asked)
                                        { asked.fwd = NiPoint3(0.0f, 0.0f, 1.0f); });
        Capture<CameraInputDeltaMsg>(camera);
        Capture<CameraMsg3064>(camera);
    }
    // The state PollDevices leaves in the poll handler.
    void Pad(float leftX, float leftY, float rightX = 0.0f, float rightY = 0.0f, float leftTrigger = 0.0f,
             float rightTrigger = 0.0f, bool connected = true)
    {
        GamePadMoveHandler& pad = scheme->GetPollHandler().m_gamepad;
        // The braces follow the handler's member order, which pairs the x axes and then the y
        // axes, unlike this method's parameters.
        pad = {leftX, rightX, leftY, rightY, leftTrigger, rightTrigger, connected};
    }
};

TEST_F(GamepadSchemeTest, TheLeftStickMovesAtItsDeflectionTowardItsDirection)
{
    struct Case
    {
        float x;
        float y;
        bool moving;
        float forward;
        float yaw;
    };
    const float quarter = 3.1415927f / 4.0f;
    // Speed is the stick's length, not capped at 1: (1, 1) gives 1.414 at 45 degrees. A deflection
    // of 0.00001 counts as rest.
    const Case cases[] = {
        {1.0f, 1.0f, true, std::sqrt(2.0f), quarter},
        {0.0f, 0.5f, true, 0.5f, 0.0f},
        {-1.0f, 0.0f, true, 1.0f, -2.0f * quarter},
        {0.00001f, 0.0f, false, 0.0f, 0.0f},
        {0.0f, 0.0f, false, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        captured.clear();
        Make<KYNControlSchemeGamepad>();
        Pad(c.x, c.y);
        Frame(0.1f);
        const auto& pad = static_cast<KYNControlSchemeGamepad&>(*scheme);
        EXPECT_EQ(pad.IsMoving(), c.moving) << c.x << " " << c.y;
        EXPECT_NEAR(scheme->mOutputs.forwardVelocity, c.forward, 1e-5f) << c.x << " " << c.y;
        EXPECT_NEAR(std::fabs(scheme->mOutputs.yawDelta), std::fabs(c.yaw), 1e-5f) << c.x << " " << c.y;
        // The camera glides behind a moving avatar only.
        const auto glide = Sent<CameraMsg3064>(camera);
        // One glide message goes out per frame, moving or not; the assert also guards the index
        // below.
        ASSERT_EQ(glide.size(), 1u);
        EXPECT_EQ(glide[0].value, c.moving) << c.x << " " << c.y;
    }
}

TEST_F(GamepadSchemeTest, OneInteractionPerPressAndOneRelease)
{
    Make<KYNControlSchemeGamepad>();
    Pad(0.0f, 0.0f);
    Press(INTERACT);
    // The key stays down for three frames, yet one request may result.
    for (int i = 0; i < 3; ++i)
    {
        Frame(0.1f);
    }
    Release(INTERACT);
    Frame(0.1f);
    Frame(0.1f);
    EXPECT_EQ(services.calls, (std::vector<std::string>{"interact 0 0", "interact released 0 0"}));
    services.calls.clear();
    Press(CAST_SKILL);
    Frame(0.1f);
    Frame(0.1f);
    EXPECT_EQ(services.calls, std::vector<std::string>{"cast 0"});
}

TEST_F(GamepadSchemeTest, TheRightStickAndTriggersTurnAndZoomPerFrame)
{
    rows[0][u"ControlSchemes"][u"gamepad_trigger_sensitivity"].SetFloat(2.0f);
    rows[0][u"ControlSchemes"][u"gamepad_yaw_rot_sensitivity"].SetFloat(0.08f);
    rows[0][u"ControlSchemes"][u"gamepad_pitch_rot_sensitivity"].SetFloat(0.05f);
    Make<KYNControlSchemeGamepad>();
    for (int frame = 0; frame < 2; ++frame)
    {
        // Per frame, whatever the frame time.
        Pad(0.0f, 0.0f, 0.5f, 1.0f, 0.0f, 1.0f);
        Frame(frame == 0 ? 0.1f : 0.5f);
    }
    const auto deltas = Sent<CameraInputDeltaMsg>(camera);
    ASSERT_EQ(deltas.size(), 2u);
    for (const CameraInputDeltaMsg& delta : deltas)
    {
        EXPECT_FLOAT_EQ(delta.zoomInput, -2.0f);
        // The right stick is linear, 0.5 * 0.08 = 0.04, where the triggers are cubed.
        EXPECT_FLOAT_EQ(delta.yawInput, -0.5f * 0.08f);
        EXPECT_FLOAT_EQ(delta.pitchInput, 0.05f);
    }
    // Half a trigger is cubed.
    captured.clear();
    Pad(0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f);
    Frame(0.1f);
    EXPECT_FLOAT_EQ(Sent<CameraInputDeltaMsg>(camera)[0].zoomInput, 0.125f * 2.0f);
}

TEST_F(GamepadSchemeTest, WithoutAPadTheCursorShowsAndNothingMoves)
{
    Make<KYNControlSchemeGamepad>();
    // Full deflection everywhere, so that only the connected flag can hold the scheme back.
    Pad(1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, false);
    Frame(0.1f);
    EXPECT_TRUE(services.cursorVisible);
    EXPECT_FLOAT_EQ(scheme->mOutputs.forwardVelocity, 0.0f);
    EXPECT_TRUE(Sent<CameraInputDeltaMsg>(camera).empty());
    // With a pad the cursor follows the player's toggle.
    Pad(0.0f, 0.0f);
    Frame(0.1f);
    EXPECT_FALSE(services.cursorVisible);
    scheme->ToggleCursor();
    Frame(0.1f);
    // Frame cleared the flag first, so this true was set again from the remembered toggle.
    EXPECT_TRUE(services.cursorVisible);
}

TEST_F(ControlSchemeTest, TamingHoldsTheAvatarAndCameraStillWithTheCursorShown)
{
    Make<KYNControlSchemeTaming>();
    Press(FORWARD_DIR);
    Press(CAMERA_UNLOCK_VERT);
    Hold(CAMERA_UNLOCK_VERT);
    Press(CAMERA_ZOOM_IN);
    MouseMoves(20.0f, 10.0f, 1.0f);
    Frame(0.1f);
    EXPECT_FLOAT_EQ(scheme->mOutputs.forwardVelocity, 0.0f);
    EXPECT_FLOAT_EQ(scheme->mOutputs.strafeVelocity, 0.0f);
    EXPECT_FLOAT_EQ(scheme->mOutputs.yawDelta, 0.0f);
    EXPECT_TRUE(services.cursorVisible);
    // The unlock is still reported although it moves no camera.
    EXPECT_TRUE(static_cast<KYNControlSchemeTaming&>(*scheme).IsAnyCameraUnlock());
    EXPECT_EQ(camera.Count(CameraInputDeltaMsg::kID), 0u);
    // Make emptied the log, so this covers the whole frame: no neighbour was sent anything.
    EXPECT_TRUE(log.entries.empty());
    // Released skill-bar keys still reach the component.
    scheme->VirtualActionReleased(SKILL4, false);
    EXPECT_EQ(services.selections, std::vector<uint8_t>{SKILL4});
}
