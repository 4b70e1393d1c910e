/*
 * Drives one physics step of a vehicle on top of the library's hkpVehicleInstance. The step casts
 * the wheels, gathers forces and per-wheel friction into a local StepData, solves the friction,
 * then writes velocities back to the chassis and the ground. It keeps a copy of the last friction
 * data whose chassis velocities were finite and falls back on it when a solve yields infinities or
 * NaN. The order of calls in applyAction matters, since later stages read what earlier ones left
 * in StepData and the wheel info.
 */
#include "kynphysics/PeHavokVehicleInstance.h"

#include "kynphysics/PeCollisionListener.h"
#include "kynphysics/PeHavokVehicleBase.h"
#include "kynphysics/PeHavokVehicleBrake.h"
#include "kynphysics/PeHavokVehicleWheelCollide.h"
#include "kynutil/KynLogger.h"
#include "platform/physics/hkMonitorStream.h"
#include "platform/physics/hkpRigidBody.h"

#include <cmath>

namespace
{
// Tests x, y and z; the fourth component is not looked at.
bool Finite(const hkVector4& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
} // namespace

PeHavokVehicleInstance::PeHavokVehicleInstance(hkpRigidBody* chassis) : hkpVehicleInstance(chassis) {}

PeHavokVehicleInstance::~PeHavokVehicleInstance() = default;

void PeHavokVehicleInstance::buildGameFrictionParams(StepData& data)
{
    // Resets the whole block, so anything written to data.friction earlier in the step is lost.
    data.friction = hkpVehicleFrictionSolverParams();
    data.friction.m_maxVelocityForPositionalFriction = m_data->m_maxVelocityForPositionalFriction;
    const auto* brake = dynamic_cast<const PeHavokVehicleBrake*>(m_brake);
    for (int8_t wheel = 0; wheel < getNumWheels(); ++wheel)
    {
        const auto w = static_cast<size_t>(wheel);
        const hkpVehicleData::WheelComponentParams& params = m_data->m_wheelParams[w];
        const int8_t onAxle = m_data->m_numWheelsPerAxle[params.m_axle];
        // The wheels of an axle share its friction evenly: two on an axle weigh 0.5 each, so a
        // contact friction of 1.2 gives each a grip of 0.6. An axle with no wheels gives 0 instead
        // of a division by zero.
        const float weight = onAxle > 0 ? 1.0f / static_cast<float>(onAxle) : 0.0f;
        float grip = weight * m_wheelsInfo[w].m_contactFriction;
        float slip = params.m_slipAngle;
        const bool handbrake = brake != nullptr && w < brake->wheelBrakingProperties.size() &&
                               brake->wheelBrakingProperties[w].isConnectedToHandbrake;
        if (locked)
        {
            m_isFixed[w] = true;
            grip *= kLockedGrip;
            slip = 0.0f;
        }
        else if (m_isFixed[w] && handbrake)
        {
            // Both conditions count: a handbrake wheel that is not blocked keeps its grip and slip
            // angle as they were.
            grip *= kHandbrakeGrip;
            slip += kHandbrakeSlip;
        }
        accumulateWheelFriction(data, wheel, weight, grip, slip, m_isFixed[w], data.friction);
    }
}

bool PeHavokVehicleInstance::checkFrictionSolve(StepData& data)
{
    const hkpVelocityAccumulator& chassis = data.friction.m_chassis;
    if (Finite(chassis.m_angularVel) && Finite(chassis.m_linearVel))
    {
        frictionBackup = data.friction;
        return true;
    }
    // Saved first because restoring the backup overwrites the whole block, ground pointers
    // included.
    hkpVelocityAccumulator* grounds[hkpVehicleData::kNumAxles];
    for (int a = 0; a < hkpVehicleData::kNumAxles; ++a)
        grounds[a] = data.friction.m_axleParams[a].m_groundObject;
    data.friction = frictionBackup;
    // The backup's ground references point into the step it came from: this step's take their place.
    for (int a = 0; a < hkpVehicleData::kNumAxles; ++a)
    {
        data.friction.m_axleParams[a].m_groundObject = grounds[a];
        data.friction.m_axleParams[a].m_groundObjectAtLastIntegration = grounds[a];
    }
    GetKynLogger().Log(kFrictionBackupText, 3);
    return false;
}

void PeHavokVehicleInstance::applyAction(const hkStepInfo& stepInfo)
{
    if (!isStepping())
        return;
    hkMonitorStream& monitor = hkMonitorStream::getInstance();
    monitor.addEntry("TtVehicle");
    StepData data;
    updateBeforeCollisionDetection();
    collideWheels(stepInfo.m_deltaTime, data);
    updateWheelOrientations();
    updateComponents(stepInfo, data);
    applyAerodynamicsAndGravity(stepInfo, data);
    applyVelocityDamping(stepInfo.m_deltaTime);
    applySuspensionForces(stepInfo, data);
    buildGameFrictionParams(data);
    buildAccumulators(data);
    applyExtraTorque(stepInfo, data);
    // What the solve reports of the tyres goes with its velocities: a failed solve's report is dropped too,
    // or its slip would spin the wheels, and so the next solve, into the same fault.
    const hkpVehicleFrictionStatus lastStatus = m_frictionStatus;
    solveFriction(stepInfo, data);
    const bool finite = checkFrictionSolve(data);
    if (!finite)
        m_frictionStatus = lastStatus;
    applyChassisVelocities(data);
    // A solve that went wrong leaves the ground bodies' accumulators as wrong as the chassis's was: the
    // ground keeps its own velocities for the step.
    if (finite)
        applyGroundVelocities(stepInfo, data, kGroundVelocityChangePerSecond);
    updateWheelsAfterSolve(stepInfo, data);
    const auto* wheels = dynamic_cast<const PeHavokVehicleWheelCollide*>(m_wheelCollide);
    // Fewer than two wheels on the ground counts as airborne: one hit gives true, two give false.
    // The value is set before updateAirReorient runs, and a wheel-collide component of another
    // class leaves it true.
    airborne = wheels == nullptr || wheels->countHits() < 2;
    monitor.addEntry("Et");
    if (owner != nullptr)
        owner->updateAirReorient();
    if (collisionListener != nullptr)
        collisionListener->sendCollisionMessages();
}
