/*
 * Drives the follow camera through a hand-set clock and compares its blends, yaw and placement
 * with worked values. UpdateSetBlend moves the current values toward the target set by clock time,
 * while CalculateCamera turns the yaw by the step length of its input, so the two advance
 * separately. Tests that place the camera therefore set their values, call Reset and Blend, and
 * only then calculate. The last test covers the global factory through which the vehicle camera
 * gets its rig.
 */
#include "kynphysics/PeFollowCamera.h"
#include "kynphysics/KYNPhysicsInterface.h"
#include "kynutil/KynFrameTimer.h"
#include "kynutil/testing/KynLogTexts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
constexpr float kFrame = 1.0f / 60.0f;

// The rig as the vehicle camera sets it up, on a frame clock the test moves by hand.
class PeFollowCameraTest : public ::testing::Test
{
protected:
    PeFollowCameraTest()
    {
        // The blend times below count from this 10 seconds.
        At(10.0f);
        rig.SetYawSignCorrection(1.0f);
        rig.SetUpAndForward(NiPoint3(0.0f, 1.0f, 0.0f), NiPoint3(0.0f, 0.0f, 1.0f));
        rig.Reset();
    }

    static void At(float seconds) { GetKynFrameTimer().SetTimeSeconds(seconds); }

    float Blend()
    {
        // A value no set uses, so a call that wrote nothing would show.
        float fov = -1.0f;
        rig.UpdateSetBlend(fov);
        return fov;
    }

    // A vehicle at the origin heading `heading` radians from +z toward +x, moving with `velocity`.
    static VehicleCameraRig::CameraInput Heading(float heading, const NiPoint3& velocity = NiPoint3::ZERO)
    {
        VehicleCameraRig::CameraInput input;
        input.rotation.MakeRotation(heading, NiPoint3(0.0f, 1.0f, 0.0f));
        input.linearVelocity = velocity;
        input.stepLength = kFrame;
        return input;
    }

    // Brings a to within half a turn of b first, so the difference is the short way round: 0.1 and
    // 6.2 are about 0.18 apart, not 6.1.
    static float AngleBetween(float a, float b) { return std::fabs(PeFollowCamera::WrapAngleNear(a, b) - b); }

    PeFollowCamera rig;
};

TEST_F(PeFollowCameraTest, SetChangesBlendOverTheirFadeTimes)
{
    rig.SetFOV(0, 60.0f);
    rig.SetFOV(1, 80.0f);
    rig.SetAngularRelaxation(1, 8.0f);
    rig.SetPositionOffset(1, NiPoint3(0.0f, 20.0f, -40.0f));
    rig.SetLookAtOffset(1, 0.0f, 4.0f, 10.0f);
    rig.SetFadeInTime(1, 500);
    rig.SetFadeOutTime(1, 1000);
    EXPECT_FLOAT_EQ(Blend(), 60.0f);

    ASSERT_TRUE(rig.SwitchCameraSet(1));
    // Entering a set other than 0 takes the fade-in time of the set entered.
    EXPECT_EQ(rig.GetBlendDuration(), 500);
    At(10.25f);
    // 250 of 500 ms is halfway, so each value is the mean of both sets: 60 and 80 give 70.
    EXPECT_FLOAT_EQ(Blend(), 70.0f);
    // The active set stays the old one until the blend has run its whole time.
    EXPECT_EQ(rig.GetActiveSet(), 0);
    EXPECT_FLOAT_EQ(rig.GetCurrentValues().angularRelaxation, 6.0f);
    EXPECT_FLOAT_EQ(rig.GetCurrentValues().speedInfluenceOnDir, 0.01f);
    // The mean of the default (0, 12, 5.5) and (0, 20, -40).
    EXPECT_EQ(rig.GetCurrentPositionOffset(), NiPoint3(0.0f, 16.0f, -17.25f));
    EXPECT_EQ(rig.GetCurrentLookAtOffset(), NiPoint3(0.0f, 2.0f, 5.0f));
    At(10.5f);
    EXPECT_FLOAT_EQ(Blend(), 80.0f);
    EXPECT_EQ(rig.GetActiveSet(), 1);
    EXPECT_EQ(rig.GetBlendDuration(), 0);
    EXPECT_EQ(rig.GetCurrentPositionOffset(), NiPoint3(0.0f, 20.0f, -40.0f));

    // Back to set 0 fades out as set 1 says.
    ASSERT_TRUE(rig.SwitchCameraSet(0));
    // Going back to set 0 takes the fade-out time of the set being left.
    EXPECT_EQ(rig.GetBlendDuration(), 1000);
    At(11.0f);
    EXPECT_FLOAT_EQ(Blend(), 70.0f);
    // From 0 to 0 the running duration stays.
    ASSERT_TRUE(rig.SwitchCameraSet(0));
    // The switch keeps the 1000 ms but starts the blend again from the present 70. That is why 500
    // ms later the value is 65, halfway from 70 to 60, and the end comes at 12.0 and not at 11.5.
    EXPECT_EQ(rig.GetBlendDuration(), 1000);
    At(11.5f);
    EXPECT_FLOAT_EQ(Blend(), 65.0f);
    At(12.0f);
    EXPECT_FLOAT_EQ(Blend(), 60.0f);
    EXPECT_EQ(rig.GetActiveSet(), 0);

    // No fade: the next blend takes the set whole, without the clock moving.
    rig.SetFOV(2, 90.0f);
    ASSERT_TRUE(rig.SwitchCameraSet(2));
    // The switch alone changes no active set; even a blend of zero length needs the next update to
    // finish it.
    EXPECT_EQ(rig.GetActiveSet(), 0);
    EXPECT_FLOAT_EQ(Blend(), 90.0f);
    EXPECT_EQ(rig.GetActiveSet(), 2);
    EXPECT_FALSE(rig.SwitchCameraSet(3));
    // The refused switch to set 3 leaves the earlier target in place.
    EXPECT_EQ(rig.GetTargetSet(), 2);
}

TEST_F(PeFollowCameraTest, ABlendAcrossTheTimersInt32WrapKeepsItsPace)
{
    rig.SetFOV(0, 60.0f);
    rig.SetFOV(1, 80.0f);
    rig.SetFadeInTime(1, 500);
    // 2147483500 ms, 148 ms before the milliseconds pass the int32 range.
    At(2147483.5f);
    // Takes set 0's 60 into the current values, from which the coming blend starts.
    Blend();
    ASSERT_TRUE(rig.SwitchCameraSet(1));
    // 2147483750 ms: 250 ms into the blend, on the far side of the wrap.
    At(2147483.75f);
    EXPECT_FLOAT_EQ(Blend(), 70.0f);
    EXPECT_EQ(rig.GetActiveSet(), 0);
    At(2147484.0f);
    EXPECT_FLOAT_EQ(Blend(), 80.0f);
    EXPECT_EQ(rig.GetActiveSet(), 1);
}

TEST_F(PeFollowCameraTest, SettersKeepTheirUnitsAndRefuseSetsOutsideTheThree)
{
    const PeFollowCameraSet defaults;
    EXPECT_EQ(defaults.positionOffset, NiPoint3(0.0f, 12.0f, 5.5f));
    EXPECT_FLOAT_EQ(defaults.maxYawAngle, 0.3f);
    // The setter takes degrees and the set stores radians: 30 becomes 0.5235988. The default 0.3
    // above is already in radians.
    rig.SetMaxYawAngle(1, 30.0f);
    EXPECT_FLOAT_EQ(rig.GetSet(1).maxYawAngle, 0.5235988f);
    EXPECT_TRUE(PeFollowCamera::IsValidSet(2));
    EXPECT_FALSE(PeFollowCamera::IsValidSet(3));
    EXPECT_FALSE(rig.SetAngularRelaxation(3, 9.0f));
    rig.SetFOV(3, 9.0f);
    rig.SetMaxYawAngle(7, 9.0f);
    // None of the three refused calls may have spilled into a valid set, so the defaults 1 and 4
    // must still stand.
    for (uint32_t set = 0; set < PeFollowCamera::kSetCount; ++set)
    {
        EXPECT_FLOAT_EQ(rig.GetSet(set).fov, 1.0f);
        EXPECT_FLOAT_EQ(rig.GetAngularRelaxation(set), 4.0f);
    }

    KynLogTexts::Lines().clear();
    EXPECT_FLOAT_EQ(rig.GetAngularRelaxation(3), 0.0f);
    EXPECT_TRUE(KynLogTexts::Contains(u"Trying to GetAngularRelaxation with invalid set 3, returning 0.0"));
    // Three different marks, so an output that was overwritten or swapped would show.
    float x = 7.0f, y = 8.0f, z = 9.0f;
    rig.GetLookAtOffset(3, x, y, z);
    EXPECT_TRUE(KynLogTexts::Contains(u"Trying to GetLookAtOffset with invalid set 3, values not set"));
    EXPECT_EQ(NiPoint3(x, y, z), NiPoint3(7.0f, 8.0f, 9.0f));
    rig.SetLookAtOffset(2, NiPoint3(1.0f, 2.0f, 3.0f));
    rig.GetLookAtOffset(2, x, y, z);
    EXPECT_EQ(NiPoint3(x, y, z), NiPoint3(1.0f, 2.0f, 3.0f));

    // The camera's two further values are the tilt's; the tilt itself never starts.
    rig.SetTiltThresholdAndRate(0.9f, 1.0f);
    EXPECT_FLOAT_EQ(rig.GetTiltThreshold(), 0.9f);
    EXPECT_FLOAT_EQ(rig.GetTiltRate(), 1.0f);
    EXPECT_FLOAT_EQ(rig.GetTiltBlend(), 0.0f);
}

TEST_F(PeFollowCameraTest, TheCameraStandsBehindTheHeadingAndLooksInTheVehiclesFrame)
{
    // A single CalculateCamera after Reset must put the camera fully behind the heading. A quarter
    // turn is more than the 60 degrees allowed for trailing, so a yaw left at 0 or merely pulled
    // to the limit would miss the expected places.
    rig.SetAngularRelaxation(0, 100.0f);
    rig.SetMaxYawAngle(0, 60.0f);
    rig.SetPositionOffset(0, NiPoint3(0.0f, 8.0f, -25.0f));
    rig.SetLookAtOffset(0, NiPoint3(0.0f, 2.5f, 10.0f));
    struct Case
    {
        float heading;
        NiPoint3 position;
        NiPoint3 lookAt;
    };
    const float quarter = PeFollowCamera::kPi / 2.0f;
    // Offsets turn with the heading: a quarter turn takes +z to +x, so (0, 8, -25) becomes (-25,
    // 8, 0) and the look-at (0, 2.5, 10) becomes (10, 2.5, 0).
    const Case cases[] = {
        {0.0f, NiPoint3(0.0f, 8.0f, -25.0f), NiPoint3(0.0f, 2.5f, 10.0f)},
        {quarter, NiPoint3(-25.0f, 8.0f, 0.0f), NiPoint3(10.0f, 2.5f, 0.0f)},
        {-quarter, NiPoint3(25.0f, 8.0f, 0.0f), NiPoint3(-10.0f, 2.5f, 0.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.heading);
        rig.Reset();
        Blend();
        VehicleCameraRig::CameraInput input = Heading(c.heading);
        // Both outputs are in world space, so the vehicle's place is taken off again before
        // comparing.
        input.translation = NiPoint3(1.0f, 2.0f, 3.0f);
        VehicleCameraRig::CameraOutput output;
        rig.CalculateCamera(input, output);
        EXPECT_NEAR((output.position - input.translation - c.position).Length(), 0.0f, 1e-3f);
        EXPECT_NEAR((output.lookAt - input.translation - c.lookAt).Length(), 0.0f, 1e-3f);
        EXPECT_NEAR(output.up.Length(), 1.0f, 1e-5f);
        EXPECT_GT(output.up.y, 0.9f);
        // The up vector must be square to the line of sight, not just roughly upward.
        EXPECT_NEAR(output.up.Dot(output.lookAt - output.position), 0.0f, 1e-3f);
    }
}

TEST_F(PeFollowCameraTest, HoweverFastTheTurnTheYawTrailsTheHeadingByAtMostTheMaxYawAngle)
{
    // At relaxation 0 only the limit can drag the yaw along.
    for (const float relaxation : {0.0f, 0.5f, 4.0f})
    {
        SCOPED_TRACE(relaxation);
        rig.SetAngularRelaxation(0, relaxation);
        rig.SetMaxYawAngle(0, 30.0f);
        rig.Reset();
        Blend();
        float heading = 0.0f;
        float worst = 0.0f;
        for (int step = 0; step < 600; ++step)
        {
            // 0.2 radians a frame for 600 frames is 120 radians, about 19 turns, so the yaw
            // crosses the wrap many times.
            heading += 0.2f;
            VehicleCameraRig::CameraOutput output;
            rig.CalculateCamera(Heading(heading), output);
            worst = std::fmax(worst, AngleBetween(rig.GetYaw(), PeFollowCamera::WrapAngle(heading)));
        }
        EXPECT_LE(worst, 0.5235988f + 1e-4f);
        // The lower bound shows that the limit was really reached; a yaw that simply kept up would
        // pass the upper one.
        EXPECT_GE(worst, 0.5235988f - 1e-4f);
        EXPECT_GE(rig.GetYaw(), 0.0f);
        EXPECT_LT(rig.GetYaw(), PeFollowCamera::kTwoPi);
    }
}

TEST_F(PeFollowCameraTest, SpeedInfluenceSwingsTheYawTowardTheTravelDirection)
{
    rig.SetMaxYawAngle(0, 90.0f);
    rig.SetSpeedInfluenceOnDir(0, 1.0f);
    rig.Reset();
    Blend();
    // Facing +z while sliding toward +x at 50: the chased direction is (0.5, 0, 1).
    for (int step = 0; step < 600; ++step)
    {
        VehicleCameraRig::CameraOutput output;
        rig.CalculateCamera(Heading(0.0f, NiPoint3(50.0f, 0.0f, 0.0f)), output);
    }
    // The arctangent of 0.5 is about 0.46 radians, well inside the 90 degrees allowed, so the
    // limit plays no part here.
    EXPECT_NEAR(rig.GetYaw(), std::atan(0.5f), 1e-4f);

    // Backing up with a large influence chases the travel direction until the max yaw angle stops it.
    rig.SetSpeedInfluenceOnDir(0, 1000.0f);
    rig.SetMaxYawAngle(0, 40.0f);
    rig.Reset();
    Blend();
    for (int step = 0; step < 600; ++step)
    {
        VehicleCameraRig::CameraOutput output;
        // By the same scale the chased direction is about (5, 0, -499), almost straight back. The
        // small sideways part settles which way round the yaw turns.
        rig.CalculateCamera(Heading(0.0f, NiPoint3(0.5f, 0.0f, -50.0f)), output);
    }
    EXPECT_NEAR(AngleBetween(rig.GetYaw(), 0.0f), 40.0f * PeFollowCamera::kPi / 180.0f, 1e-4f);
}

TEST_F(PeFollowCameraTest, AnglesThatAreNotFiniteOrFarOffWrapWithoutEndlessTurns)
{
    // Values that are not finite come back as they are; taking off turns until they fit would
    // never end.
    EXPECT_TRUE(std::isnan(PeFollowCamera::WrapAngle(std::numeric_limits<float>::quiet_NaN())));
    EXPECT_TRUE(std::isinf(PeFollowCamera::WrapAngle(std::numeric_limits<float>::infinity())));
    EXPECT_TRUE(std::isinf(PeFollowCamera::WrapAngleNear(-std::numeric_limits<float>::infinity(), 0.0f)));
    // Near 3e30 neighbouring floats lie far more than a turn apart, so subtracting one turn
    // changes nothing. Only the range of the result can be asked for.
    const float far = PeFollowCamera::WrapAngle(3.0e30f);
    EXPECT_GE(far, 0.0f);
    EXPECT_LT(far, PeFollowCamera::kTwoPi);
    EXPECT_NEAR(PeFollowCamera::WrapAngle(-0.5f), PeFollowCamera::kTwoPi - 0.5f, 1e-6f);
    EXPECT_NEAR(PeFollowCamera::WrapAngleNear(7.0f, 0.0f), 7.0f - PeFollowCamera::kTwoPi, 1e-6f);
    // In float, a full turn minus 1e-9 rounds to the full turn itself, which is outside the
    // half-open range and must be brought back in.
    EXPECT_LT(PeFollowCamera::WrapAngle(-1e-9f), PeFollowCamera::kTwoPi);
}

TEST(PeFollowCameraFactory, ThePhysicsInterfaceFillsTheVehicleCamerasRigFactory)
{
    // The factory is shared by the whole process, so it is saved here and put back at the end for
    // the tests that follow.
    const VehicleCameraRig::Factory before = VehicleCameraRig::RigFactory();
    VehicleCameraRig::RigFactory() = nullptr;
    EXPECT_EQ(VehicleCameraRig::Create(), nullptr);
    {
        KYNPhysicsInterface physics;
        // Declared after the interface, the rig is destroyed before it.
        std::unique_ptr<VehicleCameraRig> rig = VehicleCameraRig::Create();
        ASSERT_NE(rig, nullptr);
        EXPECT_NE(dynamic_cast<PeFollowCamera*>(rig.get()), nullptr);
    }
    VehicleCameraRig::RigFactory() = before;
}
} // namespace
