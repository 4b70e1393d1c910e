/*
 * Describes a joint that pins a point of one body to a point of another. Each pivot is kept in its
 * own body's space and handed to Bullet when the constraint is created.
 */
#include "platform/physics/hkpBallAndSocketConstraintData.h"

#include "BulletConvert.h"

#include <BulletDynamics/ConstraintSolver/btPoint2PointConstraint.h>

void hkpBallAndSocketConstraintData::setInBodySpace(const hkVector4& pivotA, const hkVector4& pivotB)
{
    m_pivotA = pivotA;
    m_pivotB = pivotB;
}

void hkpBallAndSocketConstraintData::setInWorldSpace(const hkTransform& bodyA, const hkTransform& bodyB,
                                                     const hkVector4& pivot)
{
    // With body A unrotated at (2, 0, 0), a world pivot of (5, 0, 0) is stored as (3, 0, 0).
    setInBodySpace(bodyA.inverse().transformPoint(pivot), bodyB.inverse().transformPoint(pivot));
}

std::unique_ptr<btTypedConstraint>
hkpBallAndSocketConstraintData::createBulletConstraint(btRigidBody& a, btRigidBody& b) const
{
    return std::make_unique<btPoint2PointConstraint>(a, b, ToBullet(m_pivotA), ToBullet(m_pivotB));
}
