/*
 * Drives PeHavokVehicleBase the way an owner does: move the clock, pass the input to
 * updateDriverInput(), then call update(). Frame() does this without a world step, so wheel
 * contacts and velocities stay as the test left them, while Run() steps the physics. Many tests
 * combine the two, first bringing the car to rest or into the air and then setting a velocity or a
 * button and reading the state after a frame. The ramps, boost, powerslide, reorient actions,
 * setters and gravity queries are covered, along with a PeHavokVehicleBase for which no vehicle
 * was created.
 */
#include "HavokVehicleTestWorld.h"
#include "kynphysics/PeActionVehicleBoost.h"
#include "kynphysics/PeActionVehiclePowerslide.h"
#include "kynphysics/PeGravityPhantom.h"
#include "kynphysics/PeHavokVehicleSteering.h"
#include "kynutil/testing/KynLogTexts.h"
#include "platform/physics/hkpReorientAction.h"

namespace
{
// The expected ramp values below are worked out for this length: 0.1 of steering per frame is a
// rate of 2 per second. Changing it invalidates them.
constexpr float kFrame = 0.05f;

struct HavokVehicleControls : HavokVehicleWorld
{
    // One owner frame of 50 ms without a world step.
    void Frame(PeHavokVehicleBase& car, float steer, float throttle, bool powerslide = false,
               bool boost = false)
    {
        Advance(kFrame);
        car.updateDriverInput(kFrame, steer, throttle, powerslide, boost, false);
        car.update();
    }
    // Reads the live wheel parameters, which powerslide and grip changes rewrite.
    static const hkpVehicleData::WheelComponentParams& Wheel(PeHavokVehicleBase& car, int w)
    {
        return car.GetVehicle()->m_data->m_wheelParams[w];
    }
    // Places the car high over the floor, awake and still, and steps once.
    void Lift(PeHavokVehicleBase& car, float x = 0.0f)
    {
        car.setNiPosition(NiPoint3(x, 20.0f, 0.0f));
        // Clears any speed from before the move and also wakes the chassis, which the step needs.
        car.setNiLinearVelocity(NiPoint3::ZERO);
        Run(kStep);
    }
    // Puts the car just below its spawn height of 1.2, low enough for the wheels to reach the
    // floor. It does not step, so contacts change only when the caller runs the world.
    void Land(PeHavokVehicleBase& car, float x = 0.0f)
    {
        car.setNiPosition(NiPoint3(x, 1.15f, 0.0f));
        car.setNiLinearVelocity(NiPoint3::ZERO);
    }
};
} // namespace

TEST_F(HavokVehicleControls, SteeringRampsToThePressedSideAndReturnsByItsOwnShare)
{
    PeHavokVehicleBase& car = Vehicle(hkVector4(0.0f, 1.2f, 0.0f));
    for (int i = 1; i <= 10; ++i)
    {
        Frame(car, 1.0f, 0.0f);
        EXPECT_NEAR(car.GetSteerInput(), 0.1f * i, 1e-5f);
    }
    // An eleventh frame would reach 1.1; the input is held at 1.
    Frame(car, 1.0f, 0.0f);
    EXPECT_FLOAT_EQ(car.GetSteerInput(), 1.0f);
    // With no key down, each frame takes away a quarter of what is left: 0.75, 0.5625, 0.42, 0.32.
    // The return slows down near the centre and is not a fixed amount per frame.
    for (float expected = 0.75f; expected > 0.3f; expected *= 0.75f)
    {
        Frame(car, 0.0f, 0.0f);
        EXPECT_NEAR(car.GetSteerInput(), expected, 1e-5f);
    }
    // Sets the value directly, past the ramp, to get an exact starting point.
    car.applyDriverInput(0.5f, 0.0f, false, false, false);
    // Left from +0.5: the return term and the turn together, 0.5 - 0.125 - 0.1.
    Frame(car, -1.0f, 0.0f);
    EXPECT_NEAR(car.GetSteerInput(), 0.275f, 1e-5f);
    // The owner's unsmoothed input is kept beside the ramped one; the device status below receives
    // the ramped value.
    EXPECT_FLOAT_EQ(car.GetRawSteer(), -1.0f);

    const auto& status =
        static_cast<const hkpVehicleDriverInputAnalogStatus&>(*car.GetVehicle()->m_deviceStatus);
    EXPECT_FLOAT_EQ(status.m_positionX, car.GetSteerInput());
    EXPECT_FALSE(status.m_handbrakeButtonPressed);
}

TEST_F(HavokVehicleControls, ThrottleRampsToTheKitsFullAcceleratorAndDecaysByTheSideItIsOn)
{
    PeHavokVehicleBase& car = Vehicle(hkVector4(0.0f, 1.2f, 0.0f));
    for (int i = 1; i <= 6; ++i)
        Frame(car, 0.0f, 1.0f);
    // The stored sign is reversed: the accelerator is negative and the brake positive.
    // getThrottle() turns it round and reports 1 for full accelerator.
    EXPECT_FLOAT_EQ(car.GetThrottleInput(), -1.0f);
    EXPECT_FLOAT_EQ(car.getThrottle(), 1.0f);
    Frame(car, 0.0f, 0.0f);
    // At or below 0 it decays by the brake side's rate (2).
    EXPECT_NEAR(car.GetThrottleInput(), -0.9f, 1e-5f);
    car.applyDriverInput(0.0f, 0.5f, false, false, false);
    // +0.5 is on the brake side, where getThrottle() reports 0 and not a negative number.
    EXPECT_FLOAT_EQ(car.getThrottle(), 0.0f);
    Frame(car, 0.0f, 0.0f);
    // Above 0, by the accelerator's (3).
    EXPECT_NEAR(car.GetThrottleInput(), 0.425f, 1e-5f);
    Frame(car, 0.0f, -1.0f);
    // Pressing the brake moves the value further up, by 0.2 in this frame.
    EXPECT_NEAR(car.GetThrottleInput(), 0.625f, 1e-5f);
}

TEST_F(HavokVehicleControls, OnlyRealInputWakesTheVehicleAndLiftsTheLock)
{
    PeHavokVehicleBase& car = Vehicle(hkVector4(0.0f, 1.2f, 0.0f));
    // The powerslide button alone does not count as real input: the chassis stays asleep, and the
    // lock and its handbrake stay on.
    Frame(car, 0.0f, 0.0f, true);
    EXPECT_FALSE(car.GetChassis()->isActive());
    EXPECT_TRUE(car.inputLocked);
    EXPECT_TRUE(car.GetVehicle()->locked);
    // A reference, so the later checks see what each new frame writes.
    const auto& status =
        static_cast<const hkpVehicleDriverInputAnalogStatus&>(*car.GetVehicle()->m_deviceStatus);
    EXPECT_TRUE(status.m_handbrakeButtonPressed);
    // Boost does count, even with no steering or throttle, and clears the lock on the owner's side
    // and in the vehicle.
    Frame(car, 0.0f, 0.0f, false, true);
    EXPECT_TRUE(car.GetChassis()->isActive());
    EXPECT_FALSE(car.inputLocked);
    EXPECT_FALSE(car.GetVehicle()->locked);
    EXPECT_TRUE(car.lockReachesVehicle);
    EXPECT_FALSE(status.m_handbrakeButtonPressed);
    // With this set, the powerslide button presses the handbrake on an unlocked vehicle too.
    car.powerslideLockWheels = true;
    Frame(car, 0.0f, 0.0f, true);
    EXPECT_TRUE(status.m_handbrakeButtonPressed);

    // The second argument keeps the lock from reaching the vehicle, so the two flags may differ.
    car.setInputLock(true, false);
    EXPECT_TRUE(car.inputLocked);
    EXPECT_FALSE(car.GetVehicle()->locked);
}

TEST_F(HavokVehicleControls, BoostRunsOnItsEnergyAndTellsTheCameraOnlyWhenAsked)
{
    PeHavokVehicleBase& car = Vehicle(hkVector4(0.0f, 1.2f, 0.0f));
    // Boost needs wheels on the ground, so the car has to come to rest first.
    Settle(car);
    ASSERT_EQ(car.GetWheelsInContact(), 4);
    // Both passes use the same car, so the second also shows that a boost which ran dry can start
    // again.
    for (bool tell : {false, true})
    {
        // The camera outlives each pass; without this the first pass's notices would be compared
        // again.
        camera.notices.clear();
        car.GetVehicle()->sendCameraMessages = tell;
        car.imagination = 0.1f;
        Frame(car, 0.0f, 0.0f, false, true);
        ASSERT_TRUE(car.IsBoosting());
        EXPECT_EQ(car.GetBoostStartMs(), timer.GetTimeMs());
        EXPECT_NE(car.GetBoostAction()->getWorld(), nullptr);
        int frames = 0;
        // The button stays down, so only the empty tank can end the boost. The limit of 10 stops
        // the loop if the tank never empties.
        while (car.IsBoosting() && frames < 10)
        {
            Frame(car, 0.0f, 0.0f, false, true);
            ++frames;
            EXPECT_GE(car.imagination, 0.0f);
        }
        // Ending on the second or third frame is accepted. The lower bound catches a boost that
        // dies at once, the upper one a drain that is too slow.
        EXPECT_GE(frames, 2);
        EXPECT_LE(frames, 3);
        EXPECT_EQ(car.imagination, 0.0f);
        EXPECT_EQ(car.GetBoostAction()->getWorld(), nullptr);
        // The action forgets its last speed when it leaves the world, so the next boost does not
        // start from an old value.
        EXPECT_EQ(car.GetBoostAction()->GetPreviousSpeed(), PeActionVehicleBoost::kNoSpeed);
        EXPECT_EQ(car.GetBoostStartMs(), 0u);
        const std::vector<std::pair<int32_t, int32_t>> told = {{2, 2}, {2, 0}};
        const std::vector<std::pair<int32_t, int32_t>> none;
        EXPECT_EQ(camera.notices, (tell ? told : none));
    }
}

TEST_F(HavokVehicleControls, BoostNeedsTwoWheelsAndAJumpEndsIt)
{
    PeHavokVehicleBase& car = Vehicle(hkVector4(0.0f, 1.2f, 0.0f));
    Settle(car);
    car.imagination = 5.0f;
    Frame(car, 0.0f, 0.0f, false, true);
    ASSERT_TRUE(car.IsBoosting());
    // Frame() runs no physics, so it is the step inside Lift() that takes the wheels off the
    // floor.
    Lift(car);
    Frame(car, 0.0f, 0.0f, false, true);
    EXPECT_EQ(car.GetWheelsInContact(), 0);
    EXPECT_FALSE(car.IsBoosting());
    // The button is still held and energy remains, yet the boost must not restart in the air.
    Frame(car, 0.0f, 0.0f, false, true);
    EXPECT_FALSE(car.IsBoosting());
}

TEST_F(HavokVehicleControls, PowerslideNeedsSpeedPastTwentyForwardsAndASteer)
{
    // Unit inertias of their own per axis, so that an axis taking another's factor or inertia shows.
    KynNameValue& row = *rows.emplace_back(std::make_unique<KynNameValue>(KitVehicleTuning()));
    row.SetFloat(u"fInertiaPitch", 2.0f);
    row.SetFloat(u"fInertiaYaw", 4.0f);
    row.SetFloat(u"fInertiaRoll", 0.5f);
    PeHavokVehicleBase& car = Vehicle(hkVector4(0.0f, 1.2f, 0.0f), &row);
    Settle(car);
    car.GetVehicle()->sendCameraMessages = true;
    struct Case
    {
        hkVector4 velocity;
        float steer;
        bool slides;
    };
    // Each of the first three rows breaks one condition: exactly 20 is not past the limit, -25 is
    // backwards, and 0 is no steer. The sliding row must stay last, because the checks after the
    // loop read the state it leaves.
    for (const Case& c :
         {Case{hkVector4(0, 0, 20.0f), 1.0f, false}, Case{hkVector4(0, 0, -25.0f), 1.0f, false},
          Case{hkVector4(0, 0, 25.0f), 0.0f, false}, Case{hkVector4(0, 0, 25.0f), -1.0f, true}})
    {
        car.GetChassis()->setLinearVelocity(c.velocity);
        Frame(car, c.steer, 0.0f, true);
        EXPECT_EQ(car.IsPowersliding(), c.slides) << c.velocity.z << " " << c.steer;
    }
    EXPECT_NE(car.GetPowerslideAction()->getWorld(), nullptr);
    EXPECT_TRUE(car.GetPowerslideAction()->IsActive());
    EXPECT_EQ(static_cast<const PeHavokVehicleSteering&>(*car.GetVehicle()->m_steering).powerslide, 1);
    // While sliding, friction and its maximum are set to the same value, and the rear wheels get
    // less than the front ones.
    EXPECT_FLOAT_EQ(Wheel(car, 0).m_friction, 0.8f);
    EXPECT_FLOAT_EQ(Wheel(car, 0).m_maxFriction, 0.8f);
    EXPECT_FLOAT_EQ(Wheel(car, 3).m_friction, 0.6f);
    EXPECT_FLOAT_EQ(Wheel(car, 3).m_slipAngle, 0.035f);
    // Pitch, yaw and roll factors over their unit inertias and the mass; the slide halves the roll factor.
    const hkVector4& inverse = car.GetVehicle()->m_data->m_chassisFrictionInertiaInvDiag;
    EXPECT_FLOAT_EQ(inverse.x, 0.2f / 2.0f / 1000.0f);
    EXPECT_FLOAT_EQ(inverse.y, 1.0f / 4.0f / 1000.0f);
    EXPECT_FLOAT_EQ(inverse.z, 0.3f * 0.5f / 0.5f / 1000.0f);
    EXPECT_FLOAT_EQ(inverse.w, 1.0f / 1000.0f);
    // Four frames asked for a slide but only one began, so a single notice is expected.
    const std::vector<std::pair<int32_t, int32_t>> told = {{2, 1}};
    EXPECT_EQ(camera.notices, told);
}

TEST_F(HavokVehicleControls, OnlyALongSlideDoublesTheGripForASecond)
{
    PeHavokVehicleBase& car = Vehicle(hkVector4(0.0f, 1.2f, 0.0f));
    Settle(car);
    // Starts a slide, lets the given time pass and releases the button; the releasing frame adds
    // another 50 ms. The velocity is set again on each call so that the slide's speed condition is
    // met.
    const auto slide = [&](float seconds)
    {
        car.GetChassis()->setLinearVelocity(hkVector4(0, 0, 25.0f));
        Frame(car, 1.0f, 0.0f, true);
        // A failed ASSERT leaves only this lambda, not the whole test.
        ASSERT_TRUE(car.IsPowersliding());
        Advance(seconds);
        Frame(car, 1.0f, 0.0f, false);
        EXPECT_FALSE(car.IsPowersliding());
        EXPECT_EQ(car.GetPowerslideAction()->getWorld(), nullptr);
        EXPECT_EQ(Wheel(car, 2).m_slipAngle, 0.0f);
    };
    // Too short to earn the bonus: friction goes back to its normal 1.5 and 3.0, and no grip timer
    // runs.
    slide(0.8f);
    EXPECT_FLOAT_EQ(Wheel(car, 0).m_friction, 1.5f);
    EXPECT_FLOAT_EQ(Wheel(car, 0).m_maxFriction, 3.0f);
    EXPECT_EQ(car.GetGripTimerMs(), 0u);

    // Long enough: friction and its maximum double to 3.0 and 6.0, on front and rear wheels alike.
    slide(1.5f);
    for (int w : {0, 3})
    {
        EXPECT_FLOAT_EQ(Wheel(car, w).m_friction, 3.0f);
        EXPECT_FLOAT_EQ(Wheel(car, w).m_maxFriction, 6.0f);
    }
    // 0.95 s later the bonus still holds, and at 1.05 s it is gone. update() alone ends it; no
    // driver input is needed.
    Advance(0.95f);
    car.update();
    EXPECT_FLOAT_EQ(Wheel(car, 0).m_friction, 3.0f);
    Advance(0.1f);
    car.update();
    EXPECT_FLOAT_EQ(Wheel(car, 0).m_friction, 1.5f);
    EXPECT_FLOAT_EQ(Wheel(car, 2).m_maxFriction, 3.0f);
    // The roll factor, halved during the slide, is back at its full 0.3.
    EXPECT_FLOAT_EQ(car.GetVehicle()->m_data->m_chassisFrictionInertiaInvDiag.z, 0.3f / 1000.0f);
}

TEST_F(HavokVehicleControls, ChassisSettersKeepTheSpeedLimitAndQueriesAnswer)
{
    PeHavokVehicleBase& car = Vehicle(hkVector4(0.0f, 1.2f, 0.0f));
    // The length is 400, so the vector is scaled by 300 / 400 to (0, 180, 240). The direction
    // survives, which clamping each axis would not ensure.
    car.setNiLinearVelocity(NiPoint3(0.0f, 240.0f, 320.0f));
    EXPECT_TRUE(car.GetChassis()->isActive());
    NiPoint3 v = car.getNiLinearVelocity();
    EXPECT_NEAR(v.y, 180.0f, 1e-3f);
    EXPECT_NEAR(v.z, 240.0f, 1e-3f);
    car.setNiLinearVelocity(NiPoint3(0.0f, 0.0f, 299.0f));
    EXPECT_FLOAT_EQ(car.getNiLinearVelocity().z, 299.0f);
    EXPECT_TRUE(car.reachesCollisionThreshold());
    car.setNiLinearVelocity(NiPoint3(0.0f, 0.0f, 9.0f));
    EXPECT_FALSE(car.reachesCollisionThreshold());

    NiPoint3 high;
    NiPoint3 low;
    // The high corner comes first. No step has run, so the car is still at y = 1.2 despite its
    // speed, and a half height of 0.5 gives 1.7 and 0.7.
    car.getChassisBounds(high, low);
    EXPECT_NEAR(high.y, 1.7f, 1e-4f);
    EXPECT_NEAR(high.z, 2.0f, 1e-4f);
    EXPECT_NEAR(low.y, 0.7f, 1e-4f);
    EXPECT_NEAR(low.x, -1.0f, 1e-4f);
    // 3 is the number reported for the chassis's MOTION_BOX_INERTIA.
    EXPECT_EQ(car.getChassisMotionType(), 3);
    EXPECT_EQ(car.getMotionType(), 3);

    // A quarter turn about y: forward becomes +x.
    car.setNiRotation(NiQuaternion(0.70710678f, 0.0f, 0.70710678f, 0.0f));
    EXPECT_NEAR(car.getNiForward().x, 1.0f, 1e-5f);
    EXPECT_NEAR(car.getForwardVector().x, 1.0f, 1e-5f);
    EXPECT_NEAR(car.getNiUp().y, 1.0f, 1e-5f);
    // Turning the chassis must not move it.
    EXPECT_NEAR(car.GetChassis()->getPosition().y, 1.2f, 1e-6f);
    car.setNiPosition(NiPoint3(3.0f, 4.0f, 5.0f));
    EXPECT_FLOAT_EQ(car.GetChassis()->getPosition().x, 3.0f);
    car.deactivateChassis();
    EXPECT_FALSE(car.GetChassis()->isActive());
    // The impulse has to wake the sleeping chassis, or it would have no effect.
    car.applyNiAngularImpulse(NiPoint3(0.0f, 100.0f, 0.0f));
    EXPECT_TRUE(car.GetChassis()->isActive());
    EXPECT_GT(car.GetChassis()->getAngularVelocity().y, 0.0f);
}

TEST_F(HavokVehicleControls, WithoutAVehicleQueriesGiveTheirDefaults)
{
    PeHavokVehicleBase bare(world.get(), kOwner, timer);
    const size_t mark = KynLogTexts::Lines().size();
    EXPECT_EQ(bare.getNiLinearVelocity(), NiPoint3::ZERO);
    EXPECT_TRUE(KynLogTexts::LoggedSince(mark, PeHavokVehicleBase::kNoVehicleVelocityText));
    EXPECT_EQ(bare.getNiUp(), NiPoint3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(bare.getNiForward(), NiPoint3(0.0f, 0.0f, 1.0f));
    EXPECT_FALSE(bare.reachesCollisionThreshold());
    EXPECT_EQ(bare.getChassisMotionType(), 0);
    EXPECT_EQ(bare.getAverageSkidEnergy(), 0.0f);
    EXPECT_EQ(bare.getThrottle(), 0.0f);
    EXPECT_FALSE(bare.isCollisionSpinDampingActive());
    NiPoint3 gravity(1.0f, 2.0f, 3.0f);
    // The count is 0 and the argument is left untouched, whereas getChassisBounds() below
    // overwrites both of its outputs with zero.
    EXPECT_EQ(bare.getPlanetGravity(gravity), 0);
    EXPECT_EQ(gravity, NiPoint3(1.0f, 2.0f, 3.0f));
    NiPoint3 high(1, 1, 1);
    NiPoint3 low(1, 1, 1);
    bare.getChassisBounds(high, low);
    EXPECT_EQ(high, NiPoint3::ZERO);
    EXPECT_EQ(low, NiPoint3::ZERO);
    bare.updateChassisCollisionGroup(5);
    EXPECT_TRUE(KynLogTexts::LoggedSince(mark, PeHavokVehicleBase::kNoVehicleGroupText));
    // These calls have nothing to check afterwards; they must simply return when there is no
    // vehicle.
    bare.setNiLinearVelocity(NiPoint3(1, 2, 3));
    bare.update();
    bare.updateAirReorient();
    // An info with bit 30 is refused, and the same group without it is accepted.
    EXPECT_FALSE(bare.ShouldCollideWith(0x40000003u, 1));
    EXPECT_TRUE(bare.ShouldCollideWith(3u, 1));
}

TEST_F(HavokVehicleControls, ASecondCollisionGroupChangeToTheSameGroupDoesNothing)
{
    PeHavokVehicleBase& car = Vehicle(hkVector4(0.0f, 1.2f, 0.0f));
    EXPECT_EQ(car.GetChassis()->getCollisionFilterInfo(), 12u) << "the row's group";
    // This getter reports the last group set through updateChassisCollisionGroup(), not the row's,
    // so it stays 0 although the chassis filters as 12.
    EXPECT_EQ(car.getChassisCollisionGroup(), 0) << "no group was given yet";
    car.updateChassisCollisionGroup(12);
    EXPECT_EQ(car.getChassisCollisionGroup(), 0) << "the chassis already had that group";
    car.updateChassisCollisionGroup(13);
    EXPECT_EQ(car.getChassisCollisionGroup(), 13);
    EXPECT_EQ(car.GetChassis()->getCollisionFilterInfo(), 13u);
    const size_t mark = KynLogTexts::Lines().size();
    // The repeat returns early, without a log line.
    car.updateChassisCollisionGroup(13);
    EXPECT_EQ(KynLogTexts::Lines().size(), mark);
    EXPECT_EQ(car.getChassisCollisionGroup(), 13);
}

TEST_F(HavokVehicleControls, AirborneReorientComesInTheAirAndGoesHalfASecondAfterLanding)
{
    PeHavokVehicleBase& car = Vehicle(hkVector4(0.0f, 1.2f, 0.0f));
    car.activateChassis();
    // The step inside Lift() is enough to bring both actions into the world; update() is not
    // called anywhere in this test.
    Lift(car);
    EXPECT_TRUE(car.IsRollReorientOn());
    EXPECT_TRUE(car.IsPitchReorientOn());
    EXPECT_NE(car.GetRollReorientAction()->getWorld(), nullptr);
    EXPECT_NE(car.GetPitchReorientAction()->getWorld(), nullptr);
    Land(car);
    // The delay counts from the landing: at 0.45 s the actions are still on, at 0.55 s they are
    // off.
    Run(0.45f);
    EXPECT_TRUE(car.IsRollReorientOn());
    Run(0.1f);
    EXPECT_FALSE(car.IsRollReorientOn());
    EXPECT_FALSE(car.IsPitchReorientOn());
    EXPECT_EQ(car.GetRollReorientAction()->getWorld(), nullptr);
    EXPECT_EQ(car.GetPitchReorientAction()->getWorld(), nullptr);
}

TEST_F(HavokVehicleControls, EachVehicleStepCountsTheWheelsInContactBeforeTheOwnersUpdate)
{
    PeHavokVehicleBase& car = Vehicle(hkVector4(0.0f, 1.2f, 0.0f));
    Settle(car);
    ASSERT_EQ(car.GetWheelsInContact(), 4);
    // World steps only, as when the owner reads the vehicle before its own update().
    Lift(car);
    EXPECT_EQ(car.GetWheelsInContact(), 0);
    Land(car);
    Run(0.2f);
    EXPECT_EQ(car.GetWheelsInContact(), 4);
}

TEST_F(HavokVehicleControls, TwoVehiclesKeepTheirOwnLandingTimers)
{
    PeHavokVehicleBase& first = Vehicle(hkVector4(0.0f, 1.2f, 0.0f));
    PeHavokVehicleBase& second = Vehicle(hkVector4(10.0f, 1.2f, 0.0f));
    first.activateChassis();
    second.activateChassis();
    Lift(first);
    Lift(second, 10.0f);
    ASSERT_TRUE(first.IsRollReorientOn());
    ASSERT_TRUE(second.IsRollReorientOn());
    // The cars land 0.3 s apart. After the second wait the first has been down for 0.6 s and is
    // past the half second, while the second has had only 0.3 s. A timer shared by both would
    // switch them together.
    Land(first);
    Run(0.3f);
    Land(second, 10.0f);
    Run(0.3f);
    EXPECT_FALSE(first.IsRollReorientOn());
    EXPECT_TRUE(second.IsRollReorientOn());
    Run(0.3f);
    EXPECT_FALSE(second.IsRollReorientOn());
}

TEST_F(HavokVehicleControls, TheResetActionActsWhileTheButtonIsDown)
{
    PeHavokVehicleBase& car = Vehicle(hkVector4(0.0f, 1.2f, 0.0f));
    Advance(kFrame);
    // Called directly because Frame() passes false for the reset button. That also makes the
    // Frame() below act as the release.
    car.updateDriverInput(kFrame, 0.0f, 0.0f, false, false, true);
    EXPECT_TRUE(car.GetChassis()->isActive());
    car.update();
    EXPECT_NE(car.GetResetReorientAction()->getWorld(), nullptr);
    Frame(car, 0.0f, 0.0f);
    EXPECT_EQ(car.GetResetReorientAction()->getWorld(), nullptr);
}

TEST_F(HavokVehicleControls, PlanetGravityOnTheChassisIsCountedAndSummed)
{
    hkpRigidBody* planet = Box(hkVector4(3.0f, 3.0f, 3.0f), hkVector4(60.0f, 20.0f, 60.0f));
    PeHavokVehicleBase& car = Vehicle(hkVector4(60.0f, 30.0f, 60.0f));
    NiPoint3 gravity(1.0f, 2.0f, 3.0f);
    // The planet body alone exerts no pull; it takes the phantom added below.
    EXPECT_EQ(car.getPlanetGravity(gravity), 0);
    EXPECT_EQ(gravity, NiPoint3(1.0f, 2.0f, 3.0f));
    const hkAabb around{hkVector4(50.0f, 15.0f, 50.0f), hkVector4(70.0f, 40.0f, 70.0f)};
    auto* phantom = new PeGravityPhantom(planet, around, world->getWorld()->getGravity(), 20.0f, 0);
    world->getWorld()->addPhantom(phantom);
    phantom->removeReference();
    // The car is already inside the phantom's box, and the count is read after a step has run.
    Run(kStep);
    EXPECT_EQ(car.getPlanetGravity(gravity), 1);
    // The car is straight above the planet, so the whole strength of 20 points down y.
    EXPECT_NEAR(gravity.y, -20.0f, 1e-3f);
    NiPoint3 direction;
    EXPECT_EQ(car.getGravityDirection(direction), 1);
    // The direction is not normalised; it is the same vector of length 20.
    EXPECT_EQ(direction, gravity);
}

TEST_F(HavokVehicleControls, TheCollisionSpinDampingIsReportedForTheLastStep)
{
    PeHavokVehicleBase& car = Vehicle(hkVector4(0.0f, 1.2f, 0.0f));
    // High above the floor no contact can alter the spin, so only the velocity set here matters.
    Lift(car);
    EXPECT_FALSE(car.isCollisionSpinDampingActive());
    car.setNiAngularVelocity(NiPoint3(0.0f, 20.0f, 0.0f));
    // The query describes the last step, so every new spin needs a step before the answer can
    // change: 20 switches the damping on, 0.5 leaves it off.
    Run(kStep);
    EXPECT_TRUE(car.isCollisionSpinDampingActive());
    car.setNiAngularVelocity(NiPoint3(0.0f, 0.5f, 0.0f));
    Run(kStep);
    EXPECT_FALSE(car.isCollisionSpinDampingActive());
}
