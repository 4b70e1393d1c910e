#include "CameraWorldTest.h"

#include "kyncamera/CameraInputDeltaMsg.h"
#include "kyncamera/CameraMsg3046.h"
#include "kyncamera/CameraMsg3058.h"
#include "kyncamera/CameraMsg3078.h"
#include "kyncamera/CameraMsg3080.h"
#include "kyncamera/KYNCameraGameD.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace
{
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kFrame = 1.0f / 60.0f;

// The main game camera in the fake world; without a zoom row its zoom runs 1 to 50 from 20.
class KYNCameraGameDTest : public CameraWorldTest
{
protected:
    KYNCameraGameDTest() : CameraWorldTest(u"CAMERA_MAIN_GAME_D") {}

    KYNCameraGameD& Camera()
    {
        if (camera == nullptr)
        {
            camera = new KYNCameraGameD(table, u"CAMERA_MAIN_GAME_D");
            cameraHolder = camera;
        }
        return *camera;
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            Camera().Run(kFrame);
        }
    }

    // Long enough for every glide of a standing player to settle.
    void Settle() { Frames(900); }

    float HorizontalDistance()
    {
        const NiPoint3 d = Camera().GetPosition() - world.playerAt;
        return std::sqrt(d.x * d.x + d.z * d.z);
    }

    // A wall across the camera's side of the player (the camera looks along +x from -x at yaw 0).
    void Wall(KYNOBJID id, bool prefersFade, bool ignoresCamera, bool gradualSnap, float nearX = -11.0f)
    {
        world.boxes.push_back({id, NiPoint3(nearX - 1.0f, -50.0f, -50.0f), NiPoint3(nearX, 50.0f, 50.0f),
                               prefersFade, ignoresCamera, gradualSnap});
    }

    KYNCameraPtr cameraHolder;
    KYNCameraGameD* camera = nullptr;
};

TEST_F(KYNCameraGameDTest, ResetStartsAboveThePlayerOrBelowItWhenInverted)
{
    EXPECT_NEAR(Camera().GetPitch(), 99.0f * kPi / 180.0f, 1e-5f);
    EXPECT_FLOAT_EQ(Camera().GetEyeHeight(), kEyeHeight);
    EXPECT_FLOAT_EQ(Camera().GetZoomRange(), 49.0f);
    settings.SetBool(u"MOUSE_INVERT", true);
    KYNCameraPtr inverted = new KYNCameraGameD(table, u"CAMERA_MAIN_GAME_D");
    EXPECT_NEAR(static_cast<KYNCameraGameD&>(*inverted).GetPitch(), 81.0f * kPi / 180.0f, 1e-5f);
    cameraHolder = camera = nullptr;
}

TEST_F(KYNCameraGameDTest, NothingCollidesOrFadesWithinTheFadeRange)
{
    // A zoom of 1 keeps the camera within the square root of the range of 1.56.
    row = {{u"minimum_zoom", 0.5f}, {u"maximum_zoom", 50.0f}, {u"starting_zoom", 1.0f}};
    Wall(5, true, false, false, -0.2f);
    Frames(30);
    EXPECT_EQ(physics.Count(9013), 0u);
    EXPECT_TRUE(Camera().GetFadeList().empty());
    EXPECT_TRUE(world.fades.empty());
}

TEST_F(KYNCameraGameDTest, ObjectsBetweenCameraAndPlayerFadeBlockOrAreIgnored)
{
    struct Case
    {
        const char* what;
        bool prefersFade;
        bool ignoresCamera;
        bool gradualSnap;
        bool fades;
        bool blocks;
    };
    const Case cases[] = {
        {"a fading object fades and does not block", true, false, false, true, false},
        {"an ignoring object neither fades nor blocks", false, true, false, false, false},
        {"an object that ignores the camera is not faded even when it prefers to", true, true, false, false,
         false},
        {"a wall blocks and is never faded", false, false, true, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        world.boxes.clear();
        world.fades.clear();
        cameraHolder = camera = nullptr;
        Settle();
        const float free = HorizontalDistance();
        ASSERT_GT(free, 15.0f);
        Wall(5, c.prefersFade, c.ignoresCamera, c.gradualSnap);
        Settle();
        EXPECT_EQ(Camera().GetFadeList().count(5) == 1, c.fades);
        EXPECT_EQ(HorizontalDistance() < 11.0f, c.blocks);
        if (c.fades)
        {
            ASSERT_EQ(world.fades.size(), 1u);
            EXPECT_FLOAT_EQ(world.fades[0].alpha, 0.3f);
            // Back to full opacity in the first frame in which it stands elsewhere.
            world.boxes.clear();
            Frames(1);
            ASSERT_EQ(world.fades.size(), 2u);
            EXPECT_EQ(world.fades[1].id, 5u);
            EXPECT_FLOAT_EQ(world.fades[1].alpha, 1.0f);
            EXPECT_TRUE(Camera().GetFadeList().empty());
        }
        else
        {
            EXPECT_TRUE(world.fades.empty());
        }
    }
}

TEST_F(KYNCameraGameDTest, WallsPullTheCameraInGraduallyOrAtOnceAndItGlidesBackOut)
{
    struct Case
    {
        const char* what;
        KYNOBJID id;
        bool gradualSnap;
        float rate;
    };
    const Case cases[] = {
        {"a gradual wall", 7, true, 1.5f * 7.5f},
        {"a wall that does not glide", 7, false, 500.0f},
        {"world geometry", 0, true, 500.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        world.boxes.clear();
        cameraHolder = camera = nullptr;
        Settle();
        const float free = HorizontalDistance();
        Wall(c.id, false, false, c.gradualSnap);
        Frames(1);
        // The wall's near face at 11, less the padding of 0.1 toward the eyes.
        const float held = 11.0f * 0.9f;
        const float f = std::min(1.0f, kFrame * c.rate);
        EXPECT_NEAR(HorizontalDistance(), free + (held - free) * f, 0.02f);
        Settle();
        EXPECT_NEAR(HorizontalDistance(), held, 0.02f);
        world.boxes.clear();
        Frames(1);
        EXPECT_NEAR(HorizontalDistance(), held + (free - held) * (kFrame * 1.5f), 0.02f);
    }
}

TEST_F(KYNCameraGameDTest, AMovingPlayerIsSwungBehindAndLockedThere)
{
    Settle();
    EXPECT_FALSE(Camera().GetRotationLockToPlayer());
    // The player runs along its facing (+z); the camera looks along +x, a quarter turn away.
    world.playerAt.z += 0.1f;
    Frames(1);
    EXPECT_NEAR(Camera().GetYaw(), 2.0f * kPi - (kPi / 2.0f) * kFrame * 5.0f, 1e-4f);
    int frames = 1;
    while (!Camera().GetRotationLockToPlayer() && frames < 600)
    {
        world.playerAt.z += 0.1f;
        Frames(1);
        ++frames;
    }
    ASSERT_TRUE(Camera().GetRotationLockToPlayer());
    world.playerAt.z += 0.1f;
    Frames(1);
    EXPECT_NEAR(Camera().GetYaw(), 1.5f * kPi, 1e-4f);
    EXPECT_LT(Camera().GetPosition().z, world.playerAt.z - 10.0f);
    EXPECT_NEAR(Camera().GetPosition().x, world.playerAt.x, 1e-3f);
}

TEST_F(KYNCameraGameDTest, JumpsWithinTheAllowanceLeaveTheViewAndHigherOnesRaiseItByTheRest)
{
    // No vertical dampening, and an allowance of 3 whatever the zoom.
    row = {{u"minimum_vertical_dampening_distance", 0.0f},
           {u"maximum_vertical_dampening_distance", 0.0f},
           {u"minimum_ignore_jump_distance", 3.0f},
           {u"maximum_ignore_jump_distance", 3.0f}};
    Settle();
    world.motionState = 2;
    Frames(1);
    world.playerAt.y = 2.0f;
    Frames(1);
    EXPECT_FLOAT_EQ(Camera().GetFocusPoint().y, kEyeHeight);
    world.playerAt.y = 5.0f;
    Frames(1);
    EXPECT_FLOAT_EQ(Camera().GetFocusPoint().y, kEyeHeight + 2.0f);
}

TEST_F(KYNCameraGameDTest, ALimitRangeOfNoWidthGivesTheAllowanceAtTheMinimum)
{
    row = {{u"minimum_zoom", 10.0f},
           {u"maximum_zoom", 10.0f},
           {u"starting_zoom", 10.0f},
           {u"minimum_vertical_dampening_distance", 0.0f},
           {u"maximum_vertical_dampening_distance", 0.0f},
           {u"minimum_ignore_jump_distance", 3.0f},
           {u"maximum_ignore_jump_distance", 13.0f}};
    settings.SetBool(u"CAMERA_PREF_VIEW_OFFSET", true);
    Settle();
    world.motionState = 4;
    Frames(1);
    world.playerAt.y = 5.0f;
    Frames(1);
    // With the look-ahead on, the focus moves only along the view; its height stays a number.
    EXPECT_TRUE(std::isfinite(Camera().GetFocusPoint().y));
    EXPECT_TRUE(std::isfinite(Camera().GetPosition().x));
    settings.SetBool(u"CAMERA_PREF_VIEW_OFFSET", false);
    cameraHolder = camera = nullptr;
    world.playerAt.y = 0.0f;
    world.motionState = 0;
    Settle();
    world.motionState = 4;
    Frames(1);
    world.playerAt.y = 5.0f;
    Frames(1);
    EXPECT_FLOAT_EQ(Camera().GetFocusPoint().y, kEyeHeight + 2.0f);
}

TEST_F(KYNCameraGameDTest, SwingSpeedFactorHoldsForOneFrameAndNeverDropsBelowOne)
{
    CameraMsg3078 factor;
    factor.factor = 0.1f;
    Camera().iSendMessage(&factor);
    EXPECT_FLOAT_EQ(Camera().GetYawSpeedFactor(), 1.0f);
    factor.factor = 0.5f;
    Camera().iSendMessage(&factor);
    EXPECT_FLOAT_EQ(Camera().GetYawSpeedFactor(), 2.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(Camera().GetYawSpeedFactor(), 1.0f);
}

TEST_F(KYNCameraGameDTest, ZoomAndLimitMessages)
{
    Camera().ZoomBy(1.0f);
    EXPECT_FLOAT_EQ(Camera().GetZoom(), 44.5f);
    EXPECT_TRUE(Camera().IsZoomingOut());
    Camera().ZoomBy(-1.0f);
    EXPECT_FLOAT_EQ(Camera().GetZoom(), 20.0f);
    CameraMsg3058 limit;
    limit.maxZoom = 30.0f;
    EXPECT_TRUE(Camera().iSendMessage(&limit));
    EXPECT_FLOAT_EQ(Camera().GetZoomRange(), 29.0f);
    // A frame turns the vertical lock on again, whatever a message did.
    CameraMsg3046 vertical;
    vertical.value = false;
    Camera().iSendMessage(&vertical);
    Frames(1);
    EXPECT_TRUE(Camera().GetVerticalLock());
}

TEST_F(KYNCameraGameDTest, StartAndStopRenderingFadeTheListAgainWithoutForgettingIt)
{
    Settle();
    Wall(5, true, false, false);
    Frames(1);
    ASSERT_EQ(Camera().GetFadeList().size(), 1u);
    Camera().StopRendering();
    Camera().StartRendering();
    ASSERT_EQ(world.fades.size(), 3u);
    EXPECT_FLOAT_EQ(world.fades[1].alpha, 1.0f);
    EXPECT_FLOAT_EQ(world.fades[2].alpha, 0.3f);
    EXPECT_EQ(Camera().GetFadeList().size(), 1u);
}
} // namespace

namespace
{
TEST_F(KYNCameraGameDTest, AYawInputOfAStandingPlayerIsShownGradually)
{
    Settle();
    const float before = std::atan2(Camera().GetForward().z, Camera().GetForward().x);
    CameraInputDeltaMsg input;
    input.yawInput = 0.5f / (Camera().GetMoveScale() * 0.576f);
    Camera().iSendMessage(&input);
    EXPECT_NEAR(Camera().GetYaw(), 0.5f, 1e-4f);
    Frames(1);
    // The input lands in the offset, which decays by the horizontal return rate: the view turns a little.
    const float turned = std::atan2(Camera().GetForward().z, Camera().GetForward().x) - before;
    EXPECT_NEAR(std::fabs(turned), 0.5f * 4.5f * kFrame, 1e-3f);
    Settle();
    EXPECT_NEAR(std::fabs(std::atan2(Camera().GetForward().z, Camera().GetForward().x) - before), 0.5f,
                1e-3f);
}

TEST_F(KYNCameraGameDTest, AZeroDirectionTurnsTheCameraBehindItsTarget)
{
    world.FacePlayer(kPi / 2.0f);
    Frames(1);
    CameraMsg3080 behind;
    Camera().iSendMessage(&behind);
    // Facing +x: the camera's yaw puts it on -x, looking along +x.
    EXPECT_NEAR(std::cos(Camera().GetYaw()), 1.0f, 1e-6f);
    EXPECT_NEAR(std::sin(Camera().GetYaw()), 0.0f, 1e-4f);
    behind.direction = NiPoint3(0.0f, 0.0f, 1.0f);
    Camera().iSendMessage(&behind);
    EXPECT_NEAR(Camera().GetYaw(), 1.5f * kPi, 1e-4f);
}
} // namespace

namespace
{
TEST_F(KYNCameraGameDTest, AViewFromBelowIsLiftedOverTheGroundAndHeldThere)
{
    // Inverted, the camera starts below the player's eyes, which puts it under the ground.
    settings.SetBool(u"MOUSE_INVERT", true);
    Settle();
    EXPECT_TRUE(Camera().IsHeldByObstruction());
    EXPECT_GT(Camera().GetTerrainLift(), 0.0f);
    EXPECT_GT(Camera().GetPosition().y, 0.0f);
    EXPECT_LT(Camera().GetPosition().y, kEyeHeight);
    // The ground gone, the lift eases off at 0.75 and the camera returns below.
    const float lift = Camera().GetTerrainLift();
    world.height = [](float, float) { return -1000.0f; };
    Frames(1);
    EXPECT_NEAR(Camera().GetTerrainLift(), lift * (1.0f - 0.75f * kFrame), 1e-4f);
}
} // namespace

namespace
{
// Zoomed all the way in and out again over rising ground, the camera ends every frame above the ground,
// whatever the zoom row and the eyes' height allow, and no nearer the player's eyes than the row's minimum
// distance (where no obstruction pulls it in).
TEST_F(KYNCameraGameDTest, ZoomingInAndOutKeepsTheCameraAboveTheGroundAndOutOfThePlayer)
{
    const struct
    {
        const char* what;
        float eyeHeight;
        float minimumZoom;
        std::function<float(float, float)> ground;
    } cases[] = {
        // Within the fade range of the player the terrain test is skipped: on a slope rising behind a player
        // whose eyes are at its feet, the camera would sink into it.
        {"eyes at the feet, a minimum within the fade range, a valley", 0.0f, 0.5f,
         [](float x, float z) { return 1.2f * std::sqrt(x * x + z * z); }},
        {"the sample avatar's eyes and minimum, rolling hills", 4.0f, 6.0f,
         [](float x, float z) { return 2.5f * std::sin(0.35f * x) * std::cos(0.25f * z) - 0.08f * x; }},
        {"low eyes, a minimum just outside the fade range, steep hills", 1.0f, 1.3f,
         [](float x, float z) { return 1.5f * std::sin(0.9f * x) * std::cos(0.7f * z) - 0.5f * x; }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        cameraHolder = camera = nullptr;
        (*eyeRow)[u"WorldConfig"][u"character_eye_height"].SetFloat(c.eyeHeight);
        row = {{u"minimum_zoom", c.minimumZoom}, {u"maximum_zoom", 50.0f}, {u"starting_zoom", 20.0f}};
        world.height = c.ground;
        const NiPoint3 eyes = world.playerAt + NiPoint3(0.0f, c.eyeHeight, 0.0f);
        float lowest = 1e9f;
        float nearest = 1e9f;
        const auto watch = [&](int frames)
        {
            for (int i = 0; i < frames; ++i)
            {
                Camera().Run(kFrame);
                const NiPoint3 at = Camera().GetPosition();
                lowest = std::min(lowest, at.y - world.height(at.x, at.z));
                nearest = std::min(nearest, (at - eyes).Length());
            }
        };
        Settle();
        // A wheel step at a time, each given time to glide.
        for (int step = 0; step < 4; ++step)
        {
            Camera().ZoomBy(-1.0f);
            watch(120);
        }
        EXPECT_FLOAT_EQ(Camera().GetZoom(), c.minimumZoom);
        for (int step = 0; step < 4; ++step)
        {
            Camera().ZoomBy(1.0f);
            watch(120);
        }
        EXPECT_GT(lowest, 0.5f);
        EXPECT_GT(nearest, c.minimumZoom * 0.99f);
    }
}
} // namespace
