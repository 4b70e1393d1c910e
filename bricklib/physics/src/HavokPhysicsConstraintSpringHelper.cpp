/*
 * Common base of springs laid over an existing joint, with frames of their own that start out as
 * the joint's. BuildConstraint makes the optional motor, lets the derived CreateData put it into
 * constraint data and keeps a reference, so that the strength can change while the constraint
 * exists. RemoveConstraint undoes this, before each build and on destruction.
 */
#include "bricklib/HavokPhysicsConstraintSpringHelper.h"

#include "platform/physics/hkpConstraintData.h"
#include "platform/physics/hkpPositionConstraintMotor.h"

#include <algorithm>

namespace BRIK
{

HavokPhysicsConstraintSpringHelper::HavokPhysicsConstraintSpringHelper(
    const BaseBrickPhysicsConnectionHelper& joint, bool withMotor)
    : m_withMotor(withMotor)
{
    // Attach takes addresses, so the vectors need names that last through the call.
    const Vector3 axisA = joint.GetAxis(true);
    const Vector3 perpendicularA = joint.GetPerpendicular(true);
    const Vector3 pivotA = joint.GetPivot(true);
    const Vector3 axisB = joint.GetAxis(false);
    const Vector3 perpendicularB = joint.GetPerpendicular(false);
    const Vector3 pivotB = joint.GetPivot(false);
    Attach(joint.GetSide(true), &axisA, &perpendicularA, &pivotA, joint.GetSide(false), &axisB,
           &perpendicularB, &pivotB);
}

HavokPhysicsConstraintSpringHelper::~HavokPhysicsConstraintSpringHelper()
{
    RemoveConstraint();
}

void* HavokPhysicsConstraintSpringHelper::GetConstraintOwner() const
{
    return HasConstraint() ? const_cast<HavokPhysicsConstraintSpringHelper*>(this) : nullptr;
}

bool HavokPhysicsConstraintSpringHelper::BuildConstraint()
{
    // Without this, overwriting m_motor below would lose the reference to the previous motor.
    RemoveConstraint();
    hkpPositionConstraintMotor* motor = nullptr;
    if (m_withMotor)
    {
        motor = new hkpPositionConstraintMotor();
        motor->m_tau = 0.5f;
        motor->m_damping = 1.0f;
        motor->setMinForce(-GetStartingMaxForce());
        motor->setMaxForce(GetStartingMaxForce());
    }
    hkpConstraintData* data = CreateData(motor);
    m_motor = motor;
    m_built = m_constraint.Build(*this, data);
    return m_built;
}

void HavokPhysicsConstraintSpringHelper::RemoveConstraint()
{
    m_constraint.Remove();
    m_built = false;
    if (m_motor != nullptr)
        m_motor->removeReference();
    // Cleared so that a further call, such as the destructor's, doesn't drop the reference twice.
    m_motor = nullptr;
}

void HavokPhysicsConstraintSpringHelper::ScaleMaxForce(float factor, float floor, float ceiling)
{
    hkpPositionConstraintMotor* motor = GetMotor();
    if (motor == nullptr)
        return;
    const float max = std::clamp(motor->getMaxForce() * factor, floor, ceiling);
    motor->setMaxForce(max);
    motor->setMinForce(-max);
}

void HavokPhysicsConstraintSpringHelper::SetStrength(float maxForce, float tau)
{
    hkpPositionConstraintMotor* motor = GetMotor();
    if (motor == nullptr)
        return;
    motor->setMaxForce(maxForce);
    motor->setMinForce(-maxForce);
    motor->m_tau = tau;
}

} // namespace BRIK
