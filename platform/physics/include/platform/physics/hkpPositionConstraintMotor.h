#pragma once

#include "platform/physics/hkpConstraintMotor.h"

// Drives a constraint's position (an angle, a distance) toward the constraint's target: each step it asks
// for the speed that closes tau of the gap, at most the recovery velocities, within its forces.
class hkpPositionConstraintMotor : public hkpConstraintMotor
{
public:
    hkpPositionConstraintMotor() : hkpConstraintMotor(TYPE_POSITION) {}

    // Kept and read back: Bullet's motors have no damping term of their own.
    float m_damping = 1.0f;
    float m_tau = 0.8f;
    // The largest recovery speed is proportional x gap + constant.
    float m_proportionalRecoveryVelocity = 2.0f;
    float m_constantRecoveryVelocity = 1.0f;

    // The speed this motor asks for to close the gap within a step of the time.
    float recoverySpeed(float gap, float deltaTime) const;
};
