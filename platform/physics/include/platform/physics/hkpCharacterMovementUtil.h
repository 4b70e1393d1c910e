#pragma once

#include "platform/physics/hkVector4.h"

// A move toward a desired velocity on a surface. The desired velocity is given in movement coordinates:
// first along the up/down input axis (minus forward), then along the left/right axis (up x forward), then
// along up; the frame is tilted so that up becomes the surface normal.
struct hkpMovementUtilInput
{
    hkVector4 m_forward;
    hkVector4 m_up;
    hkVector4 m_surfaceNormal;
    hkVector4 m_currentVelocity;
    hkVector4 m_desiredVelocity;
    hkVector4 m_surfaceVelocity;
    float m_gain = 1.0f;
    float m_maxVelocityDelta = 0.0f;
};

// The character movement utility: relative to the surface, the velocity moves by gain x the difference to
// the desired one, by no more than the maximum change, and the surface velocity is added back. Virtual so
// that a state can be handed another utility (state tests script it).
class hkpCharacterMovementUtil
{
public:
    virtual ~hkpCharacterMovementUtil() = default;
    virtual void calculateMovement(const hkpMovementUtilInput& input, hkVector4& velocityOut) const;

    // The kit's own utility, shared by every state that is not handed another.
    static const hkpCharacterMovementUtil& getDefault();
};
