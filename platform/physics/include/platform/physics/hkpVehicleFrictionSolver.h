#pragma once

#include "platform/physics/hkRotation.h"
#include "platform/physics/hkStepInfo.h"
#include "platform/physics/hkVector4.h"

class hkpRigidBody;
class hkpVehicleData;

// A body's velocities as the vehicle's friction solver changes them: linear in world space, angular in the
// body's own space (coreFromWorld turns world vectors into it), with the inverse mass and inverse inertia.
struct hkpVelocityAccumulator
{
    hkVector4 m_linearVel;
    hkVector4 m_angularVel;
    // Inverse inertia diagonal in the body's space; w holds the inverse mass.
    hkVector4 m_invMasses;
    hkRotation m_coreFromWorld;
    hkVector4 m_centerOfMassWs;

    // An accumulator that nothing moves: zero velocities and inverse masses (a fixed ground).
    void setFixed();
    // The body's velocities and mass properties; the inverse mass (and inertia) of a body lighter than the
    // chassis by more than the mass ratio are limited to the chassis's times that ratio.
    void setFromBody(const hkpRigidBody& body, const hkpVelocityAccumulator* chassis = nullptr,
                     float maxMassRatio = 0.0f);
    hkVector4 getPointVelocity(const hkVector4& pointWs) const;
    // The inverse of the effective mass along the direction at the point.
    float getInvEffectiveMass(const hkVector4& pointWs, const hkVector4& directionWs) const;
    void applyPointImpulse(const hkVector4& impulseWs, const hkVector4& pointWs);
    // The angular velocity in world space.
    hkVector4 getAngularVelocityWs() const;
};

// What the friction solver knows of one axle: the contact (weighted over its wheels), the summed grip terms,
// the wheels' down and driving forces, and the ground body under it.
struct hkpVehicleFrictionSolverAxleParams
{
    hkVector4 m_contactPointWs;
    hkVector4 m_constraintNormalWs;
    hkVector4 m_forwardDirWs;
    hkpVelocityAccumulator* m_groundObject = nullptr;
    hkpVelocityAccumulator* m_groundObjectAtLastIntegration = nullptr;
    float m_frictionCoefficient = 0.0f;
    float m_viscosityFrictionCoefficient = 0.0f;
    float m_maxFrictionCoefficient = 0.0f;
    float m_wheelDownForce = 0.0f;
    float m_forwardForce = 0.0f;
    // The sideways slip speed the axle allows before it grips fully.
    float m_slipVelocityFactor = 0.0f;
    bool m_wheelFixed = false;

};

// The whole input and output of one friction solve.
struct hkpVehicleFrictionSolverParams
{
    hkpVehicleFrictionSolverAxleParams m_axleParams[2];
    float m_maxVelocityForPositionalFriction = 0.0f;
    hkpVelocityAccumulator m_chassis;
    hkpVelocityAccumulator m_chassisAtLastIntegration;
};

// What the last solve did at each axle.
struct hkpVehicleFrictionStatus
{
    struct AxisStatus
    {
        float m_forward_slip_velocity = 0.0f;
        float m_side_slip_velocity = 0.0f;
        float m_skid_energy_density = 0.0f;
        float m_side_force = 0.0f;
        float m_delayed_forward_impulse = 0.0f;
        float m_sideRhs = 0.0f;
        float m_forwardRhs = 0.0f;
        float m_relativeSideForce = 0.0f;
        float m_relativeForwardForce = 0.0f;
    };
    AxisStatus m_axis[2];
};

// The fixed-ground routine: the accumulator of a ground that does not move.
void hkVehicleFrictionSetFixedGround(hkpVelocityAccumulator& ground);

// Solves the tyre friction of both axles together: each axle keeps its sideways slip within its slip term
// and passes its driving force (or, blocked, stops rolling), the impulses together at most the grip of the
// axle's down force. The accumulators of the chassis and the ground bodies take the impulses.
void hkVehicleFrictionApplyVehicleFriction(const hkStepInfo& stepInfo, const hkpVehicleData& data,
                                           hkpVehicleFrictionSolverParams& params,
                                           hkpVehicleFrictionStatus& status);
