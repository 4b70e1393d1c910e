/*
 * Checks the vehicle camera against a fake rig that records what it is told, against boxes placed
 * in a test world and, at the end, against the physics layer's own rig. The game data in row and
 * flags is read while the camera is constructed, so a test fills them before its first call of
 * Camera(). From there control goes through messages and Run(), which asks the rig for the
 * camera's place on frames without yaw input. Results are read back from the camera or from the
 * public fields of the rig.
 */
#include "CameraWorldTest.h"

#include "kyncamera/CameraInputDeltaMsg.h"
#include "kyncamera/CameraMsg3007.h"
#include "kyncamera/CameraMsg3016.h"
#include "kyncamera/CameraMsg3033.h"
#include "kyncamera/KYNCameraGameD.h"
#include "kyncamera/KYNCameraGameVehicle.h"
#include "kynphysics/PeFollowCamera.h"
#include "kynutil/testing/KynLogTexts.h"

#include <array>
#include <cmath>
#include <numbers>

namespace
{
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kFrame = 1.0f / 60.0f;

// A rig that keeps what it is given and places the camera at the active set's offsets in the vehicle's frame.
class FakeRig final : public VehicleCameraRig
{
public:
    struct Set
    {
        NiPoint3 position;
        NiPoint3 lookAt;
        float fieldOfView = 0.0f;
        float influence = 0.0f;
        float relaxation = 0.0f;
        float maxYaw = 0.0f;
        // The -1 means not written yet, which a test can tell from the 0 and 1 that a false or
        // true fade column produces.
        int32_t fadeIn = -1;
        int32_t fadeOut = -1;
    };

    void SetUpAndForward(const NiPoint3&, const NiPoint3&) override {}
    void SetYawSignCorrection(float sign) override { yawSign = sign; }
    void SetTiltThresholdAndRate(float threshold, float rate) override { tilt = {threshold, rate}; }
    bool SetAngularRelaxation(uint32_t set, float value) override
    {
        // The comma yields true after the assignment, so a valid index stores and reports success,
        // while an index of 3 or more stores nothing and returns false. The void setters use the
        // same short circuit and drop the result.
        return Valid(set) && ((sets[set].relaxation = value), true);
    }
    float GetAngularRelaxation(uint32_t set) const override
    {
        return Valid(set) ? sets[set].relaxation : 0.0f;
    }
    void SetFOV(uint32_t set, float degrees) override
    {
        Valid(set) && ((sets[set].fieldOfView = degrees), true);
    }
    void SetLookAtOffset(uint32_t set, const NiPoint3& offset) override
    {
        Valid(set) && ((sets[set].lookAt = offset), true);
    }
    void GetLookAtOffset(uint32_t set, float& x, float& y, float& z) const override
    {
        // An index out of range leaves the caller's x, y and z as they were.
        if (Valid(set))
        {
            x = sets[set].lookAt.x;
            y = sets[set].lookAt.y;
            z = sets[set].lookAt.z;
        }
    }
    void SetPositionOffset(uint32_t set, const NiPoint3& offset) override
    {
        Valid(set) && ((sets[set].position = offset), true);
    }
    void SetSpeedInfluenceOnDir(uint32_t set, float value) override
    {
        Valid(set) && ((sets[set].influence = value), true);
    }
    void SetMaxYawAngle(uint32_t set, float degrees) override
    {
        Valid(set) && ((sets[set].maxYaw = degrees), true);
    }
    void SetFadeInTime(uint32_t set, int32_t ms) override { Valid(set) && ((sets[set].fadeIn = ms), true); }
    void SetFadeOutTime(uint32_t set, int32_t ms) override { Valid(set) && ((sets[set].fadeOut = ms), true); }
    // The active set changes only to an index below 3, which keeps the unchecked sets[active]
    // reads in UpdateSetBlend and CalculateCamera within the array.
    bool SwitchCameraSet(uint32_t set) override { return Valid(set) && ((active = set), true); }
    void Reset() override { ++resets; }
    // The active set's value applies at once, with no blending over time, so a switch shows up in
    // the next call.
    void UpdateSetBlend(float& outFieldOfView) override { outFieldOfView = sets[active].fieldOfView; }
    void CalculateCamera(const CameraInput& input, CameraOutput& output) override
    {
        // The count tells a test whether a frame asked the rig for the camera's place or bypassed
        // it.
        ++updates;
        output.position = input.translation + input.rotation * sets[active].position;
        output.lookAt = input.translation + input.rotation * sets[active].lookAt;
        output.up = NiPoint3(0.0f, 1.0f, 0.0f);
    }

    static bool Valid(uint32_t set) { return set < 3; }

    std::array<Set, 3> sets;
    uint32_t active = 0;
    float yawSign = 0.0f;
    std::pair<float, float> tilt;
    int resets = 0;
    int updates = 0;
};

class KYNCameraGameVehicleTest : public CameraWorldTest
{
protected:
    KYNCameraGameVehicleTest() : CameraWorldTest(u"CAMERA_MAIN_GAME_VEHICLE") {}

    // Builds the camera on the first call and returns the same one afterwards, so withRig counts
    // only on that first call.
    KYNCameraGameVehicle& Camera(bool withRig = true)
    {
        if (camera == nullptr)
        {
            auto made = std::make_unique<FakeRig>();
            // The plain pointer is taken before the move gives the rig away. It owns nothing and
            // is usable only while the camera keeps the rig.
            rig = withRig ? made.get() : nullptr;
            camera = new KYNCameraGameVehicle(table, u"CAMERA_MAIN_GAME_VEHICLE",
                                              withRig ? std::move(made) : nullptr);
            // The counted pointer keeps the camera alive; the plain one beside it gives access to
            // the vehicle class without a cast.
            holder = camera;
        }
        return *camera;
    }

    KYNCameraPtr holder;
    KYNCameraGameVehicle* camera = nullptr;
    FakeRig* rig = nullptr;
};

TEST_F(KYNCameraGameVehicleTest, ConstructionAndResetConfigureTheRig)
{
    Camera();
    EXPECT_FLOAT_EQ(rig->yawSign, 1.0f);
    EXPECT_EQ(rig->tilt, std::make_pair(0.9f, 1.0f));
    // Without a row the sets keep the construction values; the reset gives set 0 the look-at of the tuning.
    EXPECT_EQ(rig->sets[0].lookAt, NiPoint3(0.0f, 10.0f, 120.0f));
    EXPECT_EQ(rig->sets[1].lookAt, NiPoint3(0.0f, 2.5f, 10.0f));
    // With no row at all set 2 keeps 75. The 82.5 in the next test applies once a row exists but
    // lacks the column.
    EXPECT_FLOAT_EQ(rig->sets[2].fieldOfView, 75.0f);
    EXPECT_FLOAT_EQ(rig->sets[1].relaxation, 4.5f);
    EXPECT_EQ(rig->resets, 1);
    // The starting pitch is 15 degrees in radians, and the limits stop 0.4 radians short of
    // straight up and straight down (1.5707964 - 0.4 = 1.1707964).
    EXPECT_FLOAT_EQ(Camera().GetPitch(), 0.2617994f);
    EXPECT_FLOAT_EQ(Camera().GetMinPitch(), -1.1707964f);
    EXPECT_FLOAT_EQ(Camera().GetMaxPitch(), 1.1707964f);
}

TEST_F(KYNCameraGameVehicleTest, TheRowFillsTheSetsDownTheirFallBackChains)
{
    struct Case
    {
        const char* what;
        std::map<std::u16string, float> row;
        std::array<float, 3> fieldOfView;
        std::array<float, 3> maxYaw;
    };
    // Set 2 falls back to set 1's field of view, and set 1 to 82.5; set 0 has its own fallback of
    // 60. The yaw limit runs down from set 0, so its 10 reaches all three sets, and without the
    // column each gets 0.3.
    const Case cases[] = {
        {"set 1's field of view alone goes to set 2 as well",
         {{u"set_1_FOV", 70.0f}},
         {60.0f, 70.0f, 70.0f},
         {0.3f, 0.3f, 0.3f}},
        {"neither gives 82.5 to both", {{u"set_0_FOV", 50.0f}}, {50.0f, 82.5f, 82.5f}, {0.3f, 0.3f, 0.3f}},
        {"each set's own",
         {{u"set_1_FOV", 70.0f}, {u"set_2_FOV", 90.0f}, {u"set_0_max_yaw_angle", 10.0f}},
         {60.0f, 70.0f, 90.0f},
         {10.0f, 10.0f, 10.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        row = c.row;
        // Clearing both pointers releases the camera of the case before, and Camera() then builds
        // a new one that reads this case's row. Without this the first camera would be checked
        // three times.
        holder = camera = nullptr;
        Camera();
        for (size_t set = 0; set < 3; ++set)
        {
            EXPECT_FLOAT_EQ(rig->sets[set].fieldOfView, c.fieldOfView[set]) << set;
            EXPECT_FLOAT_EQ(rig->sets[set].maxYaw, c.maxYaw[set]) << set;
        }
        EXPECT_EQ(rig->sets[2].position, NiPoint3(0.0f, 8.0f, -25.0f));
        EXPECT_FLOAT_EQ(rig->sets[2].influence, 1.0f);
    }
}

// The columns are booleans, each missing one taking the value read just before; the rig gets them as its
// millisecond blend times, true as 1.
TEST_F(KYNCameraGameVehicleTest, FadeColumnsAreBooleansHandedToTheRigAsTheyStand)
{
    // Read in the order set 1 in, set 1 out, set 2 in, set 2 out: true is given, the next two are
    // missing and repeat it, and the last is given as false. That makes 1, 1, 1, 0.
    flags = {{u"set_1_fade_in_camera_set_change", true}, {u"set_2_fade_out_camera_set_change", false}};
    Camera();
    EXPECT_EQ(rig->sets[1].fadeIn, 1);
    EXPECT_EQ(rig->sets[1].fadeOut, 1);
    EXPECT_EQ(rig->sets[2].fadeIn, 1);
    EXPECT_EQ(rig->sets[2].fadeOut, 0);
}

TEST_F(KYNCameraGameVehicleTest, AYawInputFramePlacesTheCameraBehindTheTurnedFacingAndTheNextOneTheRig)
{
    Camera();
    Camera().Run(kFrame);
    // The rig's place pushed back along the view by the glided zoom.
    const NiPoint3 rigPlace = NiPoint3(0.0f, 8.0f, -25.0f);
    const NiPoint3 rigLook = NiPoint3(0.0f, 10.0f, 120.0f);
    // Dividing by the length (about 145.01) makes the view direction a unit vector, so the camera
    // ends up exactly the glided distance behind the rig's place.
    const NiPoint3 back =
        rigPlace - (rigLook - rigPlace) * (Camera().GetGlidedDistance() / (rigLook - rigPlace).Length());
    EXPECT_NEAR((Camera().GetPosition() - back).Length(), 0.0f, 1e-3f);
    EXPECT_EQ(rig->updates, 1);

    CameraInputDeltaMsg input;
    // Dividing by the move scale and 0.576 cancels the camera's own scaling of the input, leaving
    // a yaw of exactly a quarter turn.
    input.yawInput = (kPi / 2.0f) / (Camera().GetMoveScale() * 0.576f);
    Camera().iSendMessage(&input);
    Camera().Run(kFrame);
    // Still one update: the frame with yaw input places the camera without asking the rig.
    EXPECT_EQ(rig->updates, 1);
    // Facing +z turned by a quarter turn of yaw the other way round: the camera looks along -x.
    NiPoint3 expected(-1.0f, -0.2617994f, 0.0f);
    // The vertical part is the starting pitch used as it stands, not its tangent of about 0.2679,
    // a difference larger than the 1e-4 tolerance.
    expected.Unitize();
    EXPECT_NEAR((Camera().GetForward() - expected).Length(), 0.0f, 1e-4f);
    // Looking along -x, a camera behind the vehicle has a positive x.
    EXPECT_GT(Camera().GetPosition().x, 0.0f);

    // The yaw input lasts for one frame, so this one goes back to the rig.
    Camera().Run(kFrame);
    EXPECT_EQ(rig->updates, 2);
}

TEST_F(KYNCameraGameVehicleTest, WithoutARigTheRigMessagesWarnAndChangeNothing)
{
    KynLogTexts::Lines();
    Camera(false);
    EXPECT_FALSE(Camera().HasRig());
    CameraMsg3016 relaxation;
    relaxation.angularRelaxation = 7.0f;
    // True means only that the message was handled; the caller's 7 stays in place because there is
    // no rig to ask.
    EXPECT_TRUE(Camera().iSendMessage(&relaxation));
    EXPECT_FLOAT_EQ(relaxation.angularRelaxation, 7.0f);
    EXPECT_TRUE(KynLogTexts::Contains(u"Attempting to GetAngularRelaxation with no HavokCamera"));
    CameraMsg3033 look;
    look.x = 1.0f;
    EXPECT_TRUE(Camera().iSendMessage(&look));
    EXPECT_FLOAT_EQ(look.x, 1.0f);
    CameraMsg3007 set;
    set.set = 1;
    EXPECT_TRUE(Camera().iSendMessage(&set));
    Camera().Run(kFrame);
    EXPECT_EQ(Camera().GetTranslate(), NiPoint3::ZERO);

    // The rig's messages belong to the vehicle camera alone.
    KYNCameraPtr main = new KYNCameraGameD(table, u"CAMERA_MAIN_GAME_D");
    EXPECT_FALSE(main->iSendMessage(&set));
}

TEST_F(KYNCameraGameVehicleTest, RigMessagesReachTheRig)
{
    Camera();
    CameraMsg3007 set;
    set.set = 2;
    Camera().iSendMessage(&set);
    EXPECT_EQ(rig->active, 2u);
    CameraMsg3016 relaxation;
    // The request names set 1 although set 2 is active, and the answer comes back in the message
    // itself: 4.5, the construction value of set 1.
    relaxation.set = 1;
    Camera().iSendMessage(&relaxation);
    EXPECT_FLOAT_EQ(relaxation.angularRelaxation, 4.5f);
}
} // namespace

namespace
{
TEST_F(KYNCameraGameVehicleTest, WhatPrefersToFadeBetweenCameraAndVehicleIsFadedAndAWallHoldsTheCamera)
{
    Camera();
    // Across the line from the rig's place behind the vehicle to its look-at point ahead.
    world.boxes.push_back({5, NiPoint3(-50.0f, -50.0f, -16.0f), NiPoint3(50.0f, 50.0f, -15.0f), true});
    Camera().Run(kFrame);
    // The box lies at z -16 to -15, between the rig's place at -25 and the look-at point at 120.
    EXPECT_EQ(Camera().GetFadeList(), std::set<KYNOBJID>{5});
    ASSERT_EQ(world.fades.size(), 1u);
    EXPECT_FLOAT_EQ(world.fades[0].alpha, 0.3f);

    // A wall behind the rig's place: the camera stops at it, short of it by the padding.
    world.boxes = {{6, NiPoint3(-50.0f, -50.0f, -35.0f), NiPoint3(50.0f, 50.0f, -34.0f)}};
    Camera().Run(kFrame);
    // The wall's face at -34, moved a tenth of the way toward the look-at point at 120.
    EXPECT_NEAR(Camera().GetPosition().z, -34.0f + 0.1f * (120.0f + 34.0f), 0.01f);
    // The fade list is worked out anew for the frame: box 5 is gone, and the wall blocks the
    // camera instead of fading.
    EXPECT_TRUE(Camera().GetFadeList().empty());
}
} // namespace

TEST_F(KYNCameraGameVehicleTest, ThePhysicsLayersRigPlacesTheCameraBehindTheVehicle)
{
    // RigFactory() gives access to shared state, so the value found here is copied and put back at
    // the end; otherwise later tests would get the physics rig.
    const VehicleCameraRig::Factory before = VehicleCameraRig::RigFactory();
    PeFollowCamera::InstallAsVehicleCameraRig();
    {
        // No rig is passed in, so the camera takes one from the installed factory. The inner block
        // releases both before the factory is put back.
        KYNCameraPtr made = new KYNCameraGameVehicle(table, u"CAMERA_MAIN_GAME_VEHICLE");
        auto& vehicleCamera = static_cast<KYNCameraGameVehicle&>(*made);
        EXPECT_TRUE(vehicleCamera.HasRig());
        vehicleCamera.Run(kFrame);
        // The vehicle stands at the origin facing +z; set 0 puts the camera 25 behind and 8 above it.
        EXPECT_LT(vehicleCamera.GetPosition().z, -20.0f);
        EXPECT_GT(vehicleCamera.GetPosition().y, 5.0f);
        EXPECT_FLOAT_EQ(vehicleCamera.GetBaseFieldOfView(), 60.0f);
    }
    VehicleCameraRig::RigFactory() = before;
}
