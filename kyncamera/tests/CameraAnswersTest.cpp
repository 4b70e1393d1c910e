/*
 * Tests a camera's answers about its axes, its transform, the screen position of a point and the
 * ray through a screen point, along with the pyramid it hands to physics. The fixture gives a free
 * camera a position and frame and runs it once, and each test then queries it by message or by
 * direct call. The physics answer is supplied by a handler inside the test that needs it.
 */
#include "CameraTestKit.h"

#include "kyncamera/CameraGetTransformMsg.h"
#include "kyncamera/CameraMsg3024.h"
#include "kyncamera/CameraMsg3025.h"
#include "kyncamera/CameraMsg3088.h"
#include "kyncamera/CameraWorldToScreenMsg.h"
#include "kynphysics/PhysicsCameraFrustumCollisionMsg.h"

#include <cmath>

namespace
{
// A free camera at (0, 0, -10) looking along +z with up +y, its node placed.
class CameraAnswersTest : public CameraTest
{
protected:
    CameraAnswersTest()
    {
        camera = new KYNCameraFreeLook(table, u"CAMERA_FREE_LOOK", false);
        camera->SetPosition(NiPoint3(0, 0, -10));
        camera->SetFrame(NiPoint3(0, 0, 1), NiPoint3(-1, 0, 0), NiPoint3(0, 1, 0));
        camera->Run(0.0f);
    }

    KYNCameraPtr camera;
};

// Compares by component, so a failure shows which axis is off.
void ExpectNear(const NiPoint3& expected, const NiPoint3& actual, const char* what)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-4f) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-4f) << what;
    EXPECT_NEAR(expected.z, actual.z, 1e-4f) << what;
}
} // namespace

TEST_F(CameraAnswersTest, TheCameraAnswersItsAxesTransformRotationAndRays)
{
    CameraMsg3025 axes;
    ASSERT_TRUE(camera->iSendMessage(&axes));
    ExpectNear(NiPoint3(0, 0, 1), axes.forward, "forward");
    ExpectNear(NiPoint3(-1, 0, 0), axes.right, "right");

    // Run is not called after this move, so a translation of (5, 0, 0) shows that the answer does
    // not wait for the node to be placed again.
    camera->SetPosition(NiPoint3(5, 0, 0));
    CameraGetTransformMsg transform;
    ASSERT_TRUE(camera->iSendMessage(&transform));
    EXPECT_EQ(transform.transform.m_Translate, NiPoint3(5, 0, 0)) << "the camera's own position";
    ExpectNear(NiPoint3(0, 0, 1), transform.transform.m_Rotate.GetCol(0), "the node's view direction");
    camera->SetPosition(NiPoint3(0, 0, -10));

    CameraMsg3024 rotation;
    EXPECT_TRUE(camera->iSendMessage(&rotation));

    // A point on the view line must land in the middle of the screen, at 0.5 on both axes.
    CameraWorldToScreenMsg ahead;
    ahead.point = NiPoint3(0, 0, 10);
    ASSERT_TRUE(camera->iSendMessage(&ahead));
    EXPECT_NEAR(ahead.x, 0.5f, 1e-4f);
    EXPECT_NEAR(ahead.y, 0.5f, 1e-4f);
    CameraWorldToScreenMsg behind;
    // This lies 10 units behind the camera at z -10, so the query has to fail.
    behind.point = NiPoint3(0, 0, -20);
    EXPECT_FALSE(camera->iSendMessage(&behind));

    CameraMsg3088 ray;
    // The pixel is the middle of the screen, so its ray should run along the view, +z.
    ray.x = 400;
    ray.y = 320;
    ASSERT_TRUE(camera->iSendMessage(&ray)) << "the screen of 800 x 640";
    EXPECT_NEAR(ray.direction.z, 1.0f, 1e-2f);
}

TEST_F(CameraAnswersTest, ThePyramidToAPointIsTheEnlargedNearRectangleAndThePoint)
{
    std::vector<NiPoint3> asked;
    physics.Answer<PhysicsCameraFrustumCollisionMsg>(
        [&asked](PhysicsCameraFrustumCollisionMsg& query)
        {
            // Copied out so the corners can be checked after the call: four for the base and the
            // tip last.
            asked.assign(query.points, query.points + 5);
            // Any id would do; finding it in blocking shows that the caller's set receives the
            // objects from the query.
            query.objects->insert(31);
            return true;
        });
    std::set<KYNOBJID> blocking;
    camera->CreatePyramidToPt(NiPoint3(0, 0, -10), NiPoint3(0, 0, 20), blocking);
    EXPECT_EQ(blocking, std::set<KYNOBJID>{31});
    ASSERT_EQ(asked.size(), 5u);
    const NiFrustum& f = camera->GetViewFrustum();
    // Camera space x runs along the view, y up, z right (to -x in the world here).
    ExpectNear(NiPoint3(-(f.m_fNear), f.m_fTop + 0.75f, -10.0f + (f.m_fLeft - 0.75f)),
               NiPoint3(asked[0].x, asked[0].y, asked[0].z), "first corner");
    ExpectNear(NiPoint3(0, 0, 20), asked[4], "the point looked at");
}
