#pragma once

#include "bricklib/BaseBrickPhysicsConnectionHelper.h"
#include "bricklib/HavokConnectionConstraint.h"

class hkpPositionConstraintMotor;

namespace BRIK
{

// A spring the scene lays over a joint while it simulates a move: a copy of the joint's sides whose kit
// constraint holds the present pose with a motor (or, for the joint being turned, without one), and whose
// strength the move-together hinge steers.
class HavokPhysicsConstraintSpringHelper : public BaseBrickPhysicsConnectionHelper
{
public:
    HavokPhysicsConstraintSpringHelper(const BaseBrickPhysicsConnectionHelper& joint, bool withMotor);
    ~HavokPhysicsConstraintSpringHelper() override;

    void* GetConstraintOwner() const override;
    bool HasConstraint() const override { return m_constraint.IsBuilt(); }
    // Without both kit bodies nothing is built and the answer is false.
    bool BuildConstraint() override;
    void RemoveConstraint() override;

    // The four strength operations work on the built motor; without one they do nothing.
    virtual void Strengthen() = 0;
    virtual void Weaken() = 0;
    virtual void ResetStrength() = 0;
    virtual void AdaptToDeviation() = 0;

    // The motor while built with one, else null.
    hkpPositionConstraintMotor* GetMotor() const { return m_built ? m_motor : nullptr; }

protected:
    // The kit data of the spring, with the motor (null without one) in its slots; the caller's reference.
    virtual hkpConstraintData* CreateData(hkpPositionConstraintMotor* motor) = 0;
    virtual float GetStartingMaxForce() const = 0;
    // max := factor x max within [floor, ceiling]; min := -max.
    void ScaleMaxForce(float factor, float floor, float ceiling);
    void SetStrength(float maxForce, float tau);

private:
    HavokConnectionConstraint m_constraint;
    hkpPositionConstraintMotor* m_motor = nullptr;
    bool m_withMotor;
    bool m_built = false;
};

} // namespace BRIK
