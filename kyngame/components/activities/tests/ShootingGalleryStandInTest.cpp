// The gallery over the camera interface and the stand-in physics: camera 8 takes the gallery's view, and
// the ray through the middle of the screen finds the terrain box where the reticule goes.
#include "ShootingGalleryWorld.h"
#include "StandInGround.h"

#include "gamemessages/ActivityExit.h"
#include "gamemessages/BitStream.h"
#include "kyncamera/CameraCalcAspectAndFOV.h"
#include "kyncamera/KYNCamera.h"
#include "kyncamera/KYNCameraInterface.h"
#include "kyninput/InputMsg6010.h"
#include "kynrender/RenderGetScreenSizeMsg.h"

#include <memory>

namespace
{
class ShootingGalleryStandInTest : public ShootingGalleryWorld
{
protected:
    ShootingGalleryStandInTest() : ground(scripted, 200.0f)
    {
        // The ground is terrain, which the gallery's ray looks for.
        ground.floor->setCollisionFilterInfo(PeGameWorld::kTerrainInfo);
        KYNCamera::ResetSharedValues();
        KYNCameraInterface::ResetDefaultGameplayType();
        render.Answer<RenderGetScreenSizeMsg>(
            [](RenderGetScreenSizeMsg& size)
            {
                size.width = 800;
                size.height = 600;
                return true;
            });
        input.Answer<InputMsg6010>(
            [](InputMsg6010& cursor)
            {
                cursor.x = 400;
                cursor.y = 300;
                return true;
            });
        scripted.ray = [this](PhysicsRaycastMsg& ray)
        {
            ++rays;
            return ground.world->Raycast(ray.to, ray.from, ray.hitPoint, ray.hitNormal, ray.hitFraction,
                                         ray.hitObject, ray.hitCollisionInfo, ray.collisionInfo);
        };
        table.RemoveInterfaceAt(KYN_INTERFACE_CAMERA);
        cameras = std::make_unique<KYNCameraInterface>(table);
        table.RegisterInterface(cameras.get());
        cameras->Startup();
        galleryPosition = NiPoint3(0.0f, 0.0f, 0.0f);
        muzzle = NiPoint3(0.0f, 2.0f, 0.0f);
    }
    ~ShootingGalleryStandInTest() override
    {
        DeleteAllObjects();
        cameras->Shutdown();
        table.RemoveInterfaceAt(KYN_INTERFACE_CAMERA);
        cameras.reset();
        KYNCamera::ResetSharedValues();
        KYNCameraInterface::ResetDefaultGameplayType();
    }

    StandInGround ground;
    std::unique_ptr<KYNCameraInterface> cameras;
    int rays = 0;
};

TEST_F(ShootingGalleryStandInTest, TheRayThroughCameraEightFindsTheGroundAheadOfTheGallery)
{
    Place();
    BitStream stream;
    stream.Write(false);
    stream.Write(true);
    for (double value : {300.0, 1000.0, 5.0})
    {
        stream.Write(value);
    }
    for (int i = 0; i < 7; ++i)
    {
        stream.Write(0.0f);
    }
    stream.Write(KYNOBJID{kOther});
    stream.Write(-1.0f);
    stream.Write(0.0f);
    gallery->Unserialize(stream, false);
    EnterAndStart();
    CameraCalcAspectAndFOV screen;
    screen.cameraIndex = -1;
    screen.width = 800.0f;
    screen.height = 600.0f;
    screen.useConfigured = true;
    table.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &screen, KYN_MSG_SITE);
    int32_t active = -1;
    ASSERT_NE(cameras->GetCamera(-1, active), nullptr);
    EXPECT_EQ(active, KYNShootingGalleryComponent::kCameraIndex);

    // The camera interface's frame puts camera 8 where the gallery placed it.
    cameras->Run(clock.NowMs(), 0.016f);
    RunFrame(0.016f);
    EXPECT_EQ(rays, 1);
    ASSERT_EQ(loads.size(), 3u);
    // The camera stands 55 behind and 25 above the gallery, looking 15 above it: the middle of the screen
    // meets the ground 82.5 ahead (within the half pixel the cursor's pixel lies off the middle).
    EXPECT_NEAR(loads[0].position.x, 0.0f, 0.2f);
    EXPECT_NEAR(loads[0].position.y, 0.2f, 0.01f);
    EXPECT_NEAR(loads[0].position.z, 82.5f, 1.0f);
    EXPECT_TRUE(gallery->IsAimValid());
    // Leaving gives the previous camera back.
    Deliver(ActivityExit());
    active = -1;
    cameras->GetCamera(-1, active);
    EXPECT_NE(active, KYNShootingGalleryComponent::kCameraIndex);
}
} // namespace
