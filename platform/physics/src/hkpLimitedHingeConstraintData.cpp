#include "platform/physics/hkpLimitedHingeConstraintData.h"

#include "platform/physics/hkpPositionConstraintMotor.h"

#include <BulletDynamics/ConstraintSolver/btHingeConstraint.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kPi = 3.14159265f;
} // namespace

hkpLimitedHingeConstraintData::~hkpLimitedHingeConstraintData()
{
    hkpConstraintMotor::replace(m_motor, nullptr);
}

void hkpLimitedHingeConstraintData::setMotor(hkpConstraintMotor* motor)
{
    hkpConstraintMotor::replace(m_motor, motor);
}

std::unique_ptr<btTypedConstraint> hkpLimitedHingeConstraintData::createBulletConstraint(btRigidBody& a,
                                                                                         btRigidBody& b) const
{
    std::unique_ptr<btTypedConstraint> hinge = hkpHingeConstraintData::createBulletConstraint(a, b);
    updateBulletConstraint(*hinge, 0.0f);
    return hinge;
}

void hkpLimitedHingeConstraintData::updateBulletConstraint(btTypedConstraint& constraint,
                                                           float deltaTime) const
{
    auto& hinge = static_cast<btHingeConstraint&>(constraint);
    // Bullet stops a hinge hard at its limits (softness 0.9, no bounce), as the kit's limits do; limits
    // wider than a turn leave it free (Bullet reads a lower limit above the upper one as none).
    if (m_minAngle <= -kPi && m_maxAngle >= kPi)
        hinge.setLimit(1.0f, -1.0f);
    else
        hinge.setLimit(m_minAngle, m_maxAngle, 0.9f, 0.3f, 0.0f);
    if (!m_motorActive || deltaTime <= 0.0f)
    {
        hinge.enableMotor(false);
        return;
    }
    if (m_motor != nullptr && m_motor->getType() == hkpConstraintMotor::TYPE_POSITION)
    {
        const auto* motor = static_cast<const hkpPositionConstraintMotor*>(m_motor);
        float gap = m_motorTargetAngle - hinge.getHingeAngle();
        gap = std::remainder(gap, 2.0f * kPi);
        const float force = motor->getForceBound();
        hinge.enableAngularMotor(true, motor->recoverySpeed(gap, deltaTime), force * deltaTime);
        return;
    }
    // Bullet's motor drives a speed: the one that reaches the target within the step, at most the force.
    hinge.enableMotor(true);
    hinge.setMaxMotorImpulse(m_maxMotorForce * deltaTime);
    hinge.setMotorTarget(m_motorTargetAngle, deltaTime);
}
