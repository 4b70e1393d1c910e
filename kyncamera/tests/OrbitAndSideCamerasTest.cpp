/*
 * Drives three cameras with their own placement rules through a small simulated world: a build
 * camera and a rebuild camera that orbit a point, and a side scroller that keeps beside the
 * player. Tests put boxes in the world as obstacles, send messages or set zoom, run frames of a
 * sixtieth of a second and compare the resulting pose. The orbit message set up by the fixture
 * serves both as a constructor argument and as a message sent through the camera interface.
 */
#include "CameraWorldTest.h"

#include "kyncamera/CameraCreateMsg.h"
#include "kyncamera/CameraMsg3001.h"
#include "kyncamera/CameraMsg3057.h"
#include "kyncamera/CameraMsg3066.h"
#include "kyncamera/CameraMsg3069.h"
#include "kyncamera/KYNCameraBBB.h"
#include "kyncamera/KYNCameraRebuild.h"
#include "kyncamera/KYNCameraSideScroller.h"

#include <cmath>

namespace
{
constexpr float kFrame = 1.0f / 60.0f;

class OrbitAndSideCamerasTest : public CameraWorldTest
{
protected:
    OrbitAndSideCamerasTest() : CameraWorldTest(u"CAMERA_REBUILD")
    {
        // The ground well below the orbits, so nothing lifts them.
        world.height = [](float, float) { return -100.0f; };
        // The start position lies on the +X side of the origin, so the orbit point is sought along
        // +X in the tests that use this message.
        orbit.radius = 10.0f;
        orbit.origin = NiPoint3(0.0f, 0.0f, 0.0f);
        orbit.startPosition = NiPoint3(20.0f, 3.0f, 0.0f);
        orbit.offset = NiPoint3(0.0f, 1.0f, 0.0f);
    }

    // Steps one frame at a time because the cameras glide by a share of the remaining distance per
    // frame. A count of 900 is 15 seconds, enough for the glides tested here to settle.
    template <typename Camera> void Frames(Camera& camera, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            camera.Run(kFrame);
        }
    }

    CameraMsg3001 orbit;
};

TEST_F(OrbitAndSideCamerasTest, TheBuildCameraHoldsItsPitchAtMostAtTheLimit)
{
    KYNCameraPtr holder = new KYNCameraBBB(table, u"CAMERA_BBB");
    auto& camera = static_cast<KYNCameraBBB&>(*holder);
    EXPECT_FLOAT_EQ(camera.GetPitch(), -0.5f);
    EXPECT_FLOAT_EQ(camera.GetMaxZoom(), 500.0f);
    // Far more than the range allows from the starting -0.5, so after a frame the pitch must rest
    // at 0.15.
    camera.PitchBy(10.0f, true);
    camera.Run(kFrame);
    EXPECT_FLOAT_EQ(camera.GetPitch(), 0.15f);
}

TEST_F(OrbitAndSideCamerasTest, MovingTheBuildOriginStopsItShortOfAWall)
{
    KYNCameraPtr holder = new KYNCameraBBB(table, u"CAMERA_BBB");
    auto& camera = static_cast<KYNCameraBBB&>(*holder);
    const NiPoint3 from = camera.GetLookAtPoint();
    // A slab 2 thick, 4 ahead of the look-at point and reaching 50 either way in Y and Z, so the
    // move along X has to meet it.
    world.boxes.push_back(
        {5, NiPoint3(from.x + 4.0f, -50.0f, -50.0f), NiPoint3(from.x + 6.0f, 50.0f, 50.0f)});
    CameraMsg3069 move;
    move.point = from + NiPoint3(10.0f, 0.0f, 0.0f);
    camera.iSendMessage(&move);
    // The move asked for 10 but meets the face at 4, and the origin stops 0.05 before it, 3.95
    // from the start.
    EXPECT_NEAR(camera.GetOrbitOrigin().x, from.x + 4.0f - 0.05f, 1e-4f);
    // Kept where it is, the origin goes through.
    move.point = from + NiPoint3(20.0f, 0.0f, 0.0f);
    move.keepPosition = true;
    camera.iSendMessage(&move);
    EXPECT_NEAR(camera.GetOrbitOrigin().x, from.x + 20.0f, 1e-4f);
}

TEST_F(OrbitAndSideCamerasTest, TheRebuildCameraZoomsBetweenTheRadiusAndSixTenthsOfIt)
{
    KYNCameraPtr holder = new KYNCameraRebuild(table, u"CAMERA_REBUILD", orbit);
    auto& camera = static_cast<KYNCameraRebuild&>(*holder);
    // The near end is 0.6 of the radius of 10, and the camera starts at 7, between the two ends.
    EXPECT_FLOAT_EQ(camera.GetMinZoom(), 6.0f);
    EXPECT_FLOAT_EQ(camera.GetMaxZoom(), 10.0f);
    EXPECT_FLOAT_EQ(camera.GetZoom(), 7.0f);
    const NiPoint3 pivot = camera.GetPivot();
    // The distance of the full orbit point from the pivot.
    camera.SetPitch(0.0f);
    camera.Run(kFrame);
    // With pitch 0 the full orbit point is 10 along X from the orbit origin. The pivot is a
    // different point, so the distance is measured and not taken to be 10.
    const float full = (camera.GetOrbitOrigin() + NiPoint3(10.0f, 0.0f, 0.0f) - pivot).Length();
    camera.SetZoom(10.0f, false);
    Frames(camera, 900);
    EXPECT_NEAR((camera.GetPosition() - pivot).Length(), full, 1e-3f);
    camera.SetZoom(6.0f, false);
    Frames(camera, 900);
    // Zoom scales the distance from the pivot by zoom over radius: 6 / 10 gives 0.6 of the full
    // distance.
    EXPECT_NEAR((camera.GetPosition() - pivot).Length(), 0.6f * full, 1e-3f);
}

TEST_F(OrbitAndSideCamerasTest, ARebuildOrbitOfNoRadiusKeepsTheCameraAtThePivot)
{
    // The zoom ends shrink to 0 together with the radius, so a plain ratio of the two would be 0 /
    // 0. The position has to stay finite and at the pivot.
    orbit.radius = 0.0f;
    KYNCameraPtr holder = new KYNCameraRebuild(table, u"CAMERA_REBUILD", orbit);
    auto& camera = static_cast<KYNCameraRebuild&>(*holder);
    Frames(camera, 10);
    EXPECT_TRUE(std::isfinite(camera.GetPosition().x));
    EXPECT_NEAR((camera.GetPosition() - camera.GetPivot()).Length(), 0.0f, 1e-4f);
}

TEST_F(OrbitAndSideCamerasTest, OrbitsGlideOutwardAndAreTakenInAtOnce)
{
    KYNCameraPtr holder = new KYNCameraRebuild(table, u"CAMERA_REBUILD", orbit);
    auto& camera = static_cast<KYNCameraRebuild&>(*holder);
    Frames(camera, 900);
    const NiPoint3 pivot = camera.GetPivot();
    const float settled = (camera.GetPosition() - pivot).Length();
    camera.SetZoom(10.0f, false);
    camera.Run(kFrame);
    // The glided distance moves at rate 5; the camera follows it outward at 1.5.
    const float wanted = settled * (7.0f + (10.0f - 7.0f) * 5.0f * kFrame) / 7.0f;
    EXPECT_NEAR((camera.GetPosition() - pivot).Length(), settled + (wanted - settled) * 1.5f * kFrame, 1e-3f);

    // An obstacle between pivot and camera pulls it in the same frame, short of the obstacle by the padding.
    const NiPoint3 out = camera.GetPosition() - pivot;
    const NiPoint3 hit = pivot + out * 0.5f;
    // The box's near face stands at hit.x and must face the pivot, which holds only if the camera
    // is on the +X side.
    ASSERT_GT(out.x, 0.0f);
    world.boxes.push_back({6, NiPoint3(hit.x, -50.0f, -50.0f), NiPoint3(hit.x + 1.0f, 50.0f, 50.0f)});
    camera.Run(kFrame);
    const float inward = (camera.GetPosition() - pivot).Length();
    // The hit lies halfway out and the camera keeps 0.9 of that, about 0.45 of its former
    // distance, within a single frame.
    EXPECT_NEAR(inward, (hit - pivot).Length() * 0.9f, 0.05f);
}

TEST_F(OrbitAndSideCamerasTest, TheRebuildCameraIsBuiltByItsMessageAndReconfiguredByTheNext)
{
    KYNCameraInterface cameras(table);
    table.RegisterInterface(&cameras);
    cameras.Startup();
    CameraCreateMsg create;
    create.cameraIndex = 7;
    table.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &create, KYN_MSG_SITE);
    int32_t resolved = 7;
    // The general create message makes no camera at this index; the orbit message sent next does.
    EXPECT_EQ(cameras.GetCamera(7, resolved), nullptr);
    orbit.cameraIndex = 7;
    table.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &orbit, KYN_MSG_SITE);
    KYNCamera* built = cameras.GetCamera(7, resolved);
    ASSERT_NE(built, nullptr);
    EXPECT_FLOAT_EQ(built->GetMaxZoom(), 10.0f);
    orbit.radius = 20.0f;
    table.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &orbit, KYN_MSG_SITE);
    // The same object is kept and takes the new radius, so pointers held by others stay valid.
    EXPECT_EQ(cameras.GetCamera(7, resolved), built);
    EXPECT_FLOAT_EQ(built->GetMaxZoom(), 20.0f);
    cameras.Shutdown();
    // The interface is local to this test while the table belongs to the fixture, so it is taken
    // out before it goes out of scope.
    table.UnregisterInterface(&cameras);
}

TEST_F(OrbitAndSideCamerasTest, TheSideScrollerKeepsItsPlacementWhileThePlayerStandsStill)
{
    world.playerAt = NiPoint3(5.0f, 1.0f, 2.0f);
    KYNCameraPtr holder = new KYNCameraSideScroller(table, u"CAMERA_SIDE_SCROLLER");
    auto& camera = static_cast<KYNCameraSideScroller&>(*holder);
    camera.Run(kFrame);
    // The player at (5, 1, 2) gives a camera 5 higher and 50 back along Z, looking towards -Z.
    EXPECT_EQ(camera.GetTranslate(), NiPoint3(5.0f, 6.0f, 52.0f));
    EXPECT_EQ(camera.GetForward(), NiPoint3(0.0f, 0.0f, -1.0f));
    // A new distance or direction waits for the player to move.
    CameraMsg3057 distance;
    distance.zoom = 20.0f;
    camera.iSendMessage(&distance);
    CameraMsg3066 direction;
    direction.point = NiPoint3(1.0f, 0.0f, 0.0f);
    camera.iSendMessage(&direction);
    camera.Run(kFrame);
    EXPECT_EQ(camera.GetTranslate(), NiPoint3(5.0f, 6.0f, 52.0f));
    // Any step would do; this one lets both waiting changes take effect. The camera now stands 20
    // behind the player along the new direction (1, 0, 0): 6 - 20 = -14 in X, with the height
    // still 1 + 5.
    world.playerAt.x += 1.0f;
    camera.Run(kFrame);
    EXPECT_EQ(camera.GetTranslate(), NiPoint3(-14.0f, 6.0f, 2.0f));
    EXPECT_EQ(camera.GetRight(), NiPoint3(0.0f, 0.0f, 1.0f));
}
} // namespace
