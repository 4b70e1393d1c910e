#pragma once

#include "bricklib/HavokPhysicsConstraintSpringHelper.h"

namespace BRIK
{

// The spring of a hinge: a limited hinge 20 units out along the joint's axis whose motor holds the angle the
// joint had when the spring was made.
class HavokPhysicsConstraintHingeSpringHelper : public HavokPhysicsConstraintSpringHelper
{
public:
    HavokPhysicsConstraintHingeSpringHelper(const BaseBrickPhysicsConnectionHelper& joint, bool withMotor);

    int32_t GetKind() const override { return 1; }
    int32_t CheckJoined() override { return CheckHingeJoined(); }
    void Strengthen() override;
    void Weaken() override;
    void ResetStrength() override;
    void AdaptToDeviation() override;

    float GetRestAngle() const { return m_restAngle; }
    // The angle from A's perpendicular to B's about A's axis on the simulated transforms; two perpendiculars
    // in line are 0 when they agree and -pi when opposed.
    float GetPresentAngle() const;

protected:
    hkpConstraintData* CreateData(hkpPositionConstraintMotor* motor) override;
    float GetStartingMaxForce() const override { return 0.5f; }

private:
    float m_startAngle;
    float m_restAngle;
};

} // namespace BRIK
