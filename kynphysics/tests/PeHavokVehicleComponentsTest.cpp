/*
 * Checks the vehicle's parts one by one: the tuning catalogue, configuration and creation, driver
 * input, steering, brakes and wheel contacts. The component tests set a status, velocity or spin
 * by hand, call the calc function directly and read its output struct, so no world step blurs the
 * numbers. Where a part waits for time to pass, the test moves the clock with Advance() or repeats
 * the call with a known step. The last two tests do step the world, with posts in place of the
 * floor.
 */
#include "HavokVehicleTestWorld.h"
#include "kynphysics/PeActionVehicleBoost.h"
#include "kynphysics/PeActionVehiclePowerslide.h"
#include "kynphysics/PeGameWorld.h"
#include "kynphysics/PeHavokVehicleBrake.h"
#include "kynphysics/PeHavokVehicleDriverInput.h"
#include "kynphysics/PeHavokVehicleSteering.h"
#include "kynphysics/PeHavokVehicleTuning.h"
#include "kynphysics/PeHavokVehicleWheelCollide.h"
#include "kynutil/testing/KynLogTexts.h"
#include "platform/physics/hkpAabbPhantom.h"
#include "platform/physics/hkpReorientAction.h"
#include "platform/physics/hkpVehicleDefaultEngine.h"
#include "platform/physics/hkpVehicleDefaultTransmission.h"
#include "platform/physics/hkpVehicleSuspension.h"

#include <cmath>
#include <set>
#include <string>

namespace
{
using Filtered = hkpVehicleDriverInput::FilteredDriverInputOutput;

struct HavokVehicleComponents : HavokVehicleWorld
{
    // Hands out the inner instance, not the PeHavokVehicleBase around it, because the calc
    // functions take the instance. Each call builds another vehicle at the same spot, so a test
    // calls it once and keeps the reference.
    PeHavokVehicleInstance& Car()
    {
        PeHavokVehicleBase& car = Vehicle(hkVector4(0.0f, 1.2f, 0.0f));
        return *car.GetVehicle();
    }
    // The cast is unchecked and relies on the vehicle having been created with an analog device
    // status.
    static hkpVehicleDriverInputAnalogStatus& Status(PeHavokVehicleInstance& vehicle)
    {
        return static_cast<hkpVehicleDriverInputAnalogStatus&>(*vehicle.m_deviceStatus);
    }
    static const hkStepInfo kStepInfo;
};
// Step length and its inverse; the two must agree, as they do in the brake test's {0.125, 8}.
const hkStepInfo HavokVehicleComponents::kStepInfo{1.0f / 60.0f, 60.0f};
} // namespace

TEST(PeHavokVehicleTuning, TheCatalogueNamesEachKeyOnceByItsType)
{
    std::set<std::u16string> names;
    int cached = 0;
    // Relies on the keys running without gaps from 0 up to Count.
    for (int k = 0; k < static_cast<int>(PeHavokVehicleKey::Count); ++k)
    {
        const auto& info = PeHavokVehicleTuning::Info(static_cast<PeHavokVehicleKey>(k));
        const std::u16string name(info.name);
        // insert() reports false for a name already seen, which is how a duplicate shows. The
        // message narrows the name character by character, which is enough for plain ASCII keys.
        EXPECT_TRUE(names.insert(name).second) << std::string(name.begin(), name.end());
        // The first letter carries the type: an 'i' name must be Int, and a name with another
        // first letter must not be.
        EXPECT_EQ(info.type == PeHavokVehicleTuning::Type::Int, name[0] == u'i');
        EXPECT_NE(info.readers, 0);
        cached += (info.readers & PeHavokVehicleTuning::kConfig) != 0 ? 1 : 0;
    }
    // A key that gains or loses the kConfig reader changes this count, so the number has to be
    // updated along with the catalogue.
    EXPECT_EQ(cached, 15);

    KynNameValue row;
    // A key missing from the row reads as 0 through both getters.
    EXPECT_EQ(PeHavokVehicleTuning::Get(row, PeHavokVehicleKey::Mass), 0.0f);
    EXPECT_EQ(PeHavokVehicleTuning::GetInt(row, PeHavokVehicleKey::ChassisCollisionGroup), 0);
    // Each getter converts from the other stored type. 2.9 becomes 2, so the integer getter
    // truncates; rounding would give 3.
    row.SetFloat(u"fSkillCost", 2.9f);
    row.SetInt32(u"iPowerslideNumTorqueApplications", 7);
    EXPECT_EQ(PeHavokVehicleTuning::GetInt(row, PeHavokVehicleKey::SkillCost), 2);
    EXPECT_EQ(PeHavokVehicleTuning::Get(row, PeHavokVehicleKey::PowerslideNumTorqueApplications), 7.0f);
    // 1e20 does not fit an int32 and is held at INT32_MAX, and NaN reads as 0. A bare cast of
    // either value would be undefined behaviour in C++.
    row.SetFloat(u"fSkillCost", 1e20f);
    EXPECT_EQ(PeHavokVehicleTuning::GetInt(row, PeHavokVehicleKey::SkillCost), INT32_MAX);
    row.SetFloat(u"fSkillCost", std::nanf(""));
    EXPECT_EQ(PeHavokVehicleTuning::GetInt(row, PeHavokVehicleKey::SkillCost), 0);
}

TEST_F(HavokVehicleComponents, ConfigCachesTheRowAndCreationNeedsIt)
{
    // Built by hand, not through Vehicle(), so that configuration, shape and creation can each be
    // tried without the step before it.
    PeHavokVehicleBase bare(world.get(), kOwner, timer);
    EXPECT_FALSE(bare.setupVehicleConfig(nullptr));
    PeRigidBodyBase shape;
    shape.Init(world.get(), kOwner);
    shape.createRigidBodyFromShape(new hkpBoxShape(hkVector4(1, 0.5f, 2), 0.0f), NiPoint3::ZERO, 12, false,
                                   false, NiQuaternion::IDENTITY);
    // Remembers how many lines the log holds, so that only text logged after this point can
    // satisfy the check.
    const size_t mark = KynLogTexts::Lines().size();
    EXPECT_EQ(bare.createVehicle(hkVector4(0, 2, 0), &shape), nullptr);
    EXPECT_TRUE(KynLogTexts::LoggedSince(mark, PeHavokVehicleBase::kNoConfigText));
    EXPECT_EQ(bare.GetVehicle(), nullptr);

    KynNameValue row = KitVehicleTuning();
    row.SetFloat(u"fMaxSpeed", 100.0f);
    row.SetFloat(u"fBoostTopSpeed", 4.0f);
    // A negative strength and a None value are two ways to switch a reorient action off; both
    // getters must then return null, while the reset action is still created.
    row.SetFloat(u"fReorientPitchStrength", -1.0f);
    row.SetNone(u"fReorientRollStrength");
    row.SetFloat(u"fCenterOfMassRight", 0.2f);
    row.SetFloat(u"fCenterOfMassUp", -0.3f);
    row.SetFloat(u"fCenterOfMassFwd", 0.4f);
    EXPECT_TRUE(bare.setupVehicleConfig(&row));
    EXPECT_EQ(bare.skillCost, 2);
    EXPECT_FLOAT_EQ(bare.GetMaxSpeed(), 100.0f);
    EXPECT_FLOAT_EQ(bare.imaginationTankSize, 10.0f);
    ASSERT_NE(bare.createVehicle(hkVector4(0, 2, 0), &shape), nullptr);
    // The row holds 100 for fMaxSpeed and 4 for fBoostTopSpeed, whose product would be 400. The
    // expected target is 300, the same figure as the chassis's maximum linear velocity below.
    EXPECT_FLOAT_EQ(bare.GetBoostAction()->GetTargetSpeed(), 300.0f);
    EXPECT_EQ(bare.GetPitchReorientAction(), nullptr);
    EXPECT_EQ(bare.GetRollReorientAction(), nullptr);
    EXPECT_NE(bare.GetResetReorientAction(), nullptr);
    EXPECT_FLOAT_EQ(bare.GetResetReorientAction()->m_strength, 100.0f);

    hkpRigidBody* chassis = bare.GetChassis();
    // Creation leaves the chassis asleep, which is why tests that step a new vehicle call
    // activateChassis() first.
    EXPECT_FALSE(chassis->isActive());
    EXPECT_EQ(chassis->getCollisionFilterInfo(), 12u);
    EXPECT_FLOAT_EQ(chassis->getRestitution(), 0.25f);
    EXPECT_FLOAT_EQ(chassis->getMaxLinearVelocity(), 300.0f);
    EXPECT_EQ(chassis->getMotionType(), hkpMotion::MOTION_BOX_INERTIA);
    // The box's own centre, moved by (-right, up, forward).
    EXPECT_EQ(chassis->getCenterOfMassLocal(), hkVector4(-0.2f, -0.3f, 0.4f));
    // The one action is the vehicle itself. Boost and powerslide exist by now but stay out of the
    // world until they are in use.
    EXPECT_EQ(chassis->getNumActions(), 1);
    // Removal takes out the vehicle action and leaves the chassis in the world. Both calls are
    // made twice to show that a repeat is harmless: after the second addToWorld() the chassis
    // still has one action, not two.
    bare.removeFromWorld();
    EXPECT_EQ(bare.GetVehicle()->getWorld(), nullptr);
    EXPECT_EQ(chassis->getWorld(), world->getWorld());
    bare.removeFromWorld();
    bare.addToWorld();
    EXPECT_EQ(bare.GetVehicle()->getWorld(), world->getWorld());
    bare.addToWorld();
    EXPECT_EQ(chassis->getNumActions(), 1);
    EXPECT_EQ(bare.GetBoostAction()->getWorld(), nullptr);
    EXPECT_EQ(bare.GetPowerslideAction()->getWorld(), nullptr);
    const auto& collide = static_cast<const PeHavokVehicleWheelCollide&>(*bare.GetVehicle()->m_wheelCollide);
    EXPECT_EQ(collide.m_wheelCollisionFilterInfo, 0x40000016u);
    EXPECT_NE(collide.getPhantom()->getWorld(), nullptr);
    bare.destroyVehicle();
    EXPECT_EQ(bare.GetVehicle(), nullptr);
    // Counts the actions of the whole world, so one left behind by the destroyed vehicle would
    // show here.
    EXPECT_EQ(world->getWorld()->getActions().size(), 0u);
}

TEST_F(HavokVehicleComponents, SetUpFollowsTheSettingsTable)
{
    PeHavokVehicleInstance& car = Car();
    const hkpVehicleData& data = *car.m_data;
    EXPECT_EQ(data.m_numWheels, 4);
    EXPECT_FLOAT_EQ(data.m_gravity.y, -30.0f);
    for (int w = 0; w < 4; ++w)
    {
        // Integer division pairs the wheels: 0 and 1 are on axle 0, 2 and 3 on axle 1. The later
        // checks use the same numbering, with 0 and 1 steered and 2 tied to the handbrake.
        EXPECT_EQ(data.m_wheelParams[w].m_axle, w / 2);
        EXPECT_FLOAT_EQ(data.m_wheelParams[w].m_maxFriction, 3.0f);
        EXPECT_FLOAT_EQ(data.m_wheelParams[w].m_maxContactBodyAcceleration, 60.0f);
    }
    const auto& engine = static_cast<const hkpVehicleDefaultEngine&>(*car.m_engine);
    EXPECT_FLOAT_EQ(engine.m_maxTorque, 1500.0f);
    const auto& transmission = static_cast<const hkpVehicleDefaultTransmission&>(*car.m_transmission);
    EXPECT_FLOAT_EQ(transmission.m_reverseGearRatio, 2.75f);
    EXPECT_FLOAT_EQ(transmission.m_wheelsTorqueRatio[0], 0.25f);
    // The expected ratio comes from the library's own helper, so this checks the inputs handed to
    // it (a top speed of 30 x 2.236997, about 67.11) and not the formula.
    EXPECT_FLOAT_EQ(transmission.m_primaryTransmissionRatio,
                    hkpVehicleDefaultTransmission::calculatePrimaryTransmissionRatio(30.0f * 2.236997f, 0.5f,
                                                                                     7500.0f, 2.0f));
    const auto& suspension = *car.m_suspension;
    EXPECT_FLOAT_EQ(suspension.m_wheelParams[0].m_hardpointChassisSpace.x, 0.9f);
    EXPECT_FLOAT_EQ(suspension.m_wheelParams[1].m_hardpointChassisSpace.x, -0.9f);
    EXPECT_FLOAT_EQ(suspension.m_wheelParams[3].m_hardpointChassisSpace.z, -1.5f);
    const auto& brake = static_cast<const PeHavokVehicleBrake&>(*car.m_brake);
    EXPECT_FALSE(brake.wheelBrakingProperties[1].isConnectedToHandbrake);
    EXPECT_TRUE(brake.wheelBrakingProperties[2].isConnectedToHandbrake);
    const auto& steering = static_cast<const PeHavokVehicleSteering&>(*car.m_steering);
    // Bits 0 and 1 are set, so only the front pair steers.
    EXPECT_EQ(steering.doesWheelSteer.to_ulong(), 0x3u);
}

TEST(PeHavokVehicleDriverInput, SteeringFollowsTheTwoSlopeCurve)
{
    KynFrameTimer timer(1, false);
    // Reference counted, so it is created on the heap and released with removeReference() at the
    // end; input is just a shorter name for it.
    auto* made = new PeHavokVehicleDriverInput(timer);
    PeHavokVehicleDriverInput& input = *made;
    // Change point 0.5, first slope 0.5, dead zone 0.1. The first part ends at 0.5 x (0.5 - 0.1) =
    // 0.2, and the remaining 0.8 is spread over the last 0.5 of travel, hence a second slope of
    // 1.6. Negative input mirrors the curve.
    input.SetCurve(0.5f, 0.5f, 0.1f);
    EXPECT_FLOAT_EQ(input.secondSlope, 1.6f);
    struct Case
    {
        float x, steering;
    };
    for (const Case& c :
         {Case{0.05f, 0.0f}, Case{0.3f, 0.1f}, Case{0.5f, 0.2f}, Case{1.0f, 1.0f}, Case{-0.3f, -0.1f}})
        EXPECT_NEAR(input.CalcSteeringInput(c.x), c.steering, 1e-6f) << c.x;
    // A change point at the end of the travel has no second slope to divide by.
    input.SetCurve(1.0f, 0.5f, 0.1f);
    // The first slope covers the whole travel here: 0.5 x (1.0 - 0.1) = 0.45, so full steering is
    // not reached.
    EXPECT_FLOAT_EQ(input.CalcSteeringInput(1.0f), 0.45f);
    made->removeReference();
}

TEST_F(HavokVehicleComponents, ReversingStartsAfterTheBrakeIsHeldAtAStandstill)
{
    PeHavokVehicleInstance& car = Car();
    auto& input = static_cast<PeHavokVehicleDriverInput&>(*car.m_driverInput);
    hkpVehicleDriverInputAnalogStatus& status = Status(car);
    Filtered out;
    status.m_positionY = 0.1f;
    input.calcDriverInput(kStepInfo, car, &status, out);
    EXPECT_FALSE(out.m_tryingToReverse);
    // 0 means that no wait is running. A light press of 0.1 goes through as braking but does not
    // start the wait.
    EXPECT_EQ(input.reverseTimerMs, 0u);
    EXPECT_FLOAT_EQ(out.m_brakePedalInput, 0.1f);

    status.m_positionY = 1.0f;
    input.calcDriverInput(kStepInfo, car, &status, out);
    EXPECT_FALSE(out.m_tryingToReverse);
    // The timer stores the clock's time at the press, not a duration. The wait therefore follows
    // Advance() and not the step passed in: 350 ms is still too early, and 2 ms more is enough.
    EXPECT_EQ(input.reverseTimerMs, timer.GetTimeMs());
    Advance(0.35f);
    input.calcDriverInput(kStepInfo, car, &status, out);
    EXPECT_FALSE(out.m_tryingToReverse);
    Advance(0.002f);
    input.calcDriverInput(kStepInfo, car, &status, out);
    EXPECT_TRUE(out.m_tryingToReverse);

    status.m_positionY = 0.0f;
    input.calcDriverInput(kStepInfo, car, &status, out);
    EXPECT_FALSE(out.m_tryingToReverse);
    // Letting go clears the wait, so the next press has to start it afresh.
    EXPECT_EQ(input.reverseTimerMs, 0u);

    // Reversing, the brake side drives.
    car.m_isReversing = true;
    status.m_positionY = 0.6f;
    input.calcDriverInput(kStepInfo, car, &status, out);
    EXPECT_FLOAT_EQ(out.m_acceleratorPedalInput, 0.6f);
    EXPECT_FLOAT_EQ(out.m_brakePedalInput, 0.0f);
}

TEST_F(HavokVehicleComponents, SteeringNarrowsWithForwardSpeed)
{
    PeHavokVehicleInstance& car = Car();
    auto& steering = static_cast<PeHavokVehicleSteering&>(*car.m_steering);
    const float max = 30.0f * 0.017453292f;
    const float min = 5.0f * 0.017453292f;
    Filtered input;
    struct Case
    {
        float speed, wheel;
        uint8_t powerslide;
        float angle;
    };
    // At speed 5 the angle is wheel x 30 degrees. Beyond that the divisors match (speed / 10)
    // squared, 4 at 20 and 100 at 100, while a powerslide at 20 divides by 2 only. At full lock
    // and speed 100 the result would be 0.3 degrees and is raised to the 5 degree minimum with its
    // sign kept; at 0.9 the minimum does not apply and 0.27 degrees stands.
    for (const Case& c : {Case{5.0f, 0.5f, 0, 0.5f * max}, Case{20.0f, 0.5f, 0, 0.5f * max / 4.0f},
                          Case{20.0f, 0.5f, 1, 0.5f * max / 2.0f}, Case{100.0f, 1.0f, 0, min},
                          Case{100.0f, -1.0f, 0, -min}, Case{100.0f, 0.9f, 0, 0.9f * max / 100.0f}})
    {
        // The chassis is unrotated, so speed along z is forward speed.
        car.getChassis()->setLinearVelocity(hkVector4(0.0f, 0.0f, c.speed));
        input.m_steeringWheelInput = c.wheel;
        steering.powerslide = c.powerslide;
        hkpVehicleSteering::SteeringAnglesOutput out;
        steering.calcSteering(kStepInfo, car, input, out);
        EXPECT_NEAR(out.m_mainSteeringAngle, c.angle, 1e-5f) << c.speed << " " << c.wheel;
        EXPECT_FLOAT_EQ(steering.lastMainAngle, out.m_mainSteeringAngle);
        // Front wheel 1 copies the main angle; rear wheel 2 stays straight.
        EXPECT_FLOAT_EQ(out.m_wheelsSteeringAngle[1], out.m_mainSteeringAngle);
        EXPECT_EQ(out.m_wheelsSteeringAngle[2], 0.0f);
    }
}

TEST_F(HavokVehicleComponents, BrakesBlockOnlyAfterTheMinimumTime)
{
    PeHavokVehicleInstance& car = Car();
    auto& brake = static_cast<PeHavokVehicleBrake&>(*car.m_brake);
    const hkStepInfo step{0.125f, 8.0f};
    Filtered input;
    hkpVehicleBrake::WheelBreakingOutput out;
    // Each press starts from an empty output, then stores the pedal time in the car, as no vehicle
    // step does it here. Without that copy the time would not build up from one press to the next.
    const auto press = [&](float pedal)
    {
        input.m_brakePedalInput = pedal;
        out = hkpVehicleBrake::WheelBreakingOutput();
        brake.calcBreakingInfo(step, car, input, out);
        car.m_wheelsTimeSinceMaxPedalInput = out.m_wheelsTimeSinceMaxPedalInput;
    };
    car.m_wheelsInfo[0].m_spinVelocity = 10.0f;
    press(0.5f);
    // r x -(r x spin) x mass / dt = -0.5 x 0.5 x 10 x 10 / 0.125, within the pedal's 1,500.
    EXPECT_FLOAT_EQ(out.m_brakingTorque[0], -200.0f);
    // By the same formula a spin of 100 asks for 2,000, more than half a pedal provides, so the
    // torque stops at 1,500.
    car.m_wheelsInfo[0].m_spinVelocity = 100.0f;
    press(0.5f);
    EXPECT_FLOAT_EQ(out.m_brakingTorque[0], -1500.0f);
    // Half a pedal does not count towards blocking, however often it is pressed.
    EXPECT_EQ(out.m_wheelsTimeSinceMaxPedalInput, 0.0f);
    // Four full presses of 0.125 s leave the wheel turning; the fifth blocks all four wheels.
    // Releasing the pedal frees them and sets the time back to 0.
    for (int i = 0; i < 4; ++i)
    {
        press(1.0f);
        EXPECT_FALSE(out.m_isFixed[0]) << i;
    }
    press(1.0f);
    for (int w = 0; w < 4; ++w)
        EXPECT_TRUE(out.m_isFixed[w]);
    press(0.0f);
    EXPECT_FALSE(out.m_isFixed[0]);
    EXPECT_EQ(out.m_wheelsTimeSinceMaxPedalInput, 0.0f);
    // The handbrake blocks its two rear wheels at once, with no pedal and no waiting time.
    input.m_handbrakeOn = true;
    press(0.0f);
    EXPECT_FALSE(out.m_isFixed[1]);
    EXPECT_TRUE(out.m_isFixed[2]);
    EXPECT_TRUE(out.m_isFixed[3]);
}

TEST_F(HavokVehicleComponents, TwoWheelsOnPostsAreEnoughGround)
{
    // With the floor left in, the other wheels could find ground as well and the count would say
    // nothing about the posts.
    world->getWorld()->removeEntity(floor);
    // The posts stand under the hardpoints of front wheels 0 and 1 (x = 0.9 and -0.9, z = 1.5).
    Box(hkVector4(0.2f, 0.5f, 0.2f), hkVector4(0.9f, 0.0f, 1.5f));
    Box(hkVector4(0.2f, 0.5f, 0.2f), hkVector4(-0.9f, 0.0f, 1.5f));
    PeHavokVehicleBase& car = Vehicle(hkVector4(0.0f, 1.4f, 0.0f));
    car.activateChassis();
    world->getWorld()->stepDeltaTime(kStep);
    const auto& wheels = static_cast<const PeHavokVehicleWheelCollide&>(*car.GetVehicle()->m_wheelCollide);
    EXPECT_EQ(wheels.countHits(), 2);
    EXPECT_FALSE(car.GetVehicle()->airborne);
}

TEST_F(HavokVehicleComponents, OneWheelOnAPostCountsOneHitAndTheVehicleIsAirborne)
{
    world->getWorld()->removeEntity(floor);
    hkpRigidBody* post = Box(hkVector4(0.2f, 0.5f, 0.2f), hkVector4(0.9f, 0.0f, 1.5f));
    // The value put on the post must come back as the wheels' groundProperty and later from the
    // car's GetGroundProperty().
    post->addProperty(PeGameWorld::kSurfaceTypeProperty, 9);
    PeHavokVehicleBase& car = Vehicle(hkVector4(0.0f, 1.4f, 0.0f));
    car.activateChassis();
    world->getWorld()->stepDeltaTime(kStep);
    const auto& wheels = static_cast<const PeHavokVehicleWheelCollide&>(*car.GetVehicle()->m_wheelCollide);
    EXPECT_EQ(wheels.countHits(), 1);
    EXPECT_EQ(wheels.hitFlags[0], 1);
    EXPECT_EQ(wheels.groundProperty, 9);
    // One hit still counts as airborne while two, as in the test above, do not: the limit lies
    // between them.
    EXPECT_TRUE(car.GetVehicle()->airborne);
    car.update();
    EXPECT_EQ(car.GetWheelsInContact(), 1);
    EXPECT_EQ(car.GetGroundProperty(), 9);
    // One wheel on the ground is no ground for a boost.
    car.imagination = 5.0f;
    Advance(0.05f);
    car.updateDriverInput(0.05f, 0.0f, 0.0f, false, true, false);
    car.update();
    EXPECT_FALSE(car.IsBoosting());
    EXPECT_EQ(car.GetBoostAction()->getWorld(), nullptr);
}
