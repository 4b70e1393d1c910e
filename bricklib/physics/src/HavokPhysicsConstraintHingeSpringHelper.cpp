/*
 * Makes a spring for a hinge joint that keeps the angle found when the helper is constructed. The
 * constructor moves both pivots out along the axis, measures the angle from the simulated
 * transforms and stores it with both signs: CreateData gives the negated one to the motor as its
 * target, and AdaptToDeviation compares later angles with the plain one. The base class builds the
 * constraint and keeps the motor that the strength methods act on.
 */
#include "bricklib/HavokPhysicsConstraintHingeSpringHelper.h"

#include "bricklib/BaseBrickPhysicsRigidElement.h"
#include "bricklib/FloatMath.h"
#include "bricklib/HavokTransforms.h"
#include "bricklib/Matrix3D.h"

#include "platform/physics/hkpLimitedHingeConstraintData.h"
#include "platform/physics/hkpPositionConstraintMotor.h"

#include <cmath>

namespace BRIK
{

namespace
{
constexpr float kPi = 3.14159265f;
constexpr float kOneDegree = kPi / 180.0f;
// The spring's own pivots lie this far out along the axis, so that it also holds the axes in line.
constexpr float kSpringReach = 20.0f;
constexpr float kMaxForce = 0.5f;
constexpr float kMinForce = 0.05f;
constexpr float kAdaptedForce = 0.1f;

Matrix3D Simulated(BaseBrickPhysicsRigidElement* element)
{
    Matrix3D transform;
    if (element != nullptr)
        element->GetSimulatedTransform(transform);
    return transform;
}

bool Agree(const Vector3& u, const Vector3& v)
{
    return std::fabs(u.x - v.x) <= 0.00001f && std::fabs(u.y - v.y) <= 0.00001f &&
           std::fabs(u.z - v.z) <= 0.00001f;
}
} // namespace

HavokPhysicsConstraintHingeSpringHelper::HavokPhysicsConstraintHingeSpringHelper(
    const BaseBrickPhysicsConnectionHelper& joint, bool withMotor)
    : HavokPhysicsConstraintSpringHelper(joint, withMotor)
{
    MovePivots(GetPivot(true) + GetAxis(true) * kSpringReach,
               GetPivot(false) + GetAxis(false) * kSpringReach);
    m_startAngle = GetPresentAngle();
    m_restAngle = -m_startAngle;
}

// Gives the signed angle from A's perpendicular to B's about A's axis, between -pi and pi. The dot
// product yields only its size; the sign is negative when the cross product points against the
// axis.
float HavokPhysicsConstraintHingeSpringHelper::GetPresentAngle() const
{
    const Matrix3D a = Simulated(GetSide(true));
    const Matrix3D b = Simulated(GetSide(false));
    const Vector3 w = a.TransformVector(GetAxis(true));
    const Vector3 u = a.TransformVector(GetPerpendicular(true));
    const Vector3 v = b.TransformVector(GetPerpendicular(false));
    const Vector3 turn = Cross(u, v);
    // A zero cross product has no direction to take a sign from: equal vectors give 0, opposite
    // ones -pi.
    if (turn.x == 0.0f && turn.y == 0.0f && turn.z == 0.0f)
        return Agree(u, v) ? 0.0f : -kPi;
    const float angle = SafeAcos(Dot(u, v));
    return Dot(turn, w) < 0.0f ? -angle : angle;
}

hkpConstraintData* HavokPhysicsConstraintHingeSpringHelper::CreateData(hkpPositionConstraintMotor* motor)
{
    auto* data = new hkpLimitedHingeConstraintData();
    data->setInBodySpace(ToKitVector(GetPivot(true)), ToKitVector(GetPivot(false)),
                         ToKitVector(GetAxis(true)), ToKitVector(GetAxis(false)),
                         ToKitVector(GetPerpendicular(true)), ToKitVector(GetPerpendicular(false)));
    // Limits this wide leave the turn unbounded in practice, so only the motor acts on the angle.
    data->setMinAngularLimit(-1e14f);
    data->setMaxAngularLimit(1e14f);
    if (motor != nullptr)
    {
        data->setMotor(motor);
        // The target was fixed in the constructor, so a rebuild aims at the first pose even if the
        // sides have moved since.
        data->setMotorTargetAngle(m_restAngle);
        data->setMotorActive(true);
    }
    return data;
}

void HavokPhysicsConstraintHingeSpringHelper::Strengthen()
{
    ScaleMaxForce(1.5f, 0.0f, kMaxForce);
}

// From 0.5 the limit falls to 0.25, 0.125 and 0.0625, then stays at 0.05.
void HavokPhysicsConstraintHingeSpringHelper::Weaken()
{
    ScaleMaxForce(0.5f, kMinForce, kMaxForce);
}

void HavokPhysicsConstraintHingeSpringHelper::ResetStrength()
{
    SetStrength(kMaxForce, 0.5f);
}

void HavokPhysicsConstraintHingeSpringHelper::AdaptToDeviation()
{
    // Less than a degree off, the spring holds at full force and tau; two degrees off, it pulls
    // with 0.1 only.
    if (std::fabs(GetPresentAngle() - m_startAngle) < kOneDegree)
        SetStrength(kMaxForce, 1.0f);
    else
        SetStrength(kAdaptedForce, 1.0f / 3.0f);
}

} // namespace BRIK
