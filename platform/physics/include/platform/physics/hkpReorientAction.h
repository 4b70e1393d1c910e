#pragma once

#include "platform/physics/hkVector4.h"
#include "platform/physics/hkpAction.h"

// Turns a body about one of its own axes until its up axis points up the world (against gravity): a
// torque of the body's inertia about the axis times (strength x the angle off - damping x the spin about
// the axis), so strength is a stiffness per second squared and damping a rate per second.
class hkpReorientAction : public hkpUnaryAction
{
public:
    // Both axes in the body's own space.
    hkpReorientAction(hkpRigidBody* body, const hkVector4& rotationAxis, const hkVector4& upAxis,
                      float strength = 0.5f, float damping = 0.1f);

    void applyAction(const hkStepInfo& stepInfo) override;

    hkVector4 m_rotationAxis;
    hkVector4 m_upAxis;
    float m_strength;
    float m_damping;
};
