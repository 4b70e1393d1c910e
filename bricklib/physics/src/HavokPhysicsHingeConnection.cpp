#include "bricklib/HavokPhysicsHingeConnection.h"

#include "bricklib/FloatMath.h"
#include "bricklib/HavokTransforms.h"
#include "bricklib/Matrix3D.h"

#include "platform/physics/hkpHingeConstraintData.h"

#include <cmath>

namespace BRIK
{

namespace
{
constexpr float kPi = 3.14159265f;
constexpr float kWrapTolerance = 0.00001f;
// Turns smaller than this move nothing.
constexpr float kNegligibleTurn = 0.025f;
} // namespace

HavokPhysicsHingeConnection::HavokPhysicsHingeConnection(PhysicsRigidElement* a, const Vector3* axisA,
                                                         const Vector3* perpendicularA, const Vector3* pivotA,
                                                         PhysicsRigidElement* b, const Vector3* axisB,
                                                         const Vector3* perpendicularB, const Vector3* pivotB)
    : BaseBrickPhysicsConnection(PhysicsHingeConnectionInterfaceId(), a, axisA, perpendicularA, pivotA, b,
                                 axisB, perpendicularB, pivotB)
{
}

void* HavokPhysicsHingeConnection::GetConstraintOwner() const
{
    return HasConstraint() ? const_cast<BaseBrickPhysicsConnectionHelper*>(
                                 static_cast<const BaseBrickPhysicsConnectionHelper*>(this))
                           : nullptr;
}

bool HavokPhysicsHingeConnection::BuildConstraint()
{
    auto* data = new hkpHingeConstraintData();
    data->setInBodySpace(ToKitVector(GetPivot(true)), ToKitVector(GetPivot(false)),
                         ToKitVector(GetAxis(true)), ToKitVector(GetAxis(false)));
    if (m_constraint.Build(*this, data))
        return true;
    MarkPending();
    return false;
}

float HavokPhysicsHingeConnection::GetAngle()
{
    const Matrix3D& a = GetSide(true)->GetStoredTransform();
    const Matrix3D& b = GetSide(false)->GetStoredTransform();
    const Vector3 w = a.TransformVector(GetAxis(true));
    const Vector3 u = a.TransformVector(GetPerpendicular(true));
    const Vector3 v = b.TransformVector(GetPerpendicular(false));
    const float angle = SafeAcos(Dot(u, v));
    return Dot(Cross(u, v), w) < 0.0f ? -angle : angle;
}

float HavokPhysicsHingeConnection::TargetAngle(float current, float delta)
{
    float target = current + delta;
    if (target > kPi + kWrapTolerance)
        target -= 2.0f * kPi;
    else if (target < -kPi - kWrapTolerance)
        target += 2.0f * kPi;
    return target;
}

bool HavokPhysicsHingeConnection::RotateTo(bool first, float angle)
{
    return RotateBy(first, angle - GetAngle());
}

bool HavokPhysicsHingeConnection::RotateBy(bool, float delta)
{
    if (std::fabs(delta) < kNegligibleTurn)
        return true;
    // The scene does not turn joints yet: a real turn is refused and nothing moves.
    return false;
}

bool HavokPhysicsHingeConnection::RotateBySimulation(bool, float)
{
    return false;
}

} // namespace BRIK
