#pragma once

#include "bricklib/BaseBrickPhysicsConnection.h"
#include "bricklib/BasicArray.h"
#include "bricklib/HavokConnectionConstraint.h"
#include "bricklib/PhysicsBallConnection.h"

#include <memory>

namespace BRIK
{

class HavokMoveTogetherHinge;

// A joint turning about a common point, held in the kit by a ball-and-socket constraint, with the springs
// the scene core describes for it.
class HavokPhysicsBallConnection : public BaseBrickPhysicsConnection<PhysicsBallConnection>
{
public:
    // One spring of the joint: its description kept as given and its id, unique across the library.
    struct SpringData
    {
        Vector3 description[8];
        // The spring's ragdoll constraint while built.
        std::unique_ptr<HavokConnectionConstraint> constraint;
        int32_t id = 0;
    };

    HavokPhysicsBallConnection(PhysicsRigidElement* a, const Vector3* axisA, const Vector3* perpendicularA,
                               const Vector3* pivotA, PhysicsRigidElement* b, const Vector3* axisB,
                               const Vector3* perpendicularB, const Vector3* pivotB);

    int32_t GetKind() const override { return PhysicsConnection::kBall; }
    void* GetConstraintOwner() const override;
    bool HasConstraint() const override { return m_constraint.IsBuilt(); }
    bool HasSprings() const override { return !m_springs.empty(); }
    int32_t CheckJoined() override { return CheckBallJoined(); }
    // Without both kit bodies nothing is built, the answer is false and the joint stays pending.
    bool BuildConstraint() override;
    // The joint's constraint and every spring's.
    void RemoveConstraint() override;

    int32_t AddSpring(const Vector3 (&description)[8]) override;
    void RemoveSpring(int32_t id) override;
    const BasicArray<SpringData>& GetSprings() const { return m_springs; }

    bool RotateTo(bool, float, const Vector3&) override { return false; }
    bool RotateBy(bool first, float angle, const Vector3& axis) override;
    bool RotateBySimulation(bool first, float angle, const Vector3& axis) override;

private:
    // The scene's rotation hinge turning the moving side by the angle about the axis (in its own frame).
    HavokMoveTogetherHinge* CreateTurnHinge(bool first, float angle, const Vector3& axis);

    HavokConnectionConstraint m_constraint;
    BasicArray<SpringData> m_springs;
};

} // namespace BRIK
