// The editor camera's controller: its settings, its start view, the per-mode handling of the mouse, the keys,
// the field of view and the eagle eye.
#include "EditorTestSupport.h"

#include "kyncamera/CameraGetTransformMsg.h"
#include "kyncamera/CameraMsg3008.h"
#include "kyncamera/CameraMsg3009.h"
#include "kyncamera/CameraMsg3025.h"
#include "kyncamera/CameraMsg3030.h"
#include "kyncamera/CameraMsg3040.h"
#include "kyncamera/CameraMsg3041.h"
#include "kyncamera/CameraMsg3047.h"
#include "kyncamera/CameraMsg3052.h"
#include "kyncamera/CameraMsg3053.h"
#include "kyncamera/CameraMsg3056.h"
#include "kyncamera/CameraMsg3061.h"
#include "kyncamera/CameraMsg3066.h"
#include "kyncamera/CameraMsg3069.h"
#include "kyncamera/CameraMsg3081.h"
#include "kyncamera/CameraMsg3087.h"
#include "kyncamera/CameraMsg3088.h"
#include "kyncamera/CameraMsg3090.h"
#include "kyninput/InputMsg6009.h"
#include "kyninput/InputMsg6010.h"
#include "kynlevel/IsMouseOverUIQMMsg.h"
#include "kynphysics/PhysicsRaycastMsg.h"
#include "kynui/UISetCameraModeDisplayMsg.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace
{
// "%g" drops trailing zeros, so 100.0f reads "100" and the expected strings can stay short.
std::string Text(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

// The cast is unchecked: Move must be the type whose kID matched. It suits messages with a field
// named value, which is why 3061 is handled apart.
template <typename Move> std::string Amount(const BaseMessage& message)
{
    return Text(static_cast<const Move&>(message).value);
}

// Camera moves as "3087 2.5"; everything else by id only.
std::string CameraFields(const BaseMessage& message)
{
    switch (message.msgID)
    {
    case CameraMsg3008::kID:
        return Amount<CameraMsg3008>(message);
    case CameraMsg3009::kID:
        return Amount<CameraMsg3009>(message);
    case CameraMsg3040::kID:
        return Amount<CameraMsg3040>(message);
    case CameraMsg3041::kID:
        return Amount<CameraMsg3041>(message);
    case CameraMsg3047::kID:
        return Amount<CameraMsg3047>(message);
    case CameraMsg3052::kID:
        return Amount<CameraMsg3052>(message);
    case CameraMsg3053::kID:
        return Amount<CameraMsg3053>(message);
    case CameraMsg3081::kID:
        return Amount<CameraMsg3081>(message);
    case CameraMsg3087::kID:
        return Amount<CameraMsg3087>(message);
    case CameraMsg3090::kID:
        return Amount<CameraMsg3090>(message);
    case CameraMsg3061::kID:
        return Text(static_cast<const CameraMsg3061&>(message).fieldOfView);
    default:
        return "";
    }
}

// The handlers capture this and read dx, dy, wheel and overUI at the time of each poll, so a test
// can change them between frames without registering again. The default move uses two different
// numbers, 3 and 5, so that swapped axes show up in the expected text.
class EditorCameraTest : public ::testing::Test
{
protected:
    EditorCameraTest()
    {
        world.describe = CameraFields;
        world.input.Answer<InputMsg6009>(
            [this](InputMsg6009& poll)
            {
                poll.dx = dx;
                poll.dy = dy;
                poll.wheel = wheel;
                return true;
            });
        world.level.Answer<IsMouseOverUIQMMsg>(
            [this](IsMouseOverUIQMMsg& ask)
            {
                ask.mouseOverUI = overUI;
                return true;
            });
    }
    // The camera sends of one frame, moves with their amounts.
    std::vector<std::string> Frame(QMCamera& camera, float frameSeconds = 0.5f)
    {
        // Drops what construction and earlier frames left, so the result holds this one frame.
        world.journal.clear();
        camera.Run(frameSeconds);
        std::vector<std::string> moves;
        // The prefix is 7 characters long: "send 6 3081 3" becomes "3081 3". Lines with another
        // start are left out.
        for (const std::string& line : world.journal)
            if (line.rfind("send 6 ", 0) == 0)
                moves.push_back(line.substr(7));
        return moves;
    }

    EditorWorld world;
    int32_t dx = 3;
    int32_t dy = 5;
    int32_t wheel = 0;
    bool overUI = false;
};

TEST_F(EditorCameraTest, SettingsOutOfRangeAreIgnoredAndSpeedsNeverBelowATenth)
{
    // Modes run from 0 to 3, so 4 and -1 fall back to 0. Speeds of 0.05 and -3 rise to 0.1. NaN
    // must end at 0.1 too; a plain test for "below 0.1" would let it through, since comparisons
    // with NaN are false.
    const struct
    {
        int32_t mode;
        float speed;
        int32_t expectedMode;
        float expectedSpeed;
    } cases[] = {{4, 0.05f, 0, 0.1f},
                 {-1, -3.0f, 0, 0.1f},
                 {3, 2.0f, 3, 2.0f},
                 {1, 0.1f, 1, 0.1f},
                 {2, std::numeric_limits<float>::quiet_NaN(), 2, 0.1f}};
    for (const auto& c : cases)
    {
        // Stored before the camera is built, because the getters are checked right after
        // construction with no Startup between.
        world.settings.SetInt32(u"QM_DEFAULT_CAMERA", c.mode);
        for (const char16_t* key :
             {u"QM_CAMERA_MOVE_SPEED", u"QM_CAMERA_ROTATE_SPEED", u"QM_CAMERA_ZOOM_SPEED"})
            world.settings.SetFloat(key, c.speed);
        QMCamera camera;
        EXPECT_EQ(camera.GetMode(), c.expectedMode) << c.mode;
        EXPECT_FLOAT_EQ(camera.GetMoveSpeed(), c.expectedSpeed);
        EXPECT_FLOAT_EQ(camera.GetRotateSpeed(), c.expectedSpeed);
        EXPECT_FLOAT_EQ(camera.GetZoomSpeed(), c.expectedSpeed);
    }
}

TEST_F(EditorCameraTest, StartupLooksTheWayTheGameCameraLookedWithoutRoll)
{
    world.camera.Answer<CameraGetTransformMsg>(
        [](CameraGetTransformMsg& transform)
        {
            EXPECT_EQ(transform.cameraIndex, -1);
            transform.transform.m_Translate = NiPoint3(10.0f, 20.0f, 30.0f);
            // The first column is the view direction: +x.
            transform.transform.m_Rotate = NiMatrix3::IDENTITY;
            return true;
        });
    world.camera.Answer<CameraMsg3030>(
        [](CameraMsg3030& fov)
        {
            fov.fieldOfView = 60.0f;
            return true;
        });
    // Declared before the handler, which fills it by reference when Startup sends the view.
    CameraMsg3056 view;
    world.camera.Answer<CameraMsg3056>(
        [&](CameraMsg3056& set)
        {
            view = set;
            return true;
        });
    QMCamera camera;
    camera.Startup();
    EXPECT_EQ(view.cameraIndex, 6);
    EXPECT_EQ(view.position, NiPoint3(10.0f, 20.0f, 30.0f));
    EXPECT_EQ(view.forward, NiPoint3(1.0f, 0.0f, 0.0f));
    // Without roll the right axis has no y part. Up is then forward cross right: +x cross +z gives
    // -y.
    EXPECT_EQ(view.right, NiPoint3(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(view.up, NiPoint3(0.0f, -1.0f, 0.0f));
    // The stored field of view is the one the 3030 query answered with.
    EXPECT_FLOAT_EQ(camera.GetStoredFOV(), 60.0f);
}

// Per mode: the buttons and modifiers held, and the camera messages of one frame for a move of (3, 5).
TEST_F(EditorCameraTest, EachModeTurnsTheMouseIntoItsMessages)
{
    // The moves come from dx 3 and dy 5. Shift multiplies by four: -5 becomes -20 in mode 0, and
    // (3, 5) becomes (12, 20) in mode 2. The row with wheel 60 and Alt ends at the bare query
    // "3030", because no handler answers it and so no new field of view follows. In mode 1 the
    // wheel value 9 sends nothing.
    const struct
    {
        int32_t mode;
        std::vector<uint8_t> buttons;
        bool ctrl, alt, shift;
        int32_t wheel;
        std::vector<std::string> sends;
    } cases[] = {
        {0, {}, false, false, false, 2, {"3087 2"}},
        {0, {224}, false, false, false, 0, {"3081 3", "3040 -5"}},
        {0, {225}, false, true, false, 0, {"3090 3", "3047 5"}},
        {0, {224}, true, false, true, 0, {"3052 -20"}},
        {2, {}, false, true, false, 60, {"3030"}},
        {2, {224, 225}, false, false, false, 0, {"3081 3", "3040 -5"}},
        {2, {225}, false, true, false, 0, {"3053 -3"}},
        {2, {225}, false, false, true, 0, {"3090 12", "3047 20"}},
        {1, {224}, false, false, false, 9, {"3090 3", "3047 5"}},
        {3, {224}, false, false, false, 0, {"3008 3", "3009 -5"}},
        {3, {225}, false, false, false, 0, {"3081 3", "3041 -5"}},
        {3, {225}, true, false, false, 0, {"3052 -5"}},
    };
    for (const auto& c : cases)
    {
        world.settings.SetInt32(u"QM_DEFAULT_CAMERA", c.mode);
        // A new camera per row takes up the row's mode and starts without the buttons held in the
        // row before.
        QMCamera camera;
        for (uint8_t button : c.buttons)
            camera.ButtonHeld(button, false);
        QMModifierKeys::ctrl = c.ctrl;
        QMModifierKeys::alt = c.alt;
        QMModifierKeys::shift = c.shift;
        wheel = c.wheel;
        // The pointer difference is the row's index in the table, which tells failing rows of the
        // same mode apart.
        EXPECT_THAT(Frame(camera), ElementsAreArray(c.sends)) << "mode " << c.mode << " case " << &c - cases;
        // The modifier keys are static and would carry over into the next row and the next test.
        // EXPECT does not leave the test, so this runs after a mismatch as well.
        QMModifierKeys::Clear();
    }
}

TEST_F(EditorCameraTest, OverThePanelsTheMouseMovesNothingButTheOrbitsRise)
{
    overUI = true;
    // Nonzero, so that a wheel move leaking through from over the panels would be noticed.
    wheel = 5;
    for (int32_t mode : {0, 1, 2, 3})
    {
        world.settings.SetInt32(u"QM_DEFAULT_CAMERA", mode);
        QMCamera camera;
        camera.ButtonHeld(224, false);
        EXPECT_TRUE(Frame(camera).empty()) << mode;
        QMModifierKeys::ctrl = true;
        // With Ctrl held, mode 3 still sends one message over the panels and the other modes send
        // none. The count alone is checked, not which message it is.
        EXPECT_EQ(Frame(camera).size(), mode == 3 ? 1u : 0u) << mode;
        QMModifierKeys::Clear();
    }
}

TEST_F(EditorCameraTest, TheFpsArrowsMoveByTimeAndTheRightArrowWins)
{
    world.settings.SetInt32(u"QM_DEFAULT_CAMERA", 1);
    QMCamera camera;
    // 203 and 205 are held together and 205 wins, so 3081 is positive. Half a second gives 100, a
    // rate of 200 per second. The mouse polls still report (3, 5), but with no button held they
    // add nothing.
    for (uint8_t key : {203, 205, 200, 201})
        camera.KeyPressed(key);
    EXPECT_THAT(Frame(camera, 0.5f), ElementsAre("3081 100", "3087 100", "3052 100"));
    // 203 was never released, so letting go of 205 turns 3081 negative. 208 and 209 replace 200
    // and 201 and flip the other two signs, and Shift makes 100 into 400.
    camera.KeyReleased(205);
    camera.KeyReleased(200);
    camera.KeyReleased(201);
    camera.KeyPressed(208);
    camera.KeyPressed(209);
    QMModifierKeys::shift = true;
    EXPECT_THAT(Frame(camera, 0.5f), ElementsAre("3081 -400", "3087 -400", "3052 -400"));
    QMModifierKeys::Clear();
    // 203, 208 and 209 are still down here, so the empty frame shows that this call drops held
    // keys without their release.
    camera.ClearInputState();
    EXPECT_TRUE(Frame(camera).empty());
}

TEST_F(EditorCameraTest, TheFieldOfViewStaysWithinFiveAndOneHundredSeventy)
{
    // The handler captures it by reference and so answers with the value of the row being tested.
    float current = 0.0f;
    world.camera.Answer<CameraMsg3030>(
        [&](CameraMsg3030& fov)
        {
            fov.fieldOfView = current;
            return true;
        });
    QMCamera camera;
    // 170 + 3 is held at 170, 6 - 4 = 2 is raised to 5, and 45 + 10 = 55 lies inside the range and
    // is passed on as it is.
    const struct
    {
        float current, amount, set;
    } cases[] = {{170.0f, 3.0f, 170.0f}, {6.0f, -4.0f, 5.0f}, {45.0f, 10.0f, 55.0f}};
    for (const auto& c : cases)
    {
        current = c.current;
        world.journal.clear();
        camera.CameraAdjustFOV(c.amount);
        // Looks at the last line, since the query for the current value comes before the change.
        EXPECT_EQ(world.journal.back(), "send 6 3061 " + Text(c.set));
    }
    // Without an answer there is no value to add to, so the query must be the sole line and no
    // 3061 may follow.
    world.camera.answers.erase(CameraMsg3030::kID);
    world.journal.clear();
    camera.CameraAdjustFOV(1.0f);
    EXPECT_THAT(world.journal, ElementsAre("send 6 3030")) << "unanswered: no change";
}

TEST_F(EditorCameraTest, F12StepsThroughTheModesAndShowsTheText)
{
    // Starting from the last mode makes the first press wrap from 3 to 0, and four presses then
    // show all four texts.
    world.settings.SetInt32(u"QM_DEFAULT_CAMERA", 3);
    QMCamera camera;
    std::vector<std::u16string> shown;
    world.ui.Answer<UISetCameraModeDisplayMsg>(
        [&](UISetCameraModeDisplayMsg& display)
        {
            shown.push_back(display.mode);
            return true;
        });
    for (int i = 0; i < 4; ++i)
        camera.KeyPressed(88);
    EXPECT_THAT(shown, ElementsAre(u"Artist Camera (F12)", u"FPS Camera (F12)", u"LD Camera (F12)",
                                   u"Mudbox Camera (F12)"));
}

TEST_F(EditorCameraTest, TheOrbitClickSetsTheLookAtPointWhereTheRayHits)
{
    world.settings.SetInt32(u"QM_DEFAULT_CAMERA", 3);
    QMCamera camera;
    std::vector<CameraMsg3069> lookAts;
    world.camera.Answer<CameraMsg3069>(
        [&](CameraMsg3069& lookAt)
        {
            lookAts.push_back(lookAt);
            return true;
        });
    // Nobody answers the pick: the origin stays.
    camera.ButtonPressed(224, false);
    // This click has to come before the handlers below are registered, as it tests the unanswered
    // case.
    EXPECT_TRUE(lookAts.empty());
    // Returning true with the message untouched is enough, because the ray handler below gives a
    // fixed hit whatever ray it receives.
    world.input.Answer<InputMsg6010>([](InputMsg6010&) { return true; });
    world.camera.Answer<CameraMsg3088>([](CameraMsg3088&) { return true; });
    // Filled inside the handler and compared after the click, to check which collision mask the
    // pick used.
    uint32_t mask = 0;
    world.physics.Answer<PhysicsRaycastMsg>(
        [&](PhysicsRaycastMsg& ray)
        {
            mask = ray.collisionInfo;
            ray.hitPoint = NiPoint3(5.0f, 6.0f, 7.0f);
            return true;
        });
    camera.ButtonPressed(223, false);
    EXPECT_TRUE(lookAts.empty()) << "only the right button";
    overUI = true;
    camera.ButtonPressed(224, false);
    EXPECT_TRUE(lookAts.empty()) << "not over the panels";
    overUI = false;
    // Leaves just this click's messages in the journal, which is printed if the next line fails.
    world.journal.clear();
    camera.ButtonPressed(224, false);
    // ASSERT and not EXPECT, because the lines below read lookAts[0].
    ASSERT_EQ(lookAts.size(), 1u) << ::testing::PrintToString(world.journal);
    EXPECT_EQ(mask, 0x4000400u);
    EXPECT_EQ(lookAts[0].cameraIndex, 6);
    EXPECT_EQ(lookAts[0].point, NiPoint3(5.0f, 6.0f, 7.0f));
    EXPECT_FALSE(lookAts[0].keepPosition);
    EXPECT_FALSE(lookAts[0].flag2);
}

TEST_F(EditorCameraTest, MovesTakeTheMoveSpeedAndTurnsTheRotateSpeed)
{
    // The two speeds differ from each other and from 1, so a mix-up would show. Without Alt the
    // move speed applies: 3 × 2 = 6 and -5 × 2 = -10. With Alt the rotate speed does: 3 × 3 = 9
    // and 5 × 3 = 15.
    world.settings.SetFloat(u"QM_CAMERA_MOVE_SPEED", 2.0f);
    world.settings.SetFloat(u"QM_CAMERA_ROTATE_SPEED", 3.0f);
    QMCamera camera;
    camera.ButtonHeld(224, false);
    EXPECT_THAT(Frame(camera), ElementsAre("3081 6", "3040 -10"));
    QMModifierKeys::alt = true;
    EXPECT_THAT(Frame(camera), ElementsAre("3090 9", "3047 15"));
    QMModifierKeys::Clear();
    // The button was held over both frames, and its release alone stops the sends.
    camera.ButtonReleased(224, false);
    EXPECT_TRUE(Frame(camera).empty());
}

TEST_F(EditorCameraTest, ANewZoneIsSeenFromAboveTheOrigin)
{
    QMCamera camera;
    CameraMsg3056 view;
    world.camera.Answer<CameraMsg3056>(
        [&](CameraMsg3056& set)
        {
            view = set;
            return true;
        });
    NiPoint3 lookAt;
    world.camera.Answer<CameraMsg3066>(
        [&](CameraMsg3066& look)
        {
            lookAt = look.point;
            return true;
        });
    camera.SetupCameraForNewZone();
    EXPECT_EQ(view.position, NiPoint3(0.0f, 250.0f, -300.0f));
    // Level, although the look-at point lies 50 units below the camera and 300 ahead: that point
    // goes out in a message of its own, checked next.
    EXPECT_EQ(view.forward, NiPoint3(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(lookAt, NiPoint3(0.0f, 200.0f, 0.0f));
}

TEST_F(EditorCameraTest, EagleEyeRisesAndF9AgainRestoresTheViewExactly)
{
    // Not const, unlike the axes: the handler captures it by reference, and the last part of the
    // test moves the camera to height 0 through it.
    NiPoint3 position(4.0f, 50.0f, -2.0f);
    const NiPoint3 forward(0.0f, -0.6f, 0.8f), right(1.0f, 0.0f, 0.0f), up(0.0f, 0.8f, 0.6f);
    world.camera.Answer<CameraGetTransformMsg>(
        [&](CameraGetTransformMsg& transform)
        {
            transform.transform.m_Translate = position;
            return true;
        });
    world.camera.Answer<CameraMsg3025>(
        [&](CameraMsg3025& axes)
        {
            axes.forward = forward;
            axes.right = right;
            axes.up = up;
            return true;
        });
    std::vector<CameraMsg3056> views;
    world.camera.Answer<CameraMsg3056>(
        [&](CameraMsg3056& view)
        {
            views.push_back(view);
            return true;
        });
    QMCamera camera;
    // The first press rises and the second returns, each sending one view.
    camera.KeyPressed(67);
    camera.KeyPressed(67);
    ASSERT_EQ(views.size(), 2u);
    // The camera rises by 150, from 50 to 200, while x and z stay.
    EXPECT_EQ(views[0].position, NiPoint3(4.0f, 200.0f, -2.0f));
    // Up grows by the ratio of new to old height: 0.8 × 200 / 50 = 3.2.
    EXPECT_FLOAT_EQ(views[0].up.y, 0.8f * 200.0f / 50.0f);
    // Compared for equality and not with a tolerance, so position and axes have to come back
    // unchanged.
    EXPECT_EQ(views[1].position, position);
    EXPECT_EQ(views[1].forward, forward);
    EXPECT_EQ(views[1].right, right);
    EXPECT_EQ(views[1].up, up);
    EXPECT_FALSE(camera.IsEagleEye());
    // At height 0 the up vector is not scaled: no infinity reaches the camera.
    position = NiPoint3(1.0f, 0.0f, 1.0f);
    // The second press ended the eagle eye, so this third one rises again, from 0 to 150.
    camera.KeyPressed(67);
    ASSERT_EQ(views.size(), 3u);
    EXPECT_EQ(views[2].up, up);
    EXPECT_EQ(views[2].position, NiPoint3(1.0f, 150.0f, 1.0f));
}
} // namespace
