#include "bricklib/HavokPhysicsHingeConnection.h"

#include "bricklib/FloatMath.h"
#include "bricklib/HavokMoveTogetherHinge.h"
#include "bricklib/HavokPhysicsScene.h"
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
constexpr int32_t kTurnBudget = 5000;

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

HavokMoveTogetherHinge* HavokPhysicsHingeConnection::CreateTurnHinge(float target)
{
    auto* scene = dynamic_cast<HavokPhysicsScene*>(GetScene());
    if (scene == nullptr)
        return nullptr;
    // Side A's reference already turned to the target: pulling the two far points together turns the joint.
    const Vector3 turnedA = Matrix3D::RotationAxisAngle(GetAxis(true).Normalized(), target)
                                .TransformVector(GetPerpendicular(true));
    return scene->CreateRotationHinge(GetSide(true), GetAxis(true), turnedA, GetPivot(true), GetSide(false),
                                      GetAxis(false), GetPerpendicular(false), GetPivot(false));
}

bool HavokPhysicsHingeConnection::RotateBy(bool first, float delta)
{
    const float target = TargetAngle(GetAngle(), delta);
    if (std::fabs(delta) < kNegligibleTurn)
        return true;
    auto* scene = GetScene();
    if (scene == nullptr || GetSide(true) == nullptr || GetSide(false) == nullptr)
        return false;
    Vector3 axis;
    Vector3 pivot;
    CopyLocalFrame(first, &axis, nullptr, &pivot);
    HavokMoveTogetherHinge::Hold hold(CreateTurnHinge(target));
    if (hold.hinge == nullptr)
        return false;
    // A side turned the right way about its own axis lowers the angle from A's reference to B's, so the
    // direct turn goes by -delta for A and by delta for B (the scene turns B the other way round) to reach
    // the target the simulated turn aims at. The angle counts about A's axis: a B whose axis points the
    // other way in the scene (a joint accepts either) turns about its own axis by -delta instead.
    const Vector3 axisA = GetSide(true)->GetStoredTransform().TransformVector(GetAxis(true));
    const Vector3 axisB = GetSide(false)->GetStoredTransform().TransformVector(GetAxis(false));
    const bool opposite = !first && Dot(axisA, axisB) < 0.0f;
    return scene->RotateConnection(this, first, opposite ? delta : -delta, axis.Normalized(), pivot,
                                   hold.hinge);
}

bool HavokPhysicsHingeConnection::RotateBySimulation(bool first, float delta)
{
    const float target = TargetAngle(GetAngle(), delta);
    auto* scene = dynamic_cast<HavokPhysicsScene*>(GetScene());
    if (scene == nullptr || GetSide(true) == nullptr || GetSide(false) == nullptr)
        return false;
    scene->PrepareSimulatedRotation(this, first);
    HavokMoveTogetherHinge::Hold hold(CreateTurnHinge(target));
    if (hold.hinge == nullptr)
        return false;
    return scene->RunMove(kTurnBudget, hold.hinge, hold.hinge, nullptr);
}

} // namespace BRIK
