/*
 * Steers a character's velocity toward a wanted one that is given in the frame of the surface it
 * stands on. The current velocity, taken relative to the surface, is resolved in that frame, moved
 * part of the way to the desired one, turned back to world space and given the surface's velocity
 * again.
 */
#include "platform/physics/hkpCharacterMovementUtil.h"

#include <algorithm>
#include <cmath>

namespace
{
// Turns v about the unit axis by the angle whose cosine and sine are given.
hkVector4 Turn(const hkVector4& v, const hkVector4& axis, float cosine, float sine)
{
    return v * cosine + axis.cross(v) * sine + axis * (axis.dot3(v) * (1.0f - cosine));
}
} // namespace

void hkpCharacterMovementUtil::calculateMovement(const hkpMovementUtilInput& input,
                                                 hkVector4& velocityOut) const
{
    const hkVector4 up = input.m_up.getNormalized3();
    hkVector4 side = up.cross(input.m_forward).getNormalized3();
    // With up along z and forward along x, side is y and back is -x, so a desired velocity with
    // negative x runs forward.
    hkVector4 back = side.cross(up).getNormalized3() * -1.0f;
    hkVector4 normalUp = up;
    // The frame tilted by the shortest rotation that takes up to the surface normal.
    const hkVector4 normal = input.m_surfaceNormal.getNormalized3();
    if (normal.lengthSquared3() > 0.0f)
    {
        const hkVector4 axis = up.cross(normal);
        const float sine = axis.length3();
        const float cosine = std::clamp(up.dot3(normal), -1.0f, 1.0f);
        // Parallel vectors give no axis to divide by, so the upright frame stays.
        if (sine > 1.0e-6f)
        {
            const hkVector4 unit = axis * (1.0f / sine);
            back = Turn(back, unit, cosine, sine);
            side = Turn(side, unit, cosine, sine);
            normalUp = normal;
        }
    }
    const hkVector4 relative = input.m_currentVelocity - input.m_surfaceVelocity;
    const hkVector4 local(relative.dot3(back), relative.dot3(side), relative.dot3(normalUp));
    hkVector4 change = input.m_desiredVelocity - local;
    change.w = 0.0f;
    const float length = change.length3();
    // Caps the step: a change of length 10 with gain 0.5 and limit 2 would move 5, so it is scaled
    // to 2.
    if (length * input.m_gain > input.m_maxVelocityDelta && length > 0.0f)
        change = change * (input.m_maxVelocityDelta / length);
    else
        change = change * input.m_gain;
    const hkVector4 moved = local + change;
    velocityOut = back * moved.x + side * moved.y + normalUp * moved.z + input.m_surfaceVelocity;
    velocityOut.w = 0.0f;
}

const hkpCharacterMovementUtil& hkpCharacterMovementUtil::getDefault()
{
    static const hkpCharacterMovementUtil utility;
    return utility;
}
