#pragma once

#include "platform/physics/hkpConstraintMotor.h"

// Drives a constraint's position at a steady speed within its forces.
class hkpVelocityConstraintMotor : public hkpConstraintMotor
{
public:
    hkpVelocityConstraintMotor(float velocityTarget = 0.0f, float maxForce = 1000000.0f)
        : hkpConstraintMotor(TYPE_VELOCITY), m_velocityTarget(velocityTarget)
    {
        setMinForce(-maxForce);
        setMaxForce(maxForce);
    }

    // Kept and read back: Bullet reaches the target speed as its solver allows.
    float m_tau = 1.0f;
    float m_velocityTarget;
};
