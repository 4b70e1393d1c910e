#include "platform/physics/hkpRagdollConstraintData.h"

#include "BulletConvert.h"
#include "platform/physics/hkpPositionConstraintMotor.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <algorithm>
#include <cmath>

namespace
{
// A body's joint frame: the pivot, the twist axis as first column and the plane axis (made square to it) as
// second.
btTransform JointFrame(const hkVector4& pivot, const hkVector4& twist, const hkVector4& plane)
{
    const btVector3 x = ToBullet(twist);
    btVector3 y = ToBullet(plane);
    y -= x * x.dot(y);
    if (y.fuzzyZero())
        y = std::fabs(x.x()) < 0.9f ? x.cross(btVector3(1, 0, 0)) : x.cross(btVector3(0, 1, 0));
    y.normalize();
    const btVector3 z = x.cross(y);
    return btTransform(btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z()),
                       ToBullet(pivot));
}
} // namespace

hkpRagdollConstraintData::~hkpRagdollConstraintData()
{
    for (hkpConstraintMotor*& motor : m_motors)
        hkpConstraintMotor::replace(motor, nullptr);
}

void hkpRagdollConstraintData::setInBodySpace(const hkVector4& pivotA, const hkVector4& pivotB,
                                              const hkVector4& planeAxisA, const hkVector4& planeAxisB,
                                              const hkVector4& twistAxisA, const hkVector4& twistAxisB)
{
    m_pivotA = pivotA;
    m_pivotB = pivotB;
    m_planeA = planeAxisA.getNormalized3();
    m_planeB = planeAxisB.getNormalized3();
    m_twistA = twistAxisA.getNormalized3();
    m_twistB = twistAxisB.getNormalized3();
}

std::unique_ptr<btTypedConstraint> hkpRagdollConstraintData::createBulletConstraint(btRigidBody& a,
                                                                                    btRigidBody& b) const
{
    // Bullet's six-way joint: the three moves locked, the three turns (twist about the frames' first axis,
    // then the two about the others, which stand for the cone and the plane) limited or free.
    auto joint = std::make_unique<btGeneric6DofSpring2Constraint>(
        a, b, JointFrame(m_pivotA, m_twistA, m_planeA), JointFrame(m_pivotB, m_twistB, m_planeB), RO_XYZ);
    joint->setLinearLowerLimit(btVector3(0, 0, 0));
    joint->setLinearUpperLimit(btVector3(0, 0, 0));
    updateBulletConstraint(*joint, 0.0f);
    return joint;
}

void hkpRagdollConstraintData::updateBulletConstraint(btTypedConstraint& constraint, float deltaTime) const
{
    auto& joint = static_cast<btGeneric6DofSpring2Constraint&>(constraint);
    // A limit whose tau factor is 0 corrects nothing: the turn is free (Bullet reads lower above upper so).
    const float cone = std::min(m_cone, 1.5f);
    const float lower[3] = {m_twistMin, -cone, std::max(-cone, m_planeMin)};
    const float upper[3] = {m_twistMax, cone, std::min(cone, m_planeMax)};
    const float tau[3] = {m_twistTau, m_coneTau, m_planeTau};
    for (int axis = 0; axis < 3; ++axis)
    {
        const bool limited = tau[axis] > 0.0f;
        joint.setLimit(3 + axis, limited ? lower[axis] : 1.0f, limited ? upper[axis] : -1.0f);
    }
    if (deltaTime > 0.0f)
        joint.calculateTransforms();
    for (int axis = 0; axis < 3; ++axis)
    {
        const hkpConstraintMotor* motor = m_motors[axis];
        const bool driven = m_motorsActive && deltaTime > 0.0f && motor != nullptr &&
                            motor->getType() == hkpConstraintMotor::TYPE_POSITION;
        joint.enableMotor(3 + axis, driven);
        joint.setServo(3 + axis, driven);
        if (!driven)
            continue;
        // Bullet's servo turns toward the target at the speed given, which is the one that closes tau of
        // the gap within the step.
        const auto* position = static_cast<const hkpPositionConstraintMotor*>(motor);
        const float gap = joint.getAngle(axis);
        joint.setServoTarget(3 + axis, 0.0f);
        joint.setTargetVelocity(3 + axis, std::fabs(position->recoverySpeed(gap, deltaTime)));
        joint.setMaxMotorForce(3 + axis, motor->getForceBound());
    }
}
