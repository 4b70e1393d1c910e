#pragma once

#include "platform/physics/hkTransform.h"
#include "platform/physics/hkVector4.h"
#include "platform/physics/hkpConstraintData.h"

class hkpConstraintMotor;

// Lets A slide against B along one axis and nothing else: no turn, no sideways move. The position is
// (A's pivot - B's pivot) . axis, both pivots being the set-up pivot as each body carries it (0 at the
// set-up), kept between the linear limits; a velocity motor drives it at its target speed. Limits and motor
// may change while the constraint is built.
class hkpPrismaticConstraintData : public hkpConstraintData
{
public:
    hkpPrismaticConstraintData() = default;

    // The pivot and axis in world space, the bodies at the given placements; a zero axis stands for any one.
    void setInWorldSpace(const hkTransform& bodyA, const hkTransform& bodyB, const hkVector4& pivot,
                         const hkVector4& axis);

    // Each body's frame (the pivot, the axis as first column) as a file stored them.
    void setFrames(const hkTransform& frameA, const hkTransform& frameB)
    {
        m_frameA = frameA;
        m_frameB = frameB;
    }

    void setMinLinearLimit(float limit) { m_minLimit = limit; }
    void setMaxLinearLimit(float limit) { m_maxLimit = limit; }
    float getMinLinearLimit() const { return m_minLimit; }
    float getMaxLinearLimit() const { return m_maxLimit; }
    // Takes a reference.
    void setMotor(hkpConstraintMotor* motor);
    hkpConstraintMotor* getMotor() const { return m_motor; }
    void setMotorActive(bool active) { m_motorActive = active; }
    bool isMotorActive() const { return m_motorActive; }

    const hkTransform& getFrameA() const { return m_frameA; }
    const hkTransform& getFrameB() const { return m_frameB; }

    ConstraintType getType() const override { return CONSTRAINT_TYPE_PRISMATIC; }
    std::unique_ptr<btTypedConstraint> createBulletConstraint(btRigidBody& a, btRigidBody& b) const override;
    void updateBulletConstraint(btTypedConstraint& constraint, float deltaTime) const override;

protected:
    ~hkpPrismaticConstraintData() override;

private:
    // Each body's frame: the pivot, with the axis as its first column.
    hkTransform m_frameA;
    hkTransform m_frameB;
    float m_minLimit = -1000000.0f;
    float m_maxLimit = 1000000.0f;
    hkpConstraintMotor* m_motor = nullptr;
    bool m_motorActive = false;
};
