#pragma once

#include "bricklib/BaseBrickPhysicsConnection.h"
#include "bricklib/HavokConnectionConstraint.h"
#include "bricklib/PhysicsHingeConnection.h"

namespace BRIK
{

class HavokMoveTogetherHinge;

// A joint turning about a common axis, held in the kit by a hinge constraint.
class HavokPhysicsHingeConnection : public BaseBrickPhysicsConnection<PhysicsHingeConnection>
{
public:
    HavokPhysicsHingeConnection(PhysicsRigidElement* a, const Vector3* axisA, const Vector3* perpendicularA,
                                const Vector3* pivotA, PhysicsRigidElement* b, const Vector3* axisB,
                                const Vector3* perpendicularB, const Vector3* pivotB);

    int32_t GetKind() const override { return PhysicsConnection::kHinge; }
    void* GetConstraintOwner() const override;
    bool HasConstraint() const override { return m_constraint.IsBuilt(); }
    int32_t CheckJoined() override { return CheckHingeJoined(); }
    // Without both kit bodies nothing is built, the answer is false and the joint stays pending.
    bool BuildConstraint() override;
    void RemoveConstraint() override { m_constraint.Remove(); }

    bool RotateTo(bool first, float angle) override;
    bool RotateBy(bool first, float delta) override;
    bool RotateBySimulation(bool first, float delta) override;
    float GetAngle() override;

    // The angle a turn aims at, brought back into [-pi, pi] once it passes either end by more than 0.00001.
    static float TargetAngle(float current, float delta);

private:
    // The scene's rotation hinge toward the target angle.
    HavokMoveTogetherHinge* CreateTurnHinge(float target);

    HavokConnectionConstraint m_constraint;
};

} // namespace BRIK
