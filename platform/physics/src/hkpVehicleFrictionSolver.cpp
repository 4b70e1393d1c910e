/*
 * Solves tyre friction for two axles against the chassis and the ground bodies under them. Bodies
 * are copied into velocity accumulators, the solve pushes those with impulses, and the caller
 * writes the resulting velocities back, so no rigid body changes here. Each axle keeps running
 * totals of side and forward impulse that are corrected over several passes and held within a
 * friction limit. The accumulators keep angular velocity in body space and linear velocity in
 * world space. Slip, force and skid figures are read off once the passes are done.
 */
#include "platform/physics/hkpVehicleFrictionSolver.h"

#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpVehicleData.h"

#include <algorithm>
#include <cmath>

namespace
{
// Gauss-Seidel passes over the two axles; they share the chassis, so each pass sees the other's impulse.
constexpr int kIterations = 4;

hkVector4 Scale(const hkVector4& a, const hkVector4& b)
{
    return hkVector4(a.x * b.x, a.y * b.y, a.z * b.z);
}

// The velocity of the ground under the contact (zero for none).
hkVector4 GroundVelocity(const hkpVelocityAccumulator* ground, const hkVector4& point)
{
    return ground != nullptr ? ground->getPointVelocity(point) : hkVector4();
}
} // namespace

void hkpVelocityAccumulator::setFixed()
{
    *this = hkpVelocityAccumulator();
}

// Snapshots a body for the solve, taking the body's origin as its centre of mass. A fixed,
// keyframed or massless body keeps its velocities but gets zero inverse masses, so impulses leave
// it unchanged.
void hkpVelocityAccumulator::setFromBody(const hkpRigidBody& body, const hkpVelocityAccumulator* chassis,
                                         float maxMassRatio)
{
    const hkTransform transform = body.getTransform();
    m_coreFromWorld = transform.rotation.transposed();
    m_centerOfMassWs = transform.translation;
    m_linearVel = body.getLinearVelocity();
    // Held in body axes because the inertia is diagonal there, which lets each impulse be a plain
    // product per axis.
    m_angularVel = m_coreFromWorld.multiplyVector(body.getAngularVelocity());
    if (body.isFixed() || body.getMotionType() == hkpMotion::MOTION_KEYFRAMED || body.getMass() <= 0.0f)
    {
        m_invMasses.setZero4();
        return;
    }
    const hkVector4& inertia = body.getInertiaDiagonal();
    const auto inverse = [](float value) { return value > 0.0f ? 1.0f / value : 0.0f; };
    m_invMasses.set(inverse(inertia.x), inverse(inertia.y), inverse(inertia.z), 1.0f / body.getMass());
    // A light body under a heavy chassis would be flung away by the chassis's friction: it counts as at
    // most maxMassRatio times lighter.
    if (chassis != nullptr && maxMassRatio > 0.0f && chassis->m_invMasses.w > 0.0f)
    {
        // With a 1000 kg chassis and a ratio of 10 the limit is 0.01; a 20 kg body has 0.05 and
        // gets the factor 0.2, counting as 100 kg.
        const float limit = chassis->m_invMasses.w * maxMassRatio;
        if (m_invMasses.w > limit)
            m_invMasses = m_invMasses * (limit / m_invMasses.w);
    }
}

hkVector4 hkpVelocityAccumulator::getAngularVelocityWs() const
{
    return m_coreFromWorld.transposed().multiplyVector(m_angularVel);
}

hkVector4 hkpVelocityAccumulator::getPointVelocity(const hkVector4& pointWs) const
{
    return m_linearVel + getAngularVelocityWs().cross(pointWs - m_centerOfMassWs);
}

// The speed gained at the point along a unit direction per unit of impulse there: the inverse mass
// plus what the lever arm adds through rotation. Zero inverse masses give 0.
float hkpVelocityAccumulator::getInvEffectiveMass(const hkVector4& pointWs,
                                                  const hkVector4& directionWs) const
{
    const hkVector4 arm = m_coreFromWorld.multiplyVector((pointWs - m_centerOfMassWs).cross(directionWs));
    return m_invMasses.w + arm.x * arm.x * m_invMasses.x + arm.y * arm.y * m_invMasses.y +
           arm.z * arm.z * m_invMasses.z;
}

void hkpVelocityAccumulator::applyPointImpulse(const hkVector4& impulseWs, const hkVector4& pointWs)
{
    m_linearVel = m_linearVel + impulseWs * m_invMasses.w;
    const hkVector4 torque = m_coreFromWorld.multiplyVector((pointWs - m_centerOfMassWs).cross(impulseWs));
    m_angularVel = m_angularVel + Scale(torque, m_invMasses);
}

void hkVehicleFrictionSetFixedGround(hkpVelocityAccumulator& ground)
{
    ground.setFixed();
}

// The chassis and ground accumulators in params are changed in place and must be filled
// beforehand; status is rewritten for both axles.
void hkVehicleFrictionApplyVehicleFriction(const hkStepInfo& stepInfo, const hkpVehicleData&,
                                           hkpVehicleFrictionSolverParams& params,
                                           hkpVehicleFrictionStatus& status)
{
    const float dt = stepInfo.m_deltaTime;
    struct Axle
    {
        hkVector4 side;
        hkVector4 forward;
        float sideImpulse = 0.0f;
        float forwardImpulse = 0.0f;
        float limit = 0.0f;
        float sideWanted = 0.0f;
        float forwardWanted = 0.0f;
        bool active = false;
    } axles[2];

    for (int a = 0; a < 2; ++a)
    {
        const hkpVehicleFrictionSolverAxleParams& axle = params.m_axleParams[a];
        Axle& state = axles[a];
        // Reset before the skip, so an unloaded axle or an empty step does not keep the last
        // step's figures.
        status.m_axis[a] = hkpVehicleFrictionStatus::AxisStatus();
        // A positive dt is needed by the divisions in the last loop, which only active axles
        // reach.
        if (axle.m_wheelDownForce <= 0.0f || !(dt > 0.0f))
            continue;
        const hkVector4 normal = axle.m_constraintNormalWs.getNormalized3();
        // Flattening the forward direction into the contact plane keeps tyre impulses from pushing
        // along the normal, which is the suspension's part.
        state.forward = (axle.m_forwardDirWs - normal * axle.m_forwardDirWs.dot3(normal)).getNormalized3();
        state.side = normal.cross(state.forward).getNormalized3();
        state.active = state.forward.lengthSquared3() > 0.0f;
    }

    for (int pass = 0; pass < kIterations; ++pass)
    {
        for (int a = 0; a < 2; ++a)
        {
            Axle& state = axles[a];
            if (!state.active)
                continue;
            const hkpVehicleFrictionSolverAxleParams& axle = params.m_axleParams[a];
            const hkVector4& point = axle.m_contactPointWs;
            const hkVector4 relative =
                params.m_chassis.getPointVelocity(point) - GroundVelocity(axle.m_groundObject, point);
            const auto invMass = [&](const hkVector4& direction)
            {
                float k = params.m_chassis.getInvEffectiveMass(point, direction);
                if (axle.m_groundObject != nullptr)
                    k += axle.m_groundObject->getInvEffectiveMass(point, direction);
                return k;
            };
            const float kSide = invMass(state.side);
            const float kForward = invMass(state.forward);

            // Sideways the tyre lets the slip term pass and grips beyond it.
            const float sideSpeed = relative.dot3(state.side);
            // With an allowance of 0.5, a side speed of 2 leaves an excess of 1.5, while 0.3
            // leaves none.
            const float excess =
                sideSpeed - std::clamp(sideSpeed, -axle.m_slipVelocityFactor, axle.m_slipVelocityFactor);
            // The speeds already include the impulse given so far, so the correction is added to
            // the running total: an excess of 1.5 at 0.001 asks for 1500 against it.
            float sideTotal = state.sideImpulse - (kSide > 0.0f ? excess / kSide : 0.0f);
            // Along the wheel it drives (or brakes) with its force, or, blocked, stops rolling.
            float forwardTotal = axle.m_forwardForce * dt;
            if (axle.m_wheelFixed)
            {
                // The drive force is dropped here: a blocked wheel takes whatever impulse cancels
                // its forward speed, up to the limit below.
                const float forwardSpeed = relative.dot3(state.forward);
                forwardTotal = state.forwardImpulse - (kForward > 0.0f ? forwardSpeed / kForward : 0.0f);
            }
            if (pass == 0)
                state.sideWanted = sideTotal;
            state.forwardWanted = forwardTotal;

            const float slipSpeed = std::fabs(excess);
            const float coefficient =
                std::min(axle.m_frictionCoefficient + axle.m_viscosityFrictionCoefficient * slipSpeed,
                         axle.m_maxFrictionCoefficient);
            // A coefficient of 1.2 times a load of 4000 over 0.02 s allows an impulse of 96.
            state.limit = coefficient * axle.m_wheelDownForce * dt;
            // Side and forward share one limit, so hard driving leaves less side grip: 60 and 80
            // make 100, and a limit of 50 scales them to 30 and 40.
            const float length = std::sqrt(sideTotal * sideTotal + forwardTotal * forwardTotal);
            // Written so that a limit that is not a number makes the impulses none either.
            if (!(length <= state.limit))
            {
                const float scale = length > 0.0f ? state.limit / length : 0.0f;
                sideTotal *= scale;
                forwardTotal *= scale;
            }
            // Only the change since the last pass is applied; a total falling from 50 to 30 pushes
            // back by 20.
            const hkVector4 impulse = state.side * (sideTotal - state.sideImpulse) +
                                      state.forward * (forwardTotal - state.forwardImpulse);
            state.sideImpulse = sideTotal;
            state.forwardImpulse = forwardTotal;
            params.m_chassis.applyPointImpulse(impulse, point);
            if (axle.m_groundObject != nullptr)
                axle.m_groundObject->applyPointImpulse(impulse * -1.0f, point);
        }
    }

    for (int a = 0; a < 2; ++a)
    {
        const Axle& state = axles[a];
        if (!state.active)
            continue;
        const hkpVehicleFrictionSolverAxleParams& axle = params.m_axleParams[a];
        hkpVehicleFrictionStatus::AxisStatus& out = status.m_axis[a];
        const hkVector4& point = axle.m_contactPointWs;
        // Measured again, since the passes have changed the velocities.
        const hkVector4 relative =
            params.m_chassis.getPointVelocity(point) - GroundVelocity(axle.m_groundObject, point);
        const float kForward = params.m_chassis.getInvEffectiveMass(point, state.forward);
        out.m_side_slip_velocity = relative.dot3(state.side);
        // A wheel that could not pass its whole force spins past the ground by what was left.
        out.m_forward_slip_velocity =
            axle.m_wheelFixed ? 0.0f : (state.forwardWanted - state.forwardImpulse) * kForward;
        out.m_side_force = state.sideImpulse / dt;
        out.m_sideRhs = state.sideWanted;
        out.m_forwardRhs = state.forwardWanted;
        const float applied =
            std::sqrt(state.sideImpulse * state.sideImpulse + state.forwardImpulse * state.forwardImpulse);
        out.m_relativeSideForce = state.limit > 0.0f ? state.sideImpulse / state.limit : 0.0f;
        out.m_relativeForwardForce = state.limit > 0.0f ? state.forwardImpulse / state.limit : 0.0f;
        // Energy turned into heat by a sliding tyre, per unit of time.
        const float slide = std::fabs(out.m_side_slip_velocity) + std::fabs(out.m_forward_slip_velocity) +
                            (axle.m_wheelFixed ? std::fabs(relative.dot3(state.forward)) : 0.0f);
        // Scaled impulses can round to just under the limit, hence the margin: at a limit of 50,
        // 49.95 already counts as sliding.
        out.m_skid_energy_density = applied >= state.limit * 0.999f ? applied / dt * slide : 0.0f;
    }
}
