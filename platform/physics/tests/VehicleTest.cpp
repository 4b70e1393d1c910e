/*
 * Steps a simulated four-wheeled car, and in one test a single loose box, through a physics world
 * and checks where they end up. A car test calls Build once, then alternates writes to the shared
 * status with calls to Run. Inside each step those writes become pedal and steering values, which
 * the small steering and brake classes turn into wheel angles and held wheels, while default parts
 * supply the engine, gears and springs. SetUp makes the world and floor beforehand, and TearDown
 * takes apart whatever was built. The transmission test needs no world and checks one static
 * formula.
 */
#include "platform/physics/hkpBoxShape.h"
#include "platform/physics/hkpReorientAction.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpVehicleDefaultAerodynamics.h"
#include "platform/physics/hkpVehicleDefaultEngine.h"
#include "platform/physics/hkpVehicleDefaultSuspension.h"
#include "platform/physics/hkpVehicleDefaultTransmission.h"
#include "platform/physics/hkpVehicleDefaultVelocityDamper.h"
#include "platform/physics/hkpVehicleInstance.h"
#include "platform/physics/hkpVehicleRayCastWheelCollide.h"
#include "platform/physics/hkpWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{
constexpr float kDt = 1.0f / 60.0f;
constexpr float kTopSpeed = 20.0f;

// Pedals straight from the pedal axis, the steering wheel from x.
class PlainDriverInput : public hkpVehicleDriverInput
{
public:
    void calcDriverInput(const hkStepInfo&, const hkpVehicleInstance&,
                         const hkpVehicleDriverInputStatus* status, FilteredDriverInputOutput& out) override
    {
        // The cast relies on Build having put an analog status in m_deviceStatus; a status of
        // another type would be misread here.
        const auto& analog = static_cast<const hkpVehicleDriverInputAnalogStatus&>(*status);
        // Negative y is forward: -1 gives accelerator 1 and brake 0, +1 gives the reverse, so the
        // two pedals are never down together.
        out.m_acceleratorPedalInput = std::max(0.0f, -analog.m_positionY);
        out.m_brakePedalInput = std::max(0.0f, analog.m_positionY);
        out.m_steeringWheelInput = analog.m_positionX;
        out.m_handbrakeOn = analog.m_handbrakeButtonPressed;
    }
};

// Front wheels turn by half a radian at full lock.
class PlainSteering : public hkpVehicleSteering
{
public:
    void calcSteering(const hkStepInfo& step, const hkpVehicleInstance& vehicle,
                      const hkpVehicleDriverInput::FilteredDriverInputOutput& input,
                      SteeringAnglesOutput& out) override
    {
        out.m_mainSteeringAngle = calcMainSteeringAngle(step, vehicle, input);
        // Only wheels 0 and 1, the front pair, are written; the entries for the rear wheels stay
        // as the caller prepared them.
        out.m_wheelsSteeringAngle[0] = out.m_wheelsSteeringAngle[1] = out.m_mainSteeringAngle;
    }
    float calcMainSteeringAngle(const hkStepInfo&, const hkpVehicleInstance&,
                                const hkpVehicleDriverInput::FilteredDriverInputOutput& input) override
    {
        return input.m_steeringWheelInput * 0.5f;
    }
};

// The handbrake holds the rear wheels.
class PlainBrake : public hkpVehicleBrake
{
public:
    void calcBreakingInfo(const hkStepInfo&, const hkpVehicleInstance&,
                          const hkpVehicleDriverInput::FilteredDriverInputOutput& input,
                          WheelBreakingOutput& out) override
    {
        for (int w = 0; w < 4; ++w)
            out.m_isFixed[w] = input.m_handbrakeOn && w >= 2;
    }
};

// A 1,000 kg box car on four wheels over a fixed floor whose top is y = 0, under gravity 10.
struct VehicleFixture : ::testing::Test
{
    void SetUp() override
    {
        hkpWorldCinfo info;
        info.setBroadPhaseWorldSize(2000.0f);
        info.m_gravity.set(0, -10, 0);
        world = new hkpWorld(info);
        auto* floorShape = new hkpBoxShape(hkVector4(200, 1, 200), 0.0f);
        hkpRigidBodyCinfo floorInfo;
        floorInfo.m_shape = floorShape;
        // The box is 1 high on either side of its centre, so a centre at y = -1 puts its top at 0,
        // the level that the expected ride heights count from.
        floorInfo.m_position.set(0, -1, 0);
        floorInfo.m_motionType = hkpMotion::MOTION_FIXED;
        floorInfo.m_friction = 1.0f;
        floor = new hkpRigidBody(floorInfo);
        floorShape->removeReference();
        world->addEntity(floor);
    }
    void TearDown() override
    {
        // A test that never calls Build leaves vehicle null. Otherwise the action, the wheel
        // collider and the chassis leave the world first, and the vehicle is released last because
        // the collider and chassis are reached through it.
        if (vehicle != nullptr)
        {
            world->removeAction(vehicle);
            static_cast<hkpVehicleRayCastWheelCollide*>(vehicle->m_wheelCollide)->removeFromWorld();
            world->removeEntity(vehicle->getChassis());
            vehicle->removeReference();
        }
        world->removeEntity(floor);
        floor->removeReference();
        world->removeReference();
    }

    hkpVehicleInstance& Build(const hkVector4& at)
    {
        auto* shape = new hkpBoxShape(hkVector4(1.0f, 0.5f, 2.0f), 0.0f);
        hkpRigidBodyCinfo info;
        info.m_shape = shape;
        info.m_mass = 1000.0f;
        info.m_position = at;
        info.m_motionType = hkpMotion::MOTION_BOX_INERTIA;
        info.m_maxLinearVelocity = 300.0f;
        auto* chassis = new hkpRigidBody(info);
        shape->removeReference();
        world->addEntity(chassis);

        vehicle = new hkpVehicleInstance(chassis);
        chassis->removeReference();
        auto* data = new hkpVehicleData();
        // Taken from the world, so SetUp stays the one place that sets gravity.
        data->m_gravity = world->getGravity();
        // The columns are up (+y), forward (+z) and right (-x). Right is forward cross up, which
        // is why the driving test expects a right turn to go toward negative x.
        data->m_chassisOrientation.col[0].set(0, 1, 0);
        data->m_chassisOrientation.col[1].set(0, 0, 1);
        data->m_chassisOrientation.col[2].set(-1, 0, 0);
        // The tyres' pull at the ground would tip the chassis over were it not weakened about pitch and roll.
        data->m_torqueRollFactor = 0.3f;
        data->m_torquePitchFactor = 0.2f;
        data->m_torqueYawFactor = 1.0f;
        data->m_wheelParams.resize(4);
        for (int w = 0; w < 4; ++w)
            data->m_wheelParams[w].m_axle = static_cast<int8_t>(w / 2);
        vehicle->m_data = data;
        vehicle->m_driverInput = new PlainDriverInput();
        vehicle->m_steering = new PlainSteering();
        vehicle->m_brake = new PlainBrake();
        auto* engine = new hkpVehicleDefaultEngine();
        engine->m_maxTorque = 1500.0f;
        vehicle->m_engine = engine;
        auto* transmission = new hkpVehicleDefaultTransmission();
        transmission->m_gearsRatio = {2.0f};
        transmission->m_wheelsTorqueRatio = {0.25f, 0.25f, 0.25f, 0.25f};
        transmission->m_reverseGearRatio = 2.0f;
        // Gears the car so that the engine reaches its highest rpm at kTopSpeed. The speed goes in
        // as miles per hour, about 44.7 for 20 m/s, and the last argument must match the single
        // gear ratio of 2 above.
        transmission->m_primaryTransmissionRatio =
            hkpVehicleDefaultTransmission::calculatePrimaryTransmissionRatio(kTopSpeed * 2.236997f, 0.4f,
                                                                             engine->m_maxRPM, 2.0f);
        vehicle->m_transmission = transmission;
        auto* suspension = new hkpVehicleDefaultSuspension();
        suspension->m_wheelParams.resize(4);
        suspension->m_wheelSpringParams.resize(4);
        for (int w = 0; w < 4; ++w)
        {
            // Even wheels sit at +x, the car's left, and odd ones at -x; wheels 0 and 1 are in
            // front and 2 and 3 behind. The steering and brake classes count on this numbering.
            suspension->m_wheelParams[w].m_hardpointChassisSpace.set(w % 2 == 0 ? 0.8f : -0.8f, -0.2f,
                                                                     w < 2 ? 1.5f : -1.5f);
            suspension->m_wheelSpringParams[w] = {50.0f, 5.0f, 5.0f};
        }
        vehicle->m_suspension = suspension;
        auto* aerodynamics = new hkpVehicleDefaultAerodynamics();
        // With no lift and no extra gravity the springs carry the world's gravity alone, which the
        // expected resting height depends on.
        aerodynamics->m_liftCoefficient = 0.0f;
        aerodynamics->m_extraGravityws.setZero4();
        vehicle->m_aerodynamics = aerodynamics;
        vehicle->m_velocityDamper = new hkpVehicleDefaultVelocityDamper();
        auto* collide = new hkpVehicleRayCastWheelCollide();
        vehicle->m_wheelCollide = collide;
        status = new hkpVehicleDriverInputAnalogStatus();
        vehicle->m_deviceStatus = status;
        // Comes after every part and the device status are in place, and before the vehicle is
        // added to the world as an action.
        vehicle->init();
        world->addAction(vehicle);
        collide->addToWorld(world);
        return *vehicle;
    }
    void Run(float seconds)
    {
        // Adding a half rounds to the nearest whole step, so 0.2 s gives 12 steps even if the
        // float division lands just under 12.
        for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i)
            world->stepDeltaTime(kDt);
    }

    hkpWorld* world = nullptr;
    hkpRigidBody* floor = nullptr;
    hkpVehicleInstance* vehicle = nullptr;
    // Null until Build makes it. It is the object the vehicle reads its input from, so a test
    // drives by writing here between runs.
    hkpVehicleDriverInputAnalogStatus* status = nullptr;
};
} // namespace

TEST(VehicleTransmission, PrimaryRatioReachesMaxRpmAtTopSpeedInTopGear)
{
    struct Case
    {
        float mph, radius, rpm, gear, ratio;
    };
    const float perRadian = 60.0f / (2.0f * std::numbers::pi_v<float>);
    // The second case is 100 m/s in gear 2: 785.4 rad/s * 0.4 / 200 = 1.571. A zero speed or gear
    // must give exactly 0 rather than a division by zero, as the tolerance scales with the ratio
    // and is 0 there too.
    for (const Case& c : {Case{20.0f / 0.44704f, 0.5f, 6000.0f, 1.0f, 6000.0f / perRadian * 0.5f / 20.0f},
                          Case{100.0f * 2.236997f, 0.4f, 7500.0f, 2.0f, 7500.0f / perRadian * 0.4f / 200.0f},
                          Case{0.0f, 0.4f, 7500.0f, 2.0f, 0.0f}, Case{10.0f, 0.4f, 7500.0f, 0.0f, 0.0f}})
        EXPECT_NEAR(
            hkpVehicleDefaultTransmission::calculatePrimaryTransmissionRatio(c.mph, c.radius, c.rpm, c.gear),
            c.ratio, c.ratio * 1e-4f);
}

TEST_F(VehicleFixture, RestsOnItsSuspensionAndDrivesUpToItsTopSpeed)
{
    hkpVehicleInstance& car = Build(hkVector4(0, 1.0f, 0));
    Run(3.0f);
    // Four springs of 50 per unit of mass carry gravity 10 at a compression of 0.05: the hardpoints 0.2
    // under the centre hang 0.45 + 0.4 over the floor.
    EXPECT_NEAR(car.getChassis()->getPosition().y, 1.05f, 0.02f);
    EXPECT_NEAR(car.getChassis()->getLinearVelocity().length3(), 0.0f, 0.05f);
    for (const hkpVehicleInstance::WheelInfo& wheel : car.m_wheelsInfo)
        EXPECT_EQ(wheel.m_contactBody, floor);

    status->m_positionY = -1.0f;
    // After three seconds at rest the chassis may have gone to sleep, and a sleeping chassis
    // ignores the pedal.
    car.getChassis()->activate();
    Run(8.0f);
    EXPECT_GT(car.calcForwardSpeed(), kTopSpeed * 0.9f);
    EXPECT_LT(car.calcForwardSpeed(), kTopSpeed * 1.02f);
    EXPECT_NEAR(car.getChassis()->getPosition().x, 0.0f, 0.1f);
    // A wheel of radius 0.4 rolling at 18 m/s turns at 45 rad/s, so this fails if the car moves
    // without its wheels rolling along.
    EXPECT_GT(car.m_wheelsInfo[0].m_spinVelocity, kTopSpeed * 0.9f / 0.4f);

    // Full lock to the right: the nose swings toward the chassis's right (-x here).
    status->m_positionX = 1.0f;
    status->m_positionY = 0.0f;
    Run(1.0f);
    // The forward vector has length 1, so -0.3 means the nose has swung by at least 17 degrees.
    EXPECT_LT(car.getForwardWs().x, -0.3f);
    EXPECT_LT(car.getChassis()->getPosition().x, -1.0f);
}

TEST_F(VehicleFixture, ASleepingChassisIsNotStepped)
{
    hkpVehicleInstance& car = Build(hkVector4(0, 3.0f, 0));
    // The car hangs two metres above its resting height with the pedal down, so either gravity or
    // the engine would show if a sleeping chassis were stepped.
    car.getChassis()->deactivate();
    status->m_positionY = -1.0f;
    Run(1.0f);
    EXPECT_FALSE(car.getChassis()->isActive());
    EXPECT_FLOAT_EQ(car.getChassis()->getPosition().y, 3.0f);
    EXPECT_FLOAT_EQ(car.getChassis()->getPosition().z, 0.0f);

    car.getChassis()->activate();
    // The fall to about 1.05 takes some 0.6 s at gravity 10, leaving over a second for the pedal,
    // still down, to carry the car forward.
    Run(2.0f);
    EXPECT_LT(car.getChassis()->getPosition().y, 1.2f);
    EXPECT_GT(car.getChassis()->getPosition().z, 1.0f);
}

TEST_F(VehicleFixture, HeldRearWheelsStopSpinning)
{
    hkpVehicleInstance& car = Build(hkVector4(0, 1.0f, 0));
    status->m_positionY = -1.0f;
    Run(3.0f);
    status->m_positionY = 0.0f;
    status->m_handbrakeButtonPressed = true;
    Run(0.2f);
    // Held wheels must read exactly zero, not merely slow, while the free front wheels keep
    // rolling with the car.
    EXPECT_EQ(car.m_wheelsInfo[2].m_spinVelocity, 0.0f);
    EXPECT_EQ(car.m_wheelsInfo[3].m_spinVelocity, 0.0f);
    EXPECT_GT(car.m_wheelsInfo[0].m_spinVelocity, 1.0f);
    const float before = car.calcForwardSpeed();
    Run(0.5f);
    EXPECT_LT(car.calcForwardSpeed(), before - 1.0f);
}

TEST_F(VehicleFixture, ReorientActionTurnsTheUpAxisBackUp)
{
    auto* shape = new hkpBoxShape(hkVector4(1, 1, 1), 0.0f);
    hkpRigidBodyCinfo info;
    info.m_shape = shape;
    info.m_position.set(0, 20, 0);
    // Without gravity or angular damping, only the action can turn the box or bring it to rest.
    info.m_gravityFactor = 0.0f;
    info.m_angularDamping = 0.0f;
    const float half = 1.0f; // a turn of 2 rad about z
    // A quaternion takes half the angle, here sin(1) and cos(1) for 2 rad. The box's up axis then
    // starts with y = cos(2), about -0.42, pointing below the horizontal.
    info.m_rotation = hkQuaternion(0, 0, std::sin(half * 0.5f * 2.0f), std::cos(half * 0.5f * 2.0f));
    auto* body = new hkpRigidBody(info);
    shape->removeReference();
    world->addEntity(body);
    auto* action = new hkpReorientAction(body, hkVector4(0, 0, 1), hkVector4(0, 1, 0), 20.0f, 8.0f);
    world->addAction(action);
    Run(3.0f);
    // Above 0.99 is within about 8 degrees of upright; the low spin checked next shows that the
    // box has settled there and is not just swinging past.
    EXPECT_GT(body->getTransform().rotation.col[1].y, 0.99f);
    EXPECT_LT(body->getAngularVelocity().length3(), 0.2f);
    world->removeAction(action);
    action->removeReference();
    world->removeEntity(body);
    body->removeReference();
}
