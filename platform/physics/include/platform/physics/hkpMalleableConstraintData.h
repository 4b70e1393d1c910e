#pragma once

#include "platform/physics/hkpConstraintData.h"

// Another constraint made weaker: at a strength below 1 the wrapped constraint corrects only that share of
// its error each step and pushes with at most that share of a large impulse; at 1 it is the constraint
// itself. The strength may change while the constraint is built.
class hkpMalleableConstraintData : public hkpConstraintData
{
public:
    // Takes a reference to the wrapped data.
    explicit hkpMalleableConstraintData(hkpConstraintData* wrapped);

    // Kept within 0 to 1.
    void setStrength(float strength);
    float getStrength() const { return m_strength; }
    hkpConstraintData* getWrappedConstraintData() const { return m_wrapped; }

    ConstraintType getType() const override { return CONSTRAINT_TYPE_MALLEABLE; }
    std::unique_ptr<btTypedConstraint> createBulletConstraint(btRigidBody& a, btRigidBody& b) const override;
    void updateBulletConstraint(btTypedConstraint& constraint, float deltaTime) const override;

protected:
    ~hkpMalleableConstraintData() override;

private:
    hkpConstraintData* m_wrapped;
    float m_strength = 1.0f;
};
