#pragma once

#include "platform/physics/hkTransform.h"
#include "platform/physics/hkVector4.h"
#include "platform/physics/hkpConstraintData.h"

// Holds one point of each body together; the bodies turn freely about it.
class hkpBallAndSocketConstraintData : public hkpConstraintData
{
public:
    void setInBodySpace(const hkVector4& pivotA, const hkVector4& pivotB);
    // The pivot given in world space, the bodies at the given placements.
    void setInWorldSpace(const hkTransform& bodyA, const hkTransform& bodyB, const hkVector4& pivot);

    const hkVector4& getPivotA() const { return m_pivotA; }
    const hkVector4& getPivotB() const { return m_pivotB; }

    ConstraintType getType() const override { return CONSTRAINT_TYPE_BALLANDSOCKET; }
    std::unique_ptr<btTypedConstraint> createBulletConstraint(btRigidBody& a, btRigidBody& b) const override;

private:
    hkVector4 m_pivotA;
    hkVector4 m_pivotB;
};
