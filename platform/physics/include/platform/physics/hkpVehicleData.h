#pragma once

#include "platform/physics/hkReferencedObject.h"
#include "platform/physics/hkRotation.h"
#include "platform/physics/hkVector4.h"

#include <cstdint>
#include <vector>

class hkpRigidBody;

// What a wheeled vehicle is made of beyond its components: gravity, the chassis's axes, the friction solver's
// torque factors and unit inertias, and each wheel's size, mass, grip and axle.
class hkpVehicleData : public hkReferencedObject
{
public:
    // The most wheels a vehicle may have; the step keeps its per-wheel scratch on the stack.
    static constexpr int kMaxWheels = 8;
    // The friction solver works on two axles.
    static constexpr int kNumAxles = 2;

    struct WheelComponentParams
    {
        float m_radius = 0.4f;
        float m_mass = 10.0f;
        float m_width = 0.2f;
        float m_friction = 1.5f;
        // Extra grip per unit of sideways slip speed.
        float m_viscosityFriction = 0.25f;
        // The largest friction coefficient the wheel reaches, viscosity included.
        float m_maxFriction = 3.0f;
        // The sideways slip, in radians of the chassis's travel, the tyre allows before it grips fully.
        float m_slipAngle = 0.0f;
        // The share of the suspension impulse the wheel passes on to the body it stands on.
        float m_forceFeedbackMultiplier = 0.1f;
        // The largest acceleration the wheel may give the body it stands on.
        float m_maxContactBodyAcceleration = 20.0f;
        int8_t m_axle = 0;
    };

    hkVector4 m_gravity = hkVector4(0.0f, -9.8f, 0.0f);
    int8_t m_numWheels = 4;
    // Columns: the chassis's up, forward and right axes in the chassis body's own space.
    hkRotation m_chassisOrientation;
    float m_torqueRollFactor = 0.625f;
    float m_torquePitchFactor = 0.5f;
    float m_torqueYawFactor = 0.35f;
    float m_extraTorqueFactor = 0.0f;
    float m_maxVelocityForPositionalFriction = 0.0f;
    float m_chassisUnitInertiaYaw = 1.0f;
    float m_chassisUnitInertiaRoll = 1.0f;
    float m_chassisUnitInertiaPitch = 1.0f;
    float m_frictionEqualizer = 0.5f;
    // Contact normals steeper than this against the suspension are taken at this cosine.
    float m_normalClippingAngleCos = 0.1f;
    // How much heavier than a movable ground body the chassis may count in the friction solve.
    float m_maxFrictionSolverMassRatio = 30.0f;
    std::vector<WheelComponentParams> m_wheelParams;

    // Set by init: the wheels on each axle, and the chassis's inverse inertia as the friction solver sees it
    // (x pitch, y yaw, z roll, in the chassis body's space).
    int8_t m_numWheelsPerAxle[kNumAxles] = {};
    hkVector4 m_chassisFrictionInertiaInvDiag;
    bool m_alreadyInitialised = false;

    // Counts the wheels per axle (wheels past kMaxWheels are dropped) and derives the friction inverse
    // inertia from the torque factors, unit inertias and the chassis's mass.
    void init(const hkpRigidBody& chassis);
};
