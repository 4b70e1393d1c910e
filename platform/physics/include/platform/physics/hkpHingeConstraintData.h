#pragma once

#include "platform/physics/hkTransform.h"
#include "platform/physics/hkVector4.h"
#include "platform/physics/hkpConstraintData.h"

// Holds one point of each body together and one axis of each in line; the bodies turn freely about it.
class hkpHingeConstraintData : public hkpConstraintData
{
public:
    // The axes are normalised here.
    void setInBodySpace(const hkVector4& pivotA, const hkVector4& pivotB, const hkVector4& axisA,
                        const hkVector4& axisB);
    // The pivot and axis given in world space, the bodies at the given placements.
    void setInWorldSpace(const hkTransform& bodyA, const hkTransform& bodyB, const hkVector4& pivot,
                         const hkVector4& axis);

    // Inside the stand-in only: the values as a file stored them, not normalised again.
    void setStoredFrames(const hkVector4& pivotA, const hkVector4& pivotB, const hkVector4& axisA,
                         const hkVector4& axisB);

    const hkVector4& getPivotA() const { return m_pivotA; }
    const hkVector4& getPivotB() const { return m_pivotB; }
    const hkVector4& getAxisA() const { return m_axisA; }
    const hkVector4& getAxisB() const { return m_axisB; }

    ConstraintType getType() const override { return CONSTRAINT_TYPE_HINGE; }
    std::unique_ptr<btTypedConstraint> createBulletConstraint(btRigidBody& a, btRigidBody& b) const override;

private:
    hkVector4 m_pivotA;
    hkVector4 m_pivotB;
    hkVector4 m_axisA = hkVector4(1, 0, 0);
    hkVector4 m_axisB = hkVector4(1, 0, 0);
};
