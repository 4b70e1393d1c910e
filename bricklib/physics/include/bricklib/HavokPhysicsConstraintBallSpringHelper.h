#pragma once

#include "bricklib/HavokPhysicsConstraintSpringHelper.h"

namespace BRIK
{

// The spring of a ball joint: a ragdoll constraint whose motors hold the two sides' present relative pose
// (B's frame is A's as the sides stand when the spring is made).
class HavokPhysicsConstraintBallSpringHelper : public HavokPhysicsConstraintSpringHelper
{
public:
    HavokPhysicsConstraintBallSpringHelper(const BaseBrickPhysicsConnectionHelper& joint, bool withMotor);

    int32_t GetKind() const override { return 5; }
    int32_t CheckJoined() override { return CheckBallJoined(); }
    void Strengthen() override;
    void Weaken() override;
    void ResetStrength() override;
    void AdaptToDeviation() override;

    // How well the sides' frames agree on the simulated transforms: 1 in line.
    float GetAlignment() const;

    // A ragdoll constraint over the joint's own frames with limits that correct nothing and the motor (null:
    // none) in its three slots; the caller's reference. The ball's own springs are built the same way.
    static hkpConstraintData* CreateRagdollData(const BaseBrickPhysicsConnectionHelper& joint,
                                                hkpPositionConstraintMotor* motor);

protected:
    hkpConstraintData* CreateData(hkpPositionConstraintMotor* motor) override;
    float GetStartingMaxForce() const override { return 1.0f / 3.0f; }
};

} // namespace BRIK
