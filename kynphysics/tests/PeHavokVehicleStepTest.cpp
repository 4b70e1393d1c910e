/*
 * Drives vehicles in a shared test world for short spans and checks the chassis, wheels and
 * friction solve that result. Drive takes a time in seconds, then steer, throttle and, where
 * given, the powerslide button, while Run lets time pass without driver input. A car starts facing
 * +z, so driving forward shows as growing z and a right turn as falling x. Motion is checked with
 * loose bounds, while flags, log counts and wheels that must not turn are checked exactly.
 */
#include "HavokVehicleTestWorld.h"
#include "kynutil/testing/KynLogTexts.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
using HavokVehicleStep = HavokVehicleWorld;

// Height is left out, so a chassis settling on its springs does not count as having moved. Between
// (0, 3, 0) and (3, 9, 4) the result is hypot(-3, -4) = 5.
float Horizontal(const hkVector4& a, const hkVector4& b)
{
    return std::hypot(a.x - b.x, a.z - b.z);
}
} // namespace

TEST_F(HavokVehicleStep, TheChassisSleepsUntilTheFirstInput)
{
    PeHavokVehicleBase& car = Vehicle(hkVector4(0.0f, 3.0f, 0.0f));
    hkpRigidBody* chassis = car.GetChassis();
    // Hanging at height 3, an active chassis would fall within this second, so the unchanged
    // height shows that it was not simulated.
    Run(1.0f);
    EXPECT_FALSE(chassis->isActive());
    EXPECT_FLOAT_EQ(chassis->getPosition().y, 3.0f);
    Drive(car, 2.0f, 0.0f, 1.0f);
    EXPECT_TRUE(chassis->isActive());
    EXPECT_LT(chassis->getPosition().y, 1.3f);
    EXPECT_GT(chassis->getPosition().z, 1.0f);
}

TEST_F(HavokVehicleStep, ALockedVehicleStaysOnASlope)
{
    // The level floor has to go first, or it would hold up the wheels in place of the tilted box.
    world->getWorld()->removeEntity(floor);
    // A quaternion holds the sine and cosine of half the angle, so 0.1 goes in for a turn of 0.2.
    // A tilt about x leaves heights along x equal, which puts the cars at x = -5 and x = 5 on the
    // same part of the slope.
    const float half = 0.5f * 0.2f; // a slope of 0.2 rad about x
    Box(hkVector4(60.0f, 1.0f, 60.0f), hkVector4(0.0f, -1.0f, 0.0f), hkpMotion::MOTION_FIXED, 1.0f,
        hkQuaternion(std::sin(half), 0.0f, 0.0f, std::cos(half)));
    PeHavokVehicleBase& held = Vehicle(hkVector4(-5.0f, 1.3f, 0.0f));
    PeHavokVehicleBase& free = Vehicle(hkVector4(5.0f, 1.3f, 0.0f));
    // Both are woken by hand, since a sleeping chassis would also stay where it is and the locked
    // car would then pass for the wrong reason.
    held.activateChassis();
    free.activateChassis();
    free.setInputLock(false, true);
    // Both cars settle on the slope before their places are noted, so that the landing is not
    // measured as sliding.
    Run(0.5f);
    const hkVector4 freeAt = free.GetChassis()->getPosition();
    const hkVector4 heldAt = held.GetChassis()->getPosition();
    Run(2.0f);
    EXPECT_TRUE(held.GetVehicle()->locked);
    EXPECT_LT(Horizontal(held.GetChassis()->getPosition(), heldAt), 0.1f);
    EXPECT_GT(Horizontal(free.GetChassis()->getPosition(), freeAt), 2.0f);
    for (int w = 0; w < 4; ++w)
        EXPECT_EQ(held.GetVehicle()->m_wheelsInfo[w].m_spinVelocity, 0.0f);
}

TEST_F(HavokVehicleStep, DrivesToAboutItsTopSpeedAndSteersRight)
{
    PeHavokVehicleBase& car = Vehicle(hkVector4(0.0f, 1.2f, 0.0f));
    // The floor ends 150 ahead: 4 s reach the top speed well before.
    Drive(car, 4.0f, 0.0f, 1.0f);
    // With a top speed of 30, the two bounds let through speeds between 25.5 and 31.5.
    const float speed = car.GetVehicle()->calcForwardSpeed();
    EXPECT_GT(speed, 30.0f * 0.85f);
    EXPECT_LT(speed, 30.0f * 1.05f);
    EXPECT_NEAR(car.GetChassis()->getPosition().x, 0.0f, 0.5f);
    EXPECT_NEAR(car.getNiUp().y, 1.0f, 0.01f);
    Drive(car, 1.0f, 1.0f, 1.0f);
    // The chassis's right is -x.
    EXPECT_LT(car.getNiForward().x, -0.2f);
    // An up vector with y above 0.95 leans less than about 18 degrees, so the car has turned at
    // speed without tipping.
    EXPECT_GT(car.getNiUp().y, 0.95f);
}

TEST_F(HavokVehicleStep, AHandbrakeTurnMakesTheRearSlide)
{
    PeHavokVehicleBase& car = Vehicle(hkVector4(0.0f, 1.2f, 0.0f));
    // Below the powerslide's speed, the powerslide button only works the handbrake.
    car.powerslideLockWheels = true;
    Drive(car, 0.6f, 0.0f, 1.0f);
    // The rest only makes sense below this speed, where the button does not start a powerslide, so
    // the test stops here if the car is already too fast.
    ASSERT_LT(car.getNiLinearVelocity().Length(), 20.0f);
    Drive(car, 0.3f, 1.0f, 0.0f, true);
    EXPECT_FALSE(car.IsPowersliding());
    const PeHavokVehicleInstance& vehicle = *car.GetVehicle();
    // The handbrake fixes single wheels and is separate from the lock on the whole vehicle, which
    // must stay off.
    EXPECT_FALSE(vehicle.locked);
    EXPECT_TRUE(vehicle.m_isFixed[2]);
    EXPECT_FALSE(vehicle.m_isFixed[0]);
    EXPECT_EQ(vehicle.m_wheelsInfo[3].m_spinVelocity, 0.0f);
    // The sign of the slip depends on the way the car turns, so sizes are compared. Axis 0 is the
    // front pair of wheels and axis 1 the rear pair, wheels 2 and 3.
    const float front = std::fabs(vehicle.m_frictionStatus.m_axis[0].m_side_slip_velocity);
    const float rear = std::fabs(vehicle.m_frictionStatus.m_axis[1].m_side_slip_velocity);
    EXPECT_GT(rear, 1.0f);
    // The first bound alone would also pass if the whole car slid sideways. With 1.5 at the rear
    // and 1 at the front it holds, but this one fails.
    EXPECT_GT(rear, 2.0f * front);
    // A sliding tyre on fixed ground leaves its skid energy.
    EXPECT_GT(vehicle.m_wheelsInfo[2].m_skidEnergyDensity, 0.0f);
    EXPECT_GT(car.getAverageSkidEnergy(), 0.0f);
}

TEST_F(HavokVehicleStep, ASolveThatIsNotFiniteFallsBackOnTheLastGoodOne)
{
    PeHavokVehicleBase& car = Vehicle(hkVector4(0.0f, 1.2f, 0.0f));
    Drive(car, 0.3f, 0.0f, 1.0f);
    PeHavokVehicleInstance& vehicle = *car.GetVehicle();
    // Held by value, so that it can later show whether the failed step wrote over the backup.
    const hkVector4 good = vehicle.frictionBackup.m_chassis.m_linearVel;
    // A reference to the vehicle's own parameters, so the values set below reach the next friction
    // solve.
    std::vector<hkpVehicleData::WheelComponentParams>& wheels = vehicle.m_data->m_wheelParams;
    const float friction = wheels[0].m_friction;
    for (auto& wheel : wheels)
        wheel.m_friction = std::numeric_limits<float>::quiet_NaN();
    const size_t mark = KynLogTexts::Lines().size();
    // Just one step is driven, so a single bad solve must leave a single log line, not one for
    // each wheel.
    Drive(car, kStep, 0.0f, 1.0f);
    EXPECT_EQ(std::count(KynLogTexts::Lines().begin() + static_cast<std::ptrdiff_t>(mark),
                         KynLogTexts::Lines().end(),
                         std::u16string(PeHavokVehicleInstance::kFrictionBackupText)),
              1);
    const hkVector4 kept = car.GetChassis()->getLinearVelocity();
    EXPECT_TRUE(std::isfinite(kept.x) && std::isfinite(kept.y) && std::isfinite(kept.z));
    // The last good step's velocities, as the world then moved them for one step.
    EXPECT_NEAR(kept.z, good.z, 0.2f);
    // The backup must come through the bad step unchanged, hence the exact comparison.
    EXPECT_EQ(vehicle.frictionBackup.m_chassis.m_linearVel, good);

    for (auto& wheel : wheels)
        wheel.m_friction = friction;
    const size_t again = KynLogTexts::Lines().size();
    // With usable friction again, three steps must add no log line and the backup must move on
    // with the growing speed. A wheel spin that is still finite shows that the bad value did not
    // stay behind in the wheel's state.
    Drive(car, 3.0f * kStep, 0.0f, 1.0f);
    EXPECT_EQ(KynLogTexts::Lines().size(), again);
    EXPECT_GT(vehicle.frictionBackup.m_chassis.m_linearVel.z, good.z);
    EXPECT_TRUE(std::isfinite(vehicle.m_wheelsInfo[0].m_spinVelocity));
}

TEST_F(HavokVehicleStep, APlatformUnderTheWheelsChangesSpeedByAtMostTenPerSecond)
{
    world->getWorld()->removeEntity(floor);
    hkpRigidBody* platform = Box(hkVector4(30.0f, 0.5f, 30.0f), hkVector4(0.0f, 19.5f, 0.0f),
                                 hkpMotion::MOTION_BOX_INERTIA, 50.0f);
    // Without gravity the free platform does not drop, so its changes of velocity come from the
    // car.
    platform->setGravityFactor(0.0f);
    PeHavokVehicleBase& car = Vehicle(hkVector4(0.0f, 21.2f, 0.0f));
    // Only the tyres' friction reaches the platform.
    for (auto& wheel : car.GetVehicle()->m_data->m_wheelParams)
        wheel.m_forceFeedbackMultiplier = 0.0f;
    float largest = 0.0f;
    hkVector4 before = platform->getLinearVelocity();
    for (int i = 0; i < 60; ++i)
    {
        // One step per call, so that each difference is between neighbouring steps.
        Drive(car, kStep, 0.0f, 1.0f);
        const hkVector4 now = platform->getLinearVelocity();
        largest = std::max(
            {largest, std::fabs(now.x - before.x), std::fabs(now.y - before.y), std::fabs(now.z - before.z)});
        before = now;
    }
    EXPECT_LE(largest, 10.0f * kStep * 1.001f);
    // The upper bound would hold for a platform that is hardly touched. This one shows that the
    // tyres pushed hard enough for the limit to matter.
    EXPECT_GT(largest, 10.0f * kStep * 0.5f);
    // The car speeds up towards +z, so its tyres push the platform the other way.
    EXPECT_LT(platform->getLinearVelocity().z, -1.0f);
}

TEST_F(HavokVehicleStep, TheChassisTellsItsOwnerOfItsContacts)
{
    PeHavokVehicleBase& car = Vehicle(hkVector4(0.0f, 1.2f, 0.0f));
    EXPECT_NE(car.GetVehicle()->collisionListener, nullptr);
    EXPECT_EQ(car.GetVehicle()->owner, &car);
    Drive(car, 0.5f, 0.0f, 1.0f);
    EXPECT_EQ(car.GetWheelsInContact(), 4);
    EXPECT_EQ(car.GetGroundProperty(), 0);
    EXPECT_FALSE(car.GetVehicle()->airborne);
}

TEST_F(HavokVehicleStep, HoldingTheBrakeAtAStandstillReverses)
{
    PeHavokVehicleBase& car = Vehicle(hkVector4(0.0f, 1.2f, 0.0f));
    // Reverse does not come in at once: after 0.3 s of braking it is still off, and after 2 s more
    // it is on.
    Drive(car, 0.3f, 0.0f, -1.0f);
    EXPECT_FALSE(car.GetVehicle()->m_isReversing);
    Drive(car, 2.0f, 0.0f, -1.0f);
    EXPECT_TRUE(car.GetVehicle()->m_isReversing);
    EXPECT_LT(car.GetVehicle()->calcForwardSpeed(), -3.0f);
    EXPECT_LT(car.GetChassis()->getPosition().z, -2.0f);
    // The throttle the owner shows while reversing is the brake side's.
    EXPECT_FLOAT_EQ(car.getThrottle(), -1.0f);
    // Letting go and accelerating drives forwards again.
    Drive(car, 2.0f, 0.0f, 1.0f);
    EXPECT_FALSE(car.GetVehicle()->m_isReversing);
    EXPECT_GT(car.GetVehicle()->calcForwardSpeed(), 3.0f);
}

TEST_F(HavokVehicleStep, AnEmptyRowBuildsAVehicleThatStepsWithoutFault)
{
    const KynNameValue empty;
    PeHavokVehicleBase& car = Vehicle(hkVector4(0.0f, 3.0f, 0.0f), &empty);
    car.imagination = 1.0f;
    const size_t mark = KynLogTexts::Lines().size();
    // The steps of a drive are written out here in their order: time, driver input, world step,
    // then the vehicle's update.
    for (int i = 0; i < 60; ++i)
    {
        Advance(kStep);
        // The last input flips with each step, true for i = 0 and false for i = 1, so that
        // pressing and letting go are both met many times.
        car.updateDriverInput(kStep, 1.0f, 1.0f, true, true, i % 2 == 0);
        world->getWorld()->stepDeltaTime(kStep);
        car.update();
    }
    const hkVector4 at = car.GetChassis()->getPosition();
    EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z));
    const NiPoint3 v = car.getNiLinearVelocity();
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
    // The fallback also gives finite velocities, so the checks above could pass on it. No such
    // line in the log means that the solves themselves stayed finite.
    EXPECT_FALSE(KynLogTexts::LoggedSince(mark, PeHavokVehicleInstance::kFrictionBackupText));
}
