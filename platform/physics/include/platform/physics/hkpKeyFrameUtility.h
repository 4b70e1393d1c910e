#pragma once

#include "platform/physics/hkQuaternion.h"
#include "platform/physics/hkVector4.h"

class hkpRigidBody;

// Moves key-framed bodies by velocities rather than by placing them, so that what they push is pushed
// along: a body given the velocities reaches its target after one step of the given length.
class hkpKeyFrameUtility
{
public:
    // Sets the body's linear and angular velocities so that it reaches the position and orientation after
    // 1 / invDeltaTime seconds (the rotation along the shorter arc) and wakes it. A null body, or a time
    // that is not a positive finite number, changes nothing.
    static void ApplyHardKeyFrame(const hkVector4& nextPosition, const hkQuaternion& nextOrientation,
                                  float invDeltaTime, hkpRigidBody* body);
};
