/*
 * Steps a vehicle made of replaceable components around one chassis body. applyAction runs the
 * stages in a fixed order and passes a StepData, local to the step, between them: wheel contacts,
 * component calculations, impulses applied straight to the bodies, then an axle friction solve on
 * copies of their velocities, which are written back. What must outlast the step, such as gear,
 * clutch countdown, steering angles and wheel spin, is kept in members and read by the components
 * in the next step. init has to run once the components are set, since the later stages index the
 * wheel arrays it sizes.
 */
#include "platform/physics/hkpVehicleInstance.h"

#include "platform/physics/hkTransform.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpTyremarksInfo.h"
#include "platform/physics/hkpVehicleSuspension.h"
#include "platform/physics/hkpVehicleVelocityDamper.h"

#include <algorithm>
#include <cmath>

namespace
{
// The axis must have unit length, or the result is not a rotation; the quaternion holds the half
// angle, so 90 degrees gives sine and cosine of 45.
hkQuaternion AxisAngle(const hkVector4& axis, float angle)
{
    const float half = angle * 0.5f;
    const float s = std::sin(half);
    return hkQuaternion(axis.x * s, axis.y * s, axis.z * s, std::cos(half));
}

hkVector4 Rotate(const hkQuaternion& q, const hkVector4& v)
{
    hkRotation rotation;
    rotation.set(q);
    return rotation.multiplyVector(v);
}

bool Movable(const hkpRigidBody* body)
{
    return body != nullptr && !body->isFixed() && body->getMotionType() != hkpMotion::MOTION_KEYFRAMED;
}

// Takes the pointer by reference and nulls it, so releasing a member twice drops one reference.
template <typename T> void Release(T*& object)
{
    if (object != nullptr)
        object->removeReference();
    object = nullptr;
}
} // namespace

hkpVehicleInstance::hkpVehicleInstance(hkpRigidBody* chassis) : hkpUnaryAction(chassis), m_chassis(chassis)
{
    if (m_chassis != nullptr)
        m_chassis->addReference();
}

hkpVehicleInstance::~hkpVehicleInstance()
{
    Release(m_data);
    Release(m_driverInput);
    Release(m_steering);
    Release(m_engine);
    Release(m_transmission);
    Release(m_brake);
    Release(m_suspension);
    Release(m_aerodynamics);
    Release(m_wheelCollide);
    Release(m_tyreMarks);
    Release(m_velocityDamper);
    Release(m_deviceStatus);
    Release(m_chassis);
}

// Needs the data and chassis, and does nothing without them. The data goes first because it clamps
// the wheel count that sizes the arrays here; those are refilled, so a second call clears
// steering, spin and contacts.
void hkpVehicleInstance::init()
{
    if (m_data == nullptr || m_chassis == nullptr)
        return;
    m_data->init(*m_chassis);
    const auto wheels = static_cast<size_t>(m_data->m_numWheels);
    m_wheelsInfo.assign(wheels, WheelInfo());
    m_wheelsSteeringAngle.assign(wheels, 0.0f);
    m_isFixed.assign(wheels, false);
    // updateBeforeCollisionDetection and updateWheelOrientations index these parameters without a
    // check, so there has to be one for each wheel.
    if (m_suspension != nullptr && m_suspension->m_wheelParams.size() < wheels)
        m_suspension->m_wheelParams.resize(wheels);
    updateBeforeCollisionDetection();
    updateWheelOrientations();
    if (m_wheelCollide != nullptr)
        m_wheelCollide->init(*this);
}

// The chassis orientation's columns are the up, forward and wheel axle directions in chassis
// space; this and getForwardWs need chassis and data to be set.
hkVector4 hkpVehicleInstance::getUpWs() const
{
    return m_chassis->getTransform().rotation.multiplyVector(m_data->m_chassisOrientation.col[0]);
}

hkVector4 hkpVehicleInstance::getForwardWs() const
{
    return m_chassis->getTransform().rotation.multiplyVector(m_data->m_chassisOrientation.col[1]);
}

float hkpVehicleInstance::calcForwardSpeed() const
{
    if (m_chassis == nullptr || m_data == nullptr)
        return 0.0f;
    return m_chassis->getLinearVelocity().dot3(getForwardWs());
}

// The wheel's centre hangs from the hard point by the current suspension length. The rotation
// applies the spin about the axle first, then the steering, then the chassis's turn; swapping spin
// and steering would tilt the steering axis with the rolling wheel.
void hkpVehicleInstance::calcCurrentWheelTransform(int8_t wheel, hkVector4& position,
                                                   hkQuaternion& rotation) const
{
    const WheelInfo& info = m_wheelsInfo[static_cast<size_t>(wheel)];
    position = info.m_hardPointWs + info.m_suspensionDirectionWs * info.m_currentSuspensionLength;
    hkQuaternion steered;
    steered.setMul(m_chassis->getRotation(), info.m_steeringOrientationChassisSpace);
    rotation.setMul(steered, AxisAngle(m_data->m_chassisOrientation.col[2], info.m_spinAngle));
}

bool hkpVehicleInstance::isStepping() const
{
    return m_chassis != nullptr && m_data != nullptr && m_chassis->getWorld() != nullptr &&
           m_chassis->isActive();
}

// Places the hard points and rays from the chassis's present transform, so it has to run before
// collideWheels. Without a suspension the wheels keep their earlier values.
void hkpVehicleInstance::updateBeforeCollisionDetection()
{
    const hkTransform transform = m_chassis->getTransform();
    for (size_t w = 0; w < m_wheelsInfo.size(); ++w)
    {
        WheelInfo& info = m_wheelsInfo[w];
        if (m_suspension == nullptr)
            continue;
        const hkpVehicleSuspension::SuspensionWheelParameters& suspension = m_suspension->m_wheelParams[w];
        info.m_hardPointWs = transform.transformPoint(suspension.m_hardpointChassisSpace);
        info.m_suspensionDirectionWs =
            transform.rotation.multiplyVector(suspension.m_directionChassisSpace).getNormalized3();
        // The ray reaches to the bottom of a wheel at full suspension length: length 0.3 and
        // radius 0.35 end it 0.65 from the hard point.
        info.m_rayEndPointWs =
            info.m_hardPointWs +
            info.m_suspensionDirectionWs * (suspension.m_length + m_data->m_wheelParams[w].m_radius);
    }
}

// Copies the hits into the wheel infos, where the suspension, the friction set-up and the spin
// update read them. Without a collider the earlier contacts stay.
void hkpVehicleInstance::collideWheels(float deltaTime, StepData& data)
{
    if (m_wheelCollide == nullptr)
        return;
    m_wheelCollide->collideWheels(deltaTime, *this, data.collisions);
    for (size_t w = 0; w < m_wheelsInfo.size(); ++w)
    {
        const hkpVehicleWheelCollide::CollisionDetectionWheelOutput& hit = data.collisions[w];
        WheelInfo& info = m_wheelsInfo[w];
        info.m_contactPointPosition = hit.m_contactPointPosition;
        info.m_contactPointNormal = hit.m_contactPointNormal;
        info.m_contactFriction = hit.m_contactFriction;
        info.m_contactBody = hit.m_contactBody;
        info.m_contactShapeKey = hit.m_contactShapeKey;
        info.m_currentSuspensionLength = hit.m_currentSuspensionLength;
        info.m_suspensionClosingSpeed = hit.m_suspensionClosingSpeed;
        info.m_suspensionScalingFactor = hit.m_suspensionScalingFactor;
    }
}

// Turns axle and forward directions by the stored steering angles. applyAction calls it before
// updateComponents, so the angles are the ones from the previous step.
void hkpVehicleInstance::updateWheelOrientations()
{
    const hkRotation rotation = m_chassis->getTransform().rotation;
    const hkRotation& axes = m_data->m_chassisOrientation;
    for (size_t w = 0; w < m_wheelsInfo.size(); ++w)
    {
        WheelInfo& info = m_wheelsInfo[w];
        // A positive angle turns the wheel toward the chassis's right.
        info.m_steeringOrientationChassisSpace = AxisAngle(axes.col[0], -m_wheelsSteeringAngle[w]);
        info.m_spinAxisChassisSpace = Rotate(info.m_steeringOrientationChassisSpace, axes.col[2]);
        info.m_spinAxisWs = rotation.multiplyVector(info.m_spinAxisChassisSpace);
        info.m_forwardDirectionWs =
            rotation.multiplyVector(Rotate(info.m_steeringOrientationChassisSpace, axes.col[1]));
        if (m_suspension != nullptr)
            info.m_suspensionDirectionWs =
                rotation.multiplyVector(m_suspension->m_wheelParams[w].m_directionChassisSpace)
                    .getNormalized3();
    }
}

// The order matters: the driver input feeds steering, transmission, engine and brake, and the
// transmission is called on both sides of the engine, which needs its RPM and returns the torque
// it spreads. A missing component is skipped, and its output in data keeps its initial value.
void hkpVehicleInstance::updateComponents(const hkStepInfo& stepInfo, StepData& data)
{
    if (m_driverInput != nullptr)
        m_driverInput->calcDriverInput(stepInfo, *this, m_deviceStatus, data.filteredInput);
    m_tryingToReverse = data.filteredInput.m_tryingToReverse;
    if (m_steering != nullptr)
    {
        m_steering->calcSteering(stepInfo, *this, data.filteredInput, data.steering);
        m_mainSteeringAngle = data.steering.m_mainSteeringAngle;
        for (size_t w = 0; w < m_wheelsSteeringAngle.size(); ++w)
            m_wheelsSteeringAngle[w] = data.steering.m_wheelsSteeringAngle[w];
    }
    if (m_transmission != nullptr)
        m_transmission->calcTransmission(stepInfo, *this, data.filteredInput, data.transmission);
    if (m_engine != nullptr)
    {
        m_engine->calcEngineInfo(stepInfo, *this, data.filteredInput, data.transmission, data.engine);
        m_torque = data.engine.m_torque;
        m_rpm = data.engine.m_rpm;
    }
    if (m_transmission != nullptr)
    {
        m_transmission->calcTransmittedTorque(*this, data.engine.m_torque, data.transmission);
        m_isReversing = data.transmission.m_isReversing;
        m_currentGear = data.transmission.m_currentGear;
        m_clutchDelayCountdown = data.transmission.m_clutchDelayCountdown;
    }
    if (m_brake != nullptr)
    {
        m_brake->calcBreakingInfo(stepInfo, *this, data.filteredInput, data.brake);
        for (size_t w = 0; w < m_isFixed.size(); ++w)
            m_isFixed[w] = data.brake.m_isFixed[w];
        m_wheelsTimeSinceMaxPedalInput = data.brake.m_wheelsTimeSinceMaxPedalInput;
    }
    if (m_suspension != nullptr)
        m_suspension->calcSuspension(stepInfo, *this, data.suspensionForces);
    if (m_aerodynamics != nullptr)
        m_aerodynamics->calcAerodynamics(stepInfo, *this, data.aerodynamics);
}

void hkpVehicleInstance::applyAerodynamicsAndGravity(const hkStepInfo& stepInfo, const StepData& data)
{
    const float dt = stepInfo.m_deltaTime;
    const float mass = m_chassis->getMass();
    // The step's gravity acts now, before the tyres' friction is solved, rather than when the world
    // integrates the chassis afterwards: a held vehicle on a slope would otherwise creep down it by one
    // step's worth of gravity each step.
    const hkVector4 weight = m_data->m_gravity * mass;
    // Cancels the gravity the world will add later, as the impulse below already gives it: mass
    // 1000 at 9.8 over 0.02 s is 196. The two balance only if m_gravity matches the world's.
    m_chassis->accumulateForce(weight * -1.0f);
    m_chassis->applyLinearImpulse((data.aerodynamics.m_aerodynamicsForce + weight) * dt);
    if (data.aerodynamics.m_aerodynamicsTorque.lengthSquared3() > 0.0f)
        m_chassis->applyAngularImpulse(data.aerodynamics.m_aerodynamicsTorque * dt);
}

void hkpVehicleInstance::applyVelocityDamping(float deltaTime)
{
    if (m_velocityDamper != nullptr)
        m_velocityDamper->applyVelocityDamping(deltaTime, *this);
}

// Does three things per wheel: pushes the chassis and a movable ground body apart, turns wheel
// torque into a drive force, and picks the one ground body each axle is solved against.
void hkpVehicleInstance::applySuspensionForces(const hkStepInfo& stepInfo, StepData& data)
{
    const float dt = stepInfo.m_deltaTime;
    float lightest[hkpVehicleData::kNumAxles];
    for (int a = 0; a < hkpVehicleData::kNumAxles; ++a)
    {
        data.groundBodies[a] = nullptr;
        data.groundFixed[a] = false;
        lightest[a] = 0.0f;
    }
    for (size_t w = 0; w < m_wheelsInfo.size(); ++w)
    {
        const WheelInfo& info = m_wheelsInfo[w];
        const hkpVehicleData::WheelComponentParams& wheel = m_data->m_wheelParams[w];
        const float force = data.suspensionForces[w];
        const hkVector4 impulse = info.m_contactPointNormal * (force * dt);
        if (force > 0.0f)
        {
            m_chassis->activate();
            m_chassis->applyPointImpulse(impulse, info.m_hardPointWs);
        }
        hkpRigidBody* ground = info.m_contactBody;
        data.driveForces[w] = 0.0f;
        if (ground == nullptr)
            continue;
        const float torque = data.transmission.m_wheelsTransmittedTorque[w] + data.brake.m_brakingTorque[w];
        data.driveForces[w] = wheel.m_radius > 0.0f ? torque / wheel.m_radius : 0.0f;
        if (Movable(ground) && force > 0.0f)
        {
            hkVector4 feedback = impulse * -wheel.m_forceFeedbackMultiplier;
            // Caps the push at the acceleration allowed for the body: 10 on a mass of 50 over 0.02
            // s is 10, so a feedback of 30 is cut to a third. Otherwise a heavy vehicle could
            // fling a light body away.
            const float most = wheel.m_maxContactBodyAcceleration * ground->getMass() * dt;
            const float length = feedback.length3();
            if (length > most)
                feedback = feedback * (most / length);
            ground->applyPointImpulse(feedback, info.m_hardPointWs);
        }
        const int a = wheel.m_axle;
        // The heaviest body under the axle: fixed ground outweighs every moving body.
        if (data.groundFixed[a])
            continue;
        if (!Movable(ground))
        {
            data.groundBodies[a] = ground;
            data.groundFixed[a] = true;
            continue;
        }
        // lightest holds the inverse mass of the body kept so far, so a smaller value is a heavier
        // body; on a tie the first stays.
        const float inverseMass = ground->getMass() > 0.0f ? 1.0f / ground->getMass() : 0.0f;
        if (data.groundBodies[a] == nullptr || inverseMass < lightest[a])
        {
            data.groundBodies[a] = ground;
            lightest[a] = inverseMass;
        }
    }
}

// Adds one wheel to its axle. Contact point, directions, friction coefficients and slip are
// averaged through weight and grip, while load and drive force are summed: two wheels carrying
// 3000 each load the axle with 6000.
void hkpVehicleInstance::accumulateWheelFriction(const StepData& data, int8_t wheel, float weight, float grip,
                                                 float slip, bool fixed,
                                                 hkpVehicleFrictionSolverParams& params) const
{
    const auto w = static_cast<size_t>(wheel);
    const WheelInfo& info = m_wheelsInfo[w];
    const hkpVehicleData::WheelComponentParams& wheelParams = m_data->m_wheelParams[w];
    hkpVehicleFrictionSolverAxleParams& axle = params.m_axleParams[wheelParams.m_axle];
    axle.m_contactPointWs = axle.m_contactPointWs + info.m_contactPointPosition * weight;
    axle.m_constraintNormalWs = axle.m_constraintNormalWs + info.m_contactPointNormal * weight;
    axle.m_forwardDirWs = axle.m_forwardDirWs + info.m_forwardDirectionWs * weight;
    axle.m_frictionCoefficient += grip * wheelParams.m_friction;
    axle.m_viscosityFrictionCoefficient += grip * wheelParams.m_viscosityFriction;
    axle.m_maxFrictionCoefficient += grip * wheelParams.m_maxFriction;
    axle.m_wheelDownForce += std::max(0.0f, data.suspensionForces[w]);
    axle.m_forwardForce += data.driveForces[w];
    // Slip angle times speed approximates the side speed a tyre may have before it grips: 0.05 at
    // 20 allows 1.
    axle.m_slipVelocityFactor += weight * slip * m_chassis->getLinearVelocity().length3();
    // One locked wheel locks its whole axle in the solve.
    if (fixed)
        axle.m_wheelFixed = true;
}

void hkpVehicleInstance::buildFrictionParams(StepData& data)
{
    // Cleared first, because accumulateWheelFriction only adds.
    data.friction = hkpVehicleFrictionSolverParams();
    data.friction.m_maxVelocityForPositionalFriction = m_data->m_maxVelocityForPositionalFriction;
    for (int8_t wheel = 0; wheel < getNumWheels(); ++wheel)
    {
        const auto w = static_cast<size_t>(wheel);
        const hkpVehicleData::WheelComponentParams& params = m_data->m_wheelParams[w];
        const int8_t onAxle = m_data->m_numWheelsPerAxle[params.m_axle];
        const float weight = onAxle > 0 ? 1.0f / static_cast<float>(onAxle) : 0.0f;
        accumulateWheelFriction(data, wheel, weight, weight * m_wheelsInfo[w].m_contactFriction,
                                params.m_slipAngle, m_isFixed[w], data.friction);
    }
}

// Copies the velocities once gravity, damping and suspension have acted on the bodies. The
// accumulators lie in data, and the axles point into them, so data must stay in place until the
// velocities are written back.
void hkpVehicleInstance::buildAccumulators(StepData& data)
{
    hkpVehicleFrictionSolverParams& params = data.friction;
    params.m_chassis.setFromBody(*m_chassis);
    // The friction solve turns the chassis by the torque factors' inertia, not the body's.
    const float inverseMass = params.m_chassis.m_invMasses.w;
    // The assignment also overwrites w, so the real inverse mass is saved above and put back.
    params.m_chassis.m_invMasses = m_data->m_chassisFrictionInertiaInvDiag;
    params.m_chassis.m_invMasses.w = inverseMass;
    params.m_chassisAtLastIntegration = params.m_chassis;
    for (int a = 0; a < hkpVehicleData::kNumAxles; ++a)
    {
        hkpVelocityAccumulator* accumulator = &data.groundAccumulators[a];
        hkpRigidBody* ground = data.groundBodies[a];
        // A body under both axles shares one accumulator, so each axle sees the other's push on
        // it; with two copies, one result would be lost on write-back.
        if (a > 0 && ground != nullptr && ground == data.groundBodies[0])
            accumulator = params.m_axleParams[0].m_groundObject;
        else if (ground == nullptr || data.groundFixed[a])
            hkVehicleFrictionSetFixedGround(*accumulator);
        else
            accumulator->setFromBody(*ground, &params.m_chassis, m_data->m_maxFrictionSolverMassRatio);
        // A keyframed ground moves but cannot be pushed: its velocities count, its masses do not.
        if (ground != nullptr && data.groundFixed[a] &&
            ground->getMotionType() == hkpMotion::MOTION_KEYFRAMED)
            accumulator->setFromBody(*ground);
        params.m_axleParams[a].m_groundObject = accumulator;
        params.m_axleParams[a].m_groundObjectAtLastIntegration = accumulator;
    }
}

// Adds a turn about the up axis in proportion to the steering angle. It goes into the solver's
// copy of the chassis, in body space like m_angularVel, and before the solve, so the tyres can
// resist it.
void hkpVehicleInstance::applyExtraTorque(const hkStepInfo& stepInfo, StepData& data) const
{
    if (m_data->m_extraTorqueFactor == 0.0f)
        return;
    const hkVector4 spin = m_data->m_chassisOrientation.col[0] *
                           (m_data->m_extraTorqueFactor * m_mainSteeringAngle * stepInfo.m_deltaTime);
    const hkVector4& inverse = m_data->m_chassisFrictionInertiaInvDiag;
    hkVector4& angular = data.friction.m_chassis.m_angularVel;
    angular = angular + hkVector4(spin.x * inverse.x, spin.y * inverse.y, spin.z * inverse.z);
}

void hkpVehicleInstance::solveFriction(const hkStepInfo& stepInfo, StepData& data)
{
    hkVehicleFrictionApplyVehicleFriction(stepInfo, *m_data, data.friction, m_frictionStatus);
}

// Overwrites the body's velocities, so an impulse given to the chassis after buildAccumulators
// would be lost.
void hkpVehicleInstance::applyChassisVelocities(const StepData& data)
{
    m_chassis->setAngularVelocity(data.friction.m_chassis.getAngularVelocityWs());
    m_chassis->setLinearVelocity(data.friction.m_chassis.m_linearVel);
}

// A limit of 0 or less means none. Otherwise each component may change by the limit times the
// step: 50 over 0.02 s allows 1.
void hkpVehicleInstance::applyGroundVelocities(const hkStepInfo& stepInfo, const StepData& data,
                                               float limitPerSecond)
{
    const float most = limitPerSecond * stepInfo.m_deltaTime;
    const auto limited = [&](const hkVector4& now, const hkVector4& wanted)
    {
        if (!(limitPerSecond > 0.0f))
            return wanted;
        return hkVector4(now.x + std::clamp(wanted.x - now.x, -most, most),
                         now.y + std::clamp(wanted.y - now.y, -most, most),
                         now.z + std::clamp(wanted.z - now.z, -most, most));
    };
    for (int a = 0; a < hkpVehicleData::kNumAxles; ++a)
    {
        hkpRigidBody* ground = data.groundBodies[a];
        // Where both axles stand on one body, its shared accumulator is written once, for the
        // first axle.
        if (!Movable(ground) || data.groundFixed[a] || (a > 0 && ground == data.groundBodies[0]))
            continue;
        const hkpVelocityAccumulator& accumulator = *data.friction.m_axleParams[a].m_groundObject;
        ground->setLinearVelocity(limited(ground->getLinearVelocity(), accumulator.m_linearVel));
        ground->setAngularVelocity(limited(ground->getAngularVelocity(), accumulator.getAngularVelocityWs()));
    }
}

// Hands each wheel its axle's solved values undivided, so wheels on one axle report the same side
// force and slip. The spin computed here is what calcTransmission reads next step.
void hkpVehicleInstance::updateWheelsAfterSolve(const hkStepInfo& stepInfo, const StepData& data)
{
    const hkVector4 chassisVelocity = m_chassis->getLinearVelocity();
    for (size_t w = 0; w < m_wheelsInfo.size(); ++w)
    {
        WheelInfo& info = m_wheelsInfo[w];
        const hkpVehicleData::WheelComponentParams& wheel = m_data->m_wheelParams[w];
        const hkpVehicleFrictionStatus::AxisStatus& axis = m_frictionStatus.m_axis[wheel.m_axle];
        const bool onFixedGround = info.m_contactBody != nullptr && info.m_contactBody->isFixed();
        info.m_skidEnergyDensity = onFixedGround ? axis.m_skid_energy_density : 0.0f;
        info.m_sideForce = axis.m_side_force;
        info.m_sideSlipVelocity = axis.m_side_slip_velocity;
        info.m_forwardSlipVelocity = axis.m_forward_slip_velocity;
        // A locked wheel stops turning but keeps its angle, so it does not jump on release.
        if (m_isFixed[w])
        {
            info.m_spinVelocity = 0.0f;
            continue;
        }
        // A free wheel turns with the ground passing under it plus its forward slip: speed 20,
        // slip 1, ground at rest and radius 0.35 give a spin of 60.
        float speed = chassisVelocity.dot3(info.m_forwardDirectionWs) + info.m_forwardSlipVelocity;
        const hkpRigidBody* ground = data.groundBodies[wheel.m_axle];
        if (ground != nullptr)
        {
            hkVector4 groundVelocity;
            ground->getPointVelocity(info.m_contactPointPosition, groundVelocity);
            speed -= groundVelocity.dot3(info.m_forwardDirectionWs);
        }
        info.m_spinVelocity = wheel.m_radius > 0.0f ? speed / wheel.m_radius : 0.0f;
        info.m_spinAngle += info.m_spinVelocity * stepInfo.m_deltaTime;
    }
}

// Each stage reads what earlier ones left. Contacts must precede updateComponents because the
// suspension works from them, and direct impulses on the chassis must precede buildAccumulators,
// which takes the velocities that the solve starts from.
void hkpVehicleInstance::applyAction(const hkStepInfo& stepInfo)
{
    if (!isStepping())
        return;
    StepData data;
    updateBeforeCollisionDetection();
    collideWheels(stepInfo.m_deltaTime, data);
    updateWheelOrientations();
    updateComponents(stepInfo, data);
    applyAerodynamicsAndGravity(stepInfo, data);
    applyVelocityDamping(stepInfo.m_deltaTime);
    applySuspensionForces(stepInfo, data);
    buildFrictionParams(data);
    buildAccumulators(data);
    applyExtraTorque(stepInfo, data);
    solveFriction(stepInfo, data);
    applyChassisVelocities(data);
    applyGroundVelocities(stepInfo, data, 0.0f);
    updateWheelsAfterSolve(stepInfo, data);
}
