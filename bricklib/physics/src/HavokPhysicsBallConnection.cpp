/*
 * Joins two rigid elements at a pivot with a Havok ball-and-socket constraint and gives each
 * spring a motor-driven ragdoll constraint that pulls the sides softly towards the pose of the
 * joint's frames. AddSpring and RemoveSpring change the list and mark the connection pending;
 * BuildConstraint is what makes the constraints. Both turn methods get a hinge from
 * CreateTurnHinge whose two reference directions meet once the turn is done. RotateBy hands it to
 * the scene along with the angle, while RotateBySimulation prepares the scene and runs the move on
 * the hinge alone.
 */
#include "bricklib/HavokPhysicsBallConnection.h"

#include "bricklib/HavokMoveTogetherHinge.h"
#include "bricklib/HavokPhysicsConstraintBallSpringHelper.h"
#include "bricklib/HavokPhysicsScene.h"
#include "bricklib/HavokTransforms.h"
#include "bricklib/Matrix3D.h"

#include "platform/physics/hkpBallAndSocketConstraintData.h"
#include "platform/physics/hkpPositionConstraintMotor.h"

#include <algorithm>
#include <cmath>

namespace BRIK
{

namespace
{
// A quarter turn in radians. Both turn methods refuse a larger angle, so 2.0 returns false before
// the scene is touched.
constexpr float kLargestTurn = 1.5707964f;
// About 1.4 degrees. A smaller turn counts as done: 0.01 returns true with nothing moved.
constexpr float kNegligibleTurn = 0.025f;
constexpr int32_t kTurnBudget = 5000;

// Spring ids count across every ball of the library, from 1.
int32_t NextSpringId()
{
    static int32_t s_lastSpringId = 0;
    return ++s_lastSpringId;
}
} // namespace

HavokPhysicsBallConnection::HavokPhysicsBallConnection(PhysicsRigidElement* a, const Vector3* axisA,
                                                       const Vector3* perpendicularA, const Vector3* pivotA,
                                                       PhysicsRigidElement* b, const Vector3* axisB,
                                                       const Vector3* perpendicularB, const Vector3* pivotB)
    : BaseBrickPhysicsConnection(PhysicsBallConnectionInterfaceId(), a, axisA, perpendicularA, pivotA, b,
                                 axisB, perpendicularB, pivotB)
{
}

void* HavokPhysicsBallConnection::GetConstraintOwner() const
{
    // The cast to the helper base comes before the conversion to void*, because a void* has to be
    // turned back into exactly the type it came from.
    return HasConstraint() ? const_cast<BaseBrickPhysicsConnectionHelper*>(
                                 static_cast<const BaseBrickPhysicsConnectionHelper*>(this))
                           : nullptr;
}

bool HavokPhysicsBallConnection::BuildConstraint()
{
    auto* data = new hkpBallAndSocketConstraintData();
    data->setInBodySpace(ToKitVector(GetPivot(true)), ToKitVector(GetPivot(false)));
    if (!m_constraint.Build(*this, data))
    {
        // No spring is built when the ball itself fails.
        MarkPending();
        return false;
    }
    // Each spring holds the sides softly in the pose of the joint's own frames.
    for (SpringData& spring : m_springs)
    {
        auto* motor = new hkpPositionConstraintMotor();
        motor->m_tau = 0.002f;
        motor->m_damping = 0.7f;
        motor->setMinForce(-1.0f / 3.0f);
        motor->setMaxForce(1.0f / 3.0f);
        hkpConstraintData* ragdoll = HavokPhysicsConstraintBallSpringHelper::CreateRagdollData(*this, motor);
        // The ragdoll data holds its own references to the motor, so dropping the one from new
        // lets the motor live just as long as the data.
        motor->removeReference();
        if (spring.constraint == nullptr)
            spring.constraint = std::make_unique<HavokConnectionConstraint>();
        spring.constraint->Build(*this, ragdoll);
    }
    return true;
}

void HavokPhysicsBallConnection::RemoveConstraint()
{
    m_constraint.Remove();
    for (SpringData& spring : m_springs)
    {
        // Null for a spring added since the last build. The entry stays in the list, so the next
        // build makes its constraint again.
        if (spring.constraint != nullptr)
            spring.constraint->Remove();
    }
}

int32_t HavokPhysicsBallConnection::AddSpring(const Vector3 (&description)[8])
{
    MarkPending();
    SpringData spring;
    std::copy(std::begin(description), std::end(description), spring.description);
    spring.id = NextSpringId();
    m_springs.push_back(std::move(spring));
    // Read back from the list, since spring has been moved from.
    return m_springs.back().id;
}

void HavokPhysicsBallConnection::RemoveSpring(int32_t id)
{
    MarkPending();
    const auto found = std::find_if(m_springs.begin(), m_springs.end(),
                                    [id](const SpringData& spring) { return spring.id == id; });
    if (found != m_springs.end())
        m_springs.erase(found);
}

// Builds the hinge that turns one side by the angle about an axis given in that side's own frame.
// The moving side's reference is a perpendicular to the axis, the staying side's is the same
// direction already turned: for a quarter turn they start 90 degrees apart, and bringing them
// together turns the moving side by 90. The result is null when the scene is no HavokPhysicsScene,
// a side is missing or the staying transform can't be inverted.
HavokMoveTogetherHinge* HavokPhysicsBallConnection::CreateTurnHinge(bool first, float angle,
                                                                    const Vector3& axis)
{
    auto* scene = dynamic_cast<HavokPhysicsScene*>(GetScene());
    BaseBrickPhysicsRigidElement* moving = GetSide(first);
    BaseBrickPhysicsRigidElement* staying = GetSide(!first);
    if (scene == nullptr || moving == nullptr || staying == nullptr)
        return nullptr;
    const Vector3 unitAxis = axis.Normalized();
    const Vector3 perpendicular = unitAxis.Perpendicular().Normalized();
    const Vector3 turned = Matrix3D::RotationAxisAngle(unitAxis, angle).TransformVector(perpendicular);
    // Both directions as the moving side stands, in the staying side's frame.
    Matrix3D toStaying;
    if (!toStaying.Invert(staying->GetStoredTransform()))
        return nullptr;
    const Matrix3D& place = moving->GetStoredTransform();
    const Vector3 stayingAxis = toStaying.TransformVector(place.TransformVector(unitAxis));
    const Vector3 stayingTurned = toStaying.TransformVector(place.TransformVector(turned));
    return scene->CreateRotationHinge(moving, unitAxis, perpendicular, GetPivot(first), staying, stayingAxis,
                                      stayingTurned, GetPivot(!first));
}

bool HavokPhysicsBallConnection::RotateBy(bool first, float angle, const Vector3& axis)
{
    if (std::fabs(angle) > kLargestTurn)
        return false;
    if (std::fabs(angle) < kNegligibleTurn)
        return true;
    BaseBrickPhysicsScene* scene = GetScene();
    HavokMoveTogetherHinge::Hold hold(CreateTurnHinge(first, angle, axis));
    if (scene == nullptr || hold.hinge == nullptr)
        return false;
    // The simulated turn moves the moving side by the angle about the axis; the direct one does so too (the
    // scene turns a B side the other way round).
    return scene->RotateConnection(this, first, first ? angle : -angle, axis.Normalized(), GetPivot(first),
                                   hold.hinge);
}

bool HavokPhysicsBallConnection::RotateBySimulation(bool first, float angle, const Vector3& axis)
{
    if (std::fabs(angle) > kLargestTurn)
        return false;
    if (std::fabs(angle) < kNegligibleTurn)
        return true;
    auto* scene = dynamic_cast<HavokPhysicsScene*>(GetScene());
    if (scene == nullptr)
        return false;
    // Preparation comes before the hinge, because CreateTurnHinge reads the stored transforms and
    // must see them as the scene leaves them.
    scene->PrepareSimulatedRotation(this, first);
    HavokMoveTogetherHinge::Hold hold(CreateTurnHinge(first, angle, axis));
    if (hold.hinge == nullptr)
        return false;
    return scene->RunMove(kTurnBudget, hold.hinge, hold.hinge, nullptr);
}

} // namespace BRIK
