/*
 * Softens another constraint by a strength between 0 and 1. The data object holds the wrapped
 * data, and creation puts the Bullet constraint built by that data inside a MalleableConstraint,
 * which lets the inner one fill the solver rows and then scales them down. Each update copies the
 * current strength across before it passes the inner constraint on to the wrapped data.
 */
#include "platform/physics/hkpMalleableConstraintData.h"

#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>

#include <algorithm>

namespace
{
// The impulse a constraint of strength s may apply in a step of the time is s times this force; at full
// strength it is not limited.
constexpr float kFullForce = 1000.0f;

// Bullet's rows of the wrapped constraint with their correction and impulse bounds scaled down.
class MalleableConstraint : public btTypedConstraint
{
public:
    MalleableConstraint(btRigidBody& a, btRigidBody& b, std::unique_ptr<btTypedConstraint> wrapped)
        : btTypedConstraint(D6_CONSTRAINT_TYPE, a, b), m_wrapped(std::move(wrapped))
    {
    }
    void getInfo1(btConstraintInfo1* info) override { m_wrapped->getInfo1(info); }
    void getInfo2(btConstraintInfo2* info) override
    {
        m_wrapped->getInfo2(info);
        if (strength >= 1.0f)
            return;
        // The solver's second info block carries no row count, so the inner constraint is asked
        // for it again.
        btTypedConstraint::btConstraintInfo1 rows;
        m_wrapped->getInfo1(&rows);
        // fps is one over the step, so the division turns a force into an impulse: strength 0.5 at
        // 60 steps a second gives 500 / 60, about 8.3.
        const float bound = strength * kFullForce / info->fps;
        for (int row = 0; row < rows.m_numConstraintRows; ++row)
        {
            // The rows lie rowskip entries apart in the solver's arrays, so row 2 is found at 2 *
            // rowskip.
            const int at = row * info->rowskip;
            info->m_constraintError[at] *= strength;
            // Bounds are only tightened: a one-sided row with a lower limit of 0 keeps that 0,
            // while an unlimited one gets the new bound.
            info->m_lowerLimit[at] = std::max(info->m_lowerLimit[at], -bound);
            info->m_upperLimit[at] = std::min(info->m_upperLimit[at], bound);
        }
    }
    void setParam(int num, btScalar value, int axis) override { m_wrapped->setParam(num, value, axis); }
    btScalar getParam(int num, int axis) const override { return m_wrapped->getParam(num, axis); }
    btTypedConstraint& wrapped() { return *m_wrapped; }

    float strength = 1.0f;

private:
    std::unique_ptr<btTypedConstraint> m_wrapped;
};
} // namespace

hkpMalleableConstraintData::hkpMalleableConstraintData(hkpConstraintData* wrapped) : m_wrapped(wrapped)
{
    // The reference taken here is given back in the destructor, so the wrapped data lives at least
    // as long as this object.
    if (m_wrapped != nullptr)
        m_wrapped->addReference();
}

hkpMalleableConstraintData::~hkpMalleableConstraintData()
{
    if (m_wrapped != nullptr)
        m_wrapped->removeReference();
}

void hkpMalleableConstraintData::setStrength(float strength)
{
    // The two ends matter to getInfo2: 1 leaves the rows untouched, and 0 gives a bound of 0, so
    // an unlimited row can apply no impulse.
    m_strength = std::clamp(strength, 0.0f, 1.0f);
}

std::unique_ptr<btTypedConstraint> hkpMalleableConstraintData::createBulletConstraint(btRigidBody& a,
                                                                                      btRigidBody& b) const
{
    auto malleable = std::make_unique<MalleableConstraint>(a, b, m_wrapped->createBulletConstraint(a, b));
    malleable->strength = m_strength;
    return malleable;
}

void hkpMalleableConstraintData::updateBulletConstraint(btTypedConstraint& constraint, float deltaTime) const
{
    // The cast holds only for constraints made by createBulletConstraint above. The wrapped data
    // must get the inner constraint, as it may cast it to its own Bullet type, the way the limited
    // hinge does.
    auto& malleable = static_cast<MalleableConstraint&>(constraint);
    malleable.strength = m_strength;
    m_wrapped->updateBulletConstraint(malleable.wrapped(), deltaTime);
}
