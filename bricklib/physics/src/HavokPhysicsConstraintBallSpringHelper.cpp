/*
 * Makes a spring for a ball joint that holds the sides in the pose they have when the helper is
 * constructed. The constructor rewrites B's frame to match A's in that pose; BuildConstraint of
 * the base class then calls CreateData, which puts the motor into a ragdoll constraint. From then
 * on the strength methods change that motor, and AdaptToDeviation picks its values from how far
 * the sides have drifted.
 */
#include "bricklib/HavokPhysicsConstraintBallSpringHelper.h"

#include "bricklib/BaseBrickPhysicsRigidElement.h"
#include "bricklib/HavokTransforms.h"
#include "bricklib/Matrix3D.h"

#include "platform/physics/hkpPositionConstraintMotor.h"
#include "platform/physics/hkpRagdollConstraintData.h"

namespace BRIK
{

namespace
{
constexpr float kMaxForce = 1.0f / 3.0f;
constexpr float kMinForce = 1.0f / 30.0f;
constexpr float kAlignedForce = 0.5f;
constexpr float kAdaptedForce = 0.125f;
// For a relative turn t the alignment is (1 + 2 cos t) / 3, so 0.996 means cos t = 0.994, about
// 6.3 degrees.
constexpr float kAligned = 0.996f;

Matrix3D Simulated(BaseBrickPhysicsRigidElement* element)
{
    Matrix3D transform;
    if (element != nullptr)
        element->GetSimulatedTransform(transform);
    return transform;
}
} // namespace

HavokPhysicsConstraintBallSpringHelper::HavokPhysicsConstraintBallSpringHelper(
    const BaseBrickPhysicsConnectionHelper& joint, bool withMotor)
    : HavokPhysicsConstraintSpringHelper(joint, withMotor)
{
    // B's frame becomes A's as the sides stand now, so that the present pose is the rest pose.
    const Matrix3D a = Simulated(GetSide(true));
    // A's directions go out of A's frame and into B's, so GetAlignment starts at about 1.
    Matrix3D toB;
    toB.Invert(Simulated(GetSide(false)));
    SetFrameB(toB.TransformVector(a.TransformVector(GetAxis(true))),
              toB.TransformVector(a.TransformVector(GetPerpendicular(true))));
}

// Averages the dot products of three matching directions, the third being the cross product of the
// other two. A relative quarter turn about one of them gives (1 + 0 + 0) / 3.
float HavokPhysicsConstraintBallSpringHelper::GetAlignment() const
{
    const Matrix3D a = Simulated(GetSide(true));
    const Matrix3D b = Simulated(GetSide(false));
    const Vector3 axisA = a.TransformVector(GetAxis(true));
    const Vector3 axisB = b.TransformVector(GetAxis(false));
    const Vector3 perpendicularA = a.TransformVector(GetPerpendicular(true));
    const Vector3 perpendicularB = b.TransformVector(GetPerpendicular(false));
    return (Dot(axisA, axisB) + Dot(perpendicularA, perpendicularB) +
            Dot(Cross(axisA, perpendicularA), Cross(axisB, perpendicularB))) /
           3.0f;
}

hkpConstraintData* HavokPhysicsConstraintBallSpringHelper::CreateData(hkpPositionConstraintMotor* motor)
{
    return CreateRagdollData(*this, motor);
}

// Needs only a joint's frames, so HavokPhysicsBallConnection calls it for its own springs too. The
// caller keeps its reference to the motor and has to drop it. With a null motor the sides stay
// free to turn.
hkpConstraintData*
HavokPhysicsConstraintBallSpringHelper::CreateRagdollData(const BaseBrickPhysicsConnectionHelper& joint,
                                                          hkpPositionConstraintMotor* motor)
{
    auto* data = new hkpRagdollConstraintData();
    data->setInBodySpace(ToKitVector(joint.GetPivot(true)), ToKitVector(joint.GetPivot(false)),
                         ToKitVector(joint.GetPerpendicular(true)),
                         ToKitVector(joint.GetPerpendicular(false)), ToKitVector(joint.GetAxis(true)),
                         ToKitVector(joint.GetAxis(false)));
    // The limits correct nothing: only the motor holds the pose, softly.
    data->setTwistLimitTauFactor(0.0f);
    data->setConeLimitTauFactor(0.0f);
    data->setPlaneLimitTauFactor(0.0f);
    data->setConeLimitStabilization(false);
    if (motor != nullptr)
    {
        // One motor serves all three directions, so a later change of force or tau acts on them
        // together.
        data->setTwistMotor(motor);
        data->setConeMotor(motor);
        data->setPlaneMotor(motor);
        data->setMotorsActive(true);
    }
    return data;
}

void HavokPhysicsConstraintBallSpringHelper::Strengthen()
{
    ScaleMaxForce(1.5f, 0.0f, kMaxForce);
}

// The floor keeps the spring from fading out: 1/3 falls to 1/6, 1/12, 1/24 and then stays at 1/30.
void HavokPhysicsConstraintBallSpringHelper::Weaken()
{
    ScaleMaxForce(0.5f, kMinForce, kMaxForce);
}

void HavokPhysicsConstraintBallSpringHelper::ResetStrength()
{
    SetStrength(kMaxForce, 0.5f);
}

void HavokPhysicsConstraintBallSpringHelper::AdaptToDeviation()
{
    if (GetAlignment() > kAligned)
        SetStrength(kAlignedForce, 1.0f);
    else
        SetStrength(kAdaptedForce, 1.0f / 3.0f);
}

} // namespace BRIK
