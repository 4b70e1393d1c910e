#include "platform/physics/hkpLimitedHingeConstraintData.h"

#include <BulletDynamics/ConstraintSolver/btHingeConstraint.h>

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
    // Bullet stops a hinge hard at its limits (softness 0.9, no bounce), as the kit's limits do.
    hinge.setLimit(m_minAngle, m_maxAngle, 0.9f, 0.3f, 0.0f);
    if (!m_motorActive || deltaTime <= 0.0f)
    {
        hinge.enableMotor(false);
        return;
    }
    // Bullet's motor drives a speed: the one that reaches the target within the step, at most the force.
    hinge.enableMotor(true);
    hinge.setMaxMotorImpulse(m_maxMotorForce * deltaTime);
    hinge.setMotorTarget(m_motorTargetAngle, deltaTime);
}
