/*
 * Builds a complete four-wheeled vehicle from library and game components and fills them from a
 * tuning table. buildVehicle creates the parts, hangs them on the vehicle, runs one setup step per
 * part, and only then initialises the vehicle and puts its wheel collider into the world. Each
 * setupComponent overload takes a base type, casts down to the class it knows and returns without
 * a change for any other. Wheel numbering is shared throughout: 0 and 1 are the front axle, 2 and
 * 3 the rear, and the odd wheel of a pair is the mirrored one.
 */
#include "kynphysics/PeHavokVehicleSetup.h"

#include "kynphysics/PeHavokVehicleBrake.h"
#include "kynphysics/PeHavokVehicleDriverInput.h"
#include "kynphysics/PeHavokVehicleSteering.h"
#include "kynphysics/PeHavokVehicleTuning.h"
#include "kynphysics/PeHavokVehicleWheelCollide.h"
#include "kynutil/KynAngles.h"
#include "kynutil/KynNameValue.h"
#include "platform/physics/hkpTyremarksInfo.h"
#include "platform/physics/hkpVehicleData.h"
#include "platform/physics/hkpVehicleDefaultAerodynamics.h"
#include "platform/physics/hkpVehicleDefaultEngine.h"
#include "platform/physics/hkpVehicleDefaultSuspension.h"
#include "platform/physics/hkpVehicleDefaultTransmission.h"
#include "platform/physics/hkpVehicleDefaultVelocityDamper.h"
#include "platform/physics/hkpVehicleInstance.h"
#include "platform/physics/hkpWorld.h"

namespace
{
// Sizes the per-wheel lists below. IsFront and the halved torque shares assume two wheels to an
// axle, so a different count needs those changed as well.
constexpr int kWheels = 4;
constexpr float kViscosityFriction = 0.25f;
constexpr float kForceFeedback = 0.1f;
constexpr float kMinTyremarkEnergy = 100.0f;
constexpr float kMaxTyremarkEnergy = 1000.0f;

// Axle index, tyre values, brakes, hardpoints and torque shares follow this split; the steering
// setup does not call it and sets bits 0 and 1 by hand, so the two must agree.
bool IsFront(int wheel)
{
    return wheel < 2;
}
} // namespace

// Keeps addresses, not copies: the tuning table and the timer must still exist when buildVehicle
// runs.
PeHavokVehicleSetup::PeHavokVehicleSetup(const KynNameValue& tuning, const KynFrameTimer& timer)
    : m_tuning(&tuning), m_timer(&timer)
{
}

void PeHavokVehicleSetup::buildVehicle(hkpWorld& world, hkpVehicleInstance& vehicle)
{
    // Nothing here deletes the parts: they are handed over through the vehicle's pointers.
    auto* data = new hkpVehicleData();
    auto* driverInput = new PeHavokVehicleDriverInput(*m_timer);
    auto* steering = new PeHavokVehicleSteering();
    auto* brake = new PeHavokVehicleBrake();
    auto* engine = new hkpVehicleDefaultEngine();
    auto* transmission = new hkpVehicleDefaultTransmission();
    auto* suspension = new hkpVehicleDefaultSuspension();
    auto* aerodynamics = new hkpVehicleDefaultAerodynamics();
    auto* damper = new hkpVehicleDefaultVelocityDamper();
    auto* wheelCollide = new PeHavokVehicleWheelCollide();
    vehicle.m_data = data;
    vehicle.m_driverInput = driverInput;
    vehicle.m_steering = steering;
    vehicle.m_brake = brake;
    vehicle.m_engine = engine;
    vehicle.m_transmission = transmission;
    vehicle.m_suspension = suspension;
    vehicle.m_aerodynamics = aerodynamics;
    vehicle.m_velocityDamper = damper;
    vehicle.m_wheelCollide = wheelCollide;

    // The casts below settle which overload runs. None of the overloads reads the vehicle data it
    // is passed, so their order among themselves is free, but the wheel count and the per-wheel
    // lists have to be in place before init.
    setupVehicleData(world, *data);
    setupComponent(*data, static_cast<hkpVehicleDriverInput&>(*driverInput));
    setupComponent(*data, static_cast<hkpVehicleSteering&>(*steering));
    setupComponent(*data, static_cast<hkpVehicleBrake&>(*brake));
    setupComponent(*data, static_cast<hkpVehicleEngine&>(*engine));
    setupComponent(*data, static_cast<hkpVehicleTransmission&>(*transmission));
    setupComponent(*data, static_cast<hkpVehicleSuspension&>(*suspension));
    setupComponent(*data, static_cast<hkpVehicleAerodynamics&>(*aerodynamics));
    setupComponent(*data, static_cast<hkpVehicleVelocityDamper&>(*damper));
    setupWheelCollide(world, vehicle, *wheelCollide);

    vehicle.m_deviceStatus = new hkpVehicleDriverInputAnalogStatus();
    vehicle.init();
    wheelCollide->addToWorld(&world);
}

void PeHavokVehicleSetup::setupVehicleData(const hkpWorld& world, hkpVehicleData& data)
{
    const KynNameValue& t = *m_tuning;
    using K = PeHavokVehicleKey;
    data.m_gravity = world.getGravity();
    data.m_numWheels = kWheels;
    // The first column is y, up, and the second is z, forward, which matches the Right, Up, Fwd
    // order of the hardpoints in the suspension setup. The third is the second crossed with the
    // first: (0, 0, 1) x (0, 1, 0) = (-1, 0, 0).
    data.m_chassisOrientation.col[0].set(0.0f, 1.0f, 0.0f);
    data.m_chassisOrientation.col[1].set(0.0f, 0.0f, 1.0f);
    data.m_chassisOrientation.col[2].set(-1.0f, 0.0f, 0.0f);
    data.m_frictionEqualizer = 0.5f;
    data.m_normalClippingAngleCos = 0.2f;
    data.m_maxVelocityForPositionalFriction = 0.0f;
    data.m_torqueRollFactor = PeHavokVehicleTuning::Get(t, K::TorqueRollFactor);
    data.m_torquePitchFactor = PeHavokVehicleTuning::Get(t, K::TorquePitchFactor);
    data.m_torqueYawFactor = PeHavokVehicleTuning::Get(t, K::TorqueYawFactor);
    data.m_chassisUnitInertiaYaw = PeHavokVehicleTuning::Get(t, K::InertiaYaw);
    data.m_chassisUnitInertiaRoll = PeHavokVehicleTuning::Get(t, K::InertiaRoll);
    data.m_chassisUnitInertiaPitch = PeHavokVehicleTuning::Get(t, K::InertiaPitch);
    data.m_extraTorqueFactor = PeHavokVehicleTuning::Get(t, K::ExtraTorqueFactor);
    data.m_wheelParams.assign(kWheels, hkpVehicleData::WheelComponentParams());
    // Only the strength of gravity counts here, not its direction: 9.81 gives a contact
    // acceleration limit of 19.62.
    const float gravity = data.m_gravity.length3();
    for (int w = 0; w < kWheels; ++w)
    {
        hkpVehicleData::WheelComponentParams& wheel = data.m_wheelParams[static_cast<size_t>(w)];
        wheel.m_axle = static_cast<int8_t>(IsFront(w) ? 0 : 1);
        wheel.m_radius = PeHavokVehicleTuning::Get(t, K::WheelRadius);
        wheel.m_width = PeHavokVehicleTuning::Get(t, K::WheelWidth);
        wheel.m_mass = PeHavokVehicleTuning::Get(t, K::WheelMass);
        wheel.m_friction =
            PeHavokVehicleTuning::Get(t, IsFront(w) ? K::FrontTireFriction : K::RearTireFriction);
        wheel.m_slipAngle =
            PeHavokVehicleTuning::Get(t, IsFront(w) ? K::FrontTireSlipAngle : K::RearTireSlipAngle);
        wheel.m_viscosityFriction = kViscosityFriction;
        wheel.m_maxFriction = 2.0f * wheel.m_friction;
        wheel.m_forceFeedbackMultiplier = kForceFeedback;
        wheel.m_maxContactBodyAcceleration = 2.0f * gravity;
    }
}

void PeHavokVehicleSetup::setupComponent(const hkpVehicleData&, hkpVehicleDriverInput& driverInput)
{
    auto* input = dynamic_cast<PeHavokVehicleDriverInput*>(&driverInput);
    if (input == nullptr)
        return;
    const KynNameValue& t = *m_tuning;
    input->SetCurve(PeHavokVehicleTuning::Get(t, PeHavokVehicleKey::InputSlopeChangePointX),
                    PeHavokVehicleTuning::Get(t, PeHavokVehicleKey::InputInitialSlope),
                    PeHavokVehicleTuning::Get(t, PeHavokVehicleKey::InputDeadZone));
}

void PeHavokVehicleSetup::setupComponent(const hkpVehicleData&, hkpVehicleSteering& steering)
{
    auto* wheels = dynamic_cast<PeHavokVehicleSteering*>(&steering);
    if (wheels == nullptr)
        return;
    const KynNameValue& t = *m_tuning;
    // The table holds degrees and the steering works in radians: 30 becomes about 0.524. The speed
    // limit is passed on unscaled, unlike MaxSpeed in the transmission setup, so it must be in the
    // units of the chassis velocity it is compared with.
    wheels->maxSteeringAngle =
        PeHavokVehicleTuning::Get(t, PeHavokVehicleKey::SteeringMaxAngle) * kRadiansPerDegree;
    wheels->minSteeringAngle =
        PeHavokVehicleTuning::Get(t, PeHavokVehicleKey::SteeringMinAngle) * kRadiansPerDegree;
    wheels->speedLimitForMaxAngle =
        PeHavokVehicleTuning::Get(t, PeHavokVehicleKey::SteeringSpeedLimitForMaxAngle);
    // Clearing first makes a repeat call end with the same two wheels; calcSteering gives the rest
    // an angle of 0.
    wheels->doesWheelSteer.reset();
    wheels->doesWheelSteer.set(0);
    wheels->doesWheelSteer.set(1);
}

void PeHavokVehicleSetup::setupComponent(const hkpVehicleData&, hkpVehicleBrake& brake)
{
    auto* brakes = dynamic_cast<PeHavokVehicleBrake*>(&brake);
    if (brakes == nullptr)
        return;
    const KynNameValue& t = *m_tuning;
    brakes->wheelBrakingProperties.assign(kWheels, PeHavokVehicleBrake::WheelBrakingProperties());
    for (int w = 0; w < kWheels; ++w)
    {
        PeHavokVehicleBrake::WheelBrakingProperties& wheel =
            brakes->wheelBrakingProperties[static_cast<size_t>(w)];
        wheel.maxBreakingTorque = PeHavokVehicleTuning::Get(
            t, IsFront(w) ? PeHavokVehicleKey::BrakeFrontTorque : PeHavokVehicleKey::BrakeRearTorque);
        wheel.minPedalInputToBlock = PeHavokVehicleTuning::Get(t, PeHavokVehicleKey::BrakeMinInputToBlock);
        // Only the rear pair answers to the handbrake. buildGameFrictionParams reads this flag to
        // scale the grip and add slip on a blocked wheel.
        wheel.isConnectedToHandbrake = !IsFront(w);
    }
    brakes->wheelsMinTimeToBlock = PeHavokVehicleTuning::Get(t, PeHavokVehicleKey::BrakeMinTimeToBlock);
}

void PeHavokVehicleSetup::setupComponent(const hkpVehicleData&, hkpVehicleEngine& engine)
{
    auto* motor = dynamic_cast<hkpVehicleDefaultEngine*>(&engine);
    if (motor == nullptr)
        return;
    motor->m_maxTorque = PeHavokVehicleTuning::Get(*m_tuning, PeHavokVehicleKey::EngineTorque);
    motor->m_minRPM = 1000.0f;
    motor->m_optRPM = 3500.0f;
    // The transmission setup passes the same 7500 as a literal, so the two have to change together
    // or the top speed no longer falls at the engine's limit.
    motor->m_maxRPM = 7500.0f;
    motor->m_torqueFactorAtMinRPM = 1.0f;
    motor->m_torqueFactorAtMaxRPM = 0.8f;
    motor->m_resistanceFactorAtMinRPM = 0.05f;
    motor->m_resistanceFactorAtOptRPM = 0.1f;
    motor->m_resistanceFactorAtMaxRPM = 0.3f;
}

void PeHavokVehicleSetup::setupComponent(const hkpVehicleData&, hkpVehicleTransmission& transmission)
{
    auto* gears = dynamic_cast<hkpVehicleDefaultTransmission*>(&transmission);
    if (gears == nullptr)
        return;
    const KynNameValue& t = *m_tuning;
    const float fwdBias = PeHavokVehicleTuning::Get(t, PeHavokVehicleKey::FwdBias);
    // A single forward gear, so back() below is this 2.0. With more gears, the last entry would be
    // the one the top speed is worked out for.
    gears->m_gearsRatio = {2.0f};
    gears->m_downshiftRPM = 3500.0f;
    gears->m_upshiftRPM = 6500.0f;
    gears->m_clutchDelayTime = 0.0f;
    gears->m_reverseGearRatio = 2.75f;
    // The bias is the front axle's share of the torque, halved between its wheels: 0.4 gives 0.2
    // to each front wheel and 0.3 to each rear one, adding up to 1. It is not clamped, so a value
    // outside 0 to 1 gives one axle a negative share.
    gears->m_wheelsTorqueRatio.assign(kWheels, 0.0f);
    for (int w = 0; w < kWheels; ++w)
        gears->m_wheelsTorqueRatio[static_cast<size_t>(w)] =
            IsFront(w) ? fwdBias / 2.0f : (1.0f - fwdBias) / 2.0f;
    // Finds the ratio at which the engine turns at 7500 RPM when the vehicle runs at its top speed
    // in the last gear. MaxSpeed is scaled by kMilesPerHour first. The radius comes from the same
    // key as the wheels themselves, since a different one would shift the speed actually reached.
    gears->m_primaryTransmissionRatio = hkpVehicleDefaultTransmission::calculatePrimaryTransmissionRatio(
        PeHavokVehicleTuning::Get(t, PeHavokVehicleKey::MaxSpeed) * kMilesPerHour,
        PeHavokVehicleTuning::Get(t, PeHavokVehicleKey::WheelRadius), 7500.0f, gears->m_gearsRatio.back());
}

void PeHavokVehicleSetup::setupComponent(const hkpVehicleData&, hkpVehicleSuspension& suspension)
{
    auto* springs = dynamic_cast<hkpVehicleDefaultSuspension*>(&suspension);
    if (springs == nullptr)
        return;
    const KynNameValue& t = *m_tuning;
    using K = PeHavokVehicleKey;
    springs->m_wheelParams.assign(kWheels, hkpVehicleSuspension::SuspensionWheelParameters());
    springs->m_wheelSpringParams.assign(kWheels,
                                        hkpVehicleDefaultSuspension::WheelSpringSuspensionParameters());
    const hkVector4 front(PeHavokVehicleTuning::Get(t, K::WheelHardpointFrontRight),
                          PeHavokVehicleTuning::Get(t, K::WheelHardpointFrontUp),
                          PeHavokVehicleTuning::Get(t, K::WheelHardpointFrontFwd));
    const hkVector4 rear(PeHavokVehicleTuning::Get(t, K::WheelHardpointRearRight),
                         PeHavokVehicleTuning::Get(t, K::WheelHardpointRearUp),
                         PeHavokVehicleTuning::Get(t, K::WheelHardpointRearFwd));
    for (int w = 0; w < kWheels; ++w)
    {
        const auto i = static_cast<size_t>(w);
        hkpVehicleSuspension::SuspensionWheelParameters& wheel = springs->m_wheelParams[i];
        wheel.m_length = PeHavokVehicleTuning::Get(t, K::SuspensionLength);
        wheel.m_directionChassisSpace.set(0.0f, -1.0f, 0.0f);
        // With a front Right value of 0.8, wheel 0 sits at x = 0.8 and wheel 1 at x = -0.8,
        // sharing height and forward offset. Each wheel gets its own copy, so flipping x leaves
        // front and rear as they were.
        wheel.m_hardpointChassisSpace = IsFront(w) ? front : rear;
        // The second wheel of each axle is the first one's mirror image.
        if (w % 2 == 1)
            wheel.m_hardpointChassisSpace.x = -wheel.m_hardpointChassisSpace.x;
        springs->m_wheelSpringParams[i].m_strength = PeHavokVehicleTuning::Get(t, K::SuspensionStrength);
        springs->m_wheelSpringParams[i].m_dampingCompression =
            PeHavokVehicleTuning::Get(t, K::SuspensionDampingCompression);
        springs->m_wheelSpringParams[i].m_dampingRelaxation =
            PeHavokVehicleTuning::Get(t, K::SuspensionDampingRelaxation);
    }
}

void PeHavokVehicleSetup::setupComponent(const hkpVehicleData&, hkpVehicleAerodynamics& aerodynamics)
{
    auto* air = dynamic_cast<hkpVehicleDefaultAerodynamics*>(&aerodynamics);
    if (air == nullptr)
        return;
    const KynNameValue& t = *m_tuning;
    air->m_airDensity = PeHavokVehicleTuning::Get(t, PeHavokVehicleKey::AeroAirDensity);
    air->m_frontalArea = PeHavokVehicleTuning::Get(t, PeHavokVehicleKey::AeroFrontalArea);
    air->m_dragCoefficient = PeHavokVehicleTuning::Get(t, PeHavokVehicleKey::AeroDragCoefficient);
    air->m_liftCoefficient = PeHavokVehicleTuning::Get(t, PeHavokVehicleKey::AeroLiftCoefficient);
    // Set along y with the sign the table gives, so a downward pull needs a negative value.
    air->m_extraGravityws.set(0.0f, PeHavokVehicleTuning::Get(t, PeHavokVehicleKey::AeroExtraGravity), 0.0f);
}

void PeHavokVehicleSetup::setupComponent(const hkpVehicleData&, hkpVehicleVelocityDamper& damper)
{
    auto* spin = dynamic_cast<hkpVehicleDefaultVelocityDamper*>(&damper);
    if (spin == nullptr)
        return;
    const KynNameValue& t = *m_tuning;
    spin->m_normalSpinDamping = PeHavokVehicleTuning::Get(t, PeHavokVehicleKey::NormalSpinDamping);
    spin->m_collisionSpinDamping = PeHavokVehicleTuning::Get(t, PeHavokVehicleKey::CollisionSpinDamping);
    spin->m_collisionThreshold = PeHavokVehicleTuning::Get(t, PeHavokVehicleKey::CollisionThreshold);
}

void PeHavokVehicleSetup::setupWheelCollide(const hkpWorld&, const hkpVehicleInstance&,
                                            hkpVehicleWheelCollide& wheelCollide)
{
    // Casts to the library's ray-cast base instead of the game class, so any collider derived from
    // it gets the filter info.
    if (auto* rays = dynamic_cast<hkpVehicleRayCastWheelCollide*>(&wheelCollide))
        rays->m_wheelCollisionFilterInfo = kWheelCollisionInfo;
}

// buildVehicle does not call this. Both limits are fixed constants, not tuning values, and the
// minimum has to stay below the maximum.
void PeHavokVehicleSetup::setupTyremarks(const hkpVehicleData&, hkpTyremarksInfo& tyreMarks)
{
    tyreMarks.m_minTyremarkEnergy = kMinTyremarkEnergy;
    tyreMarks.m_maxTyremarkEnergy = kMaxTyremarkEnergy;
}
