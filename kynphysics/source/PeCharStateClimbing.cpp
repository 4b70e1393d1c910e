/*
 * Moves a character along a climbable surface and lets it jump off. Update treats the surface
 * normal as up, so the input is applied within the surface, with a small constant speed holding
 * the character against it. Change decides when to leave: to kInAir once the ladder is gone, or to
 * kJumping with a push that depends on how the surface leans.
 */
#include "kynphysics/PeCharStateClimbing.h"

#include "kynphysics/PeLadderListener.h"
#include "platform/physics/hkpCharacterContext.h"

namespace
{
constexpr float kEpsilon = 1.1920929e-7f;
constexpr float kMaxVelocityDelta = 100.0f;
// A surface whose normal is this near to up (or down) is a floor (or an overhang), not a wall.
constexpr float kFloorLike = 0.8f;
// Held against the surface at this speed.
constexpr float kHold = -0.1f;

float Sign(float value)
{
    return value > 0.0f ? 1.0f : value < 0.0f ? -1.0f : 0.0f;
}
} // namespace

void PeCharStateClimbing::Enter(hkpCharacterContext&, int32_t, const PeCharacterInput&, PeCharacterOutput&)
{
    m_step = 0;
}

void PeCharStateClimbing::Update(hkpCharacterContext&, const PeCharacterInput& input,
                                 PeCharacterOutput& output)
{
    const hkVector4& normal = input.m_surfaceInfo.m_surfaceNormal;
    // The double cross product is up with its part along the normal removed, which is the steepest
    // way up the surface. On a level floor it shrinks to zero, hence the length test before
    // normalizing.
    hkVector4 climb = normal.cross(input.m_up.cross(normal));
    if (climb.lengthSquared3() > kEpsilon)
        climb = climb.getNormalized3();
    // Only the sign counts, so an input of 0.1 climbs as fast as 1.
    float along = Sign(input.m_inputUD);
    float side = Sign(input.m_inputLR);
    if (input.m_climbType == PeLadderListener::kClimbLadder)
        side = 0.0f;
    else if (input.m_climbType == PeLadderListener::kClimbWallStick)
        along = side = 0.0f;
    hkVector4 forward;
    hkVector4 desired;
    if (-normal.y > kFloorLike)
    {
        forward = input.m_forward;
        // Under an overhang only negative m_inputUD has an effect; sideways input is dropped.
        desired = hkVector4(kClimbSpeed * std::min(along, 0.0f), 0.0f, kHold);
    }
    else
    {
        forward = normal.y > kFloorLike ? input.m_forward : climb;
        desired = hkVector4(kClimbSpeed * along, kClimbSpeed * side, kHold);
    }
    Move(1.0f, forward, normal, normal, input.m_velocity, desired, kMaxVelocityDelta,
         input.m_surfaceInfo.m_surfaceVelocity, output);
    ++m_step;
}

void PeCharStateClimbing::Change(hkpCharacterContext& context, const PeCharacterInput& input,
                                 PeCharacterOutput& output)
{
    // Tested before the jump, so a jump asked for as the ladder ends becomes a fall.
    if (!input.m_atLadder)
    {
        context.setState(kInAir, input, output);
        return;
    }
    if (!input.m_wantJump)
        return;
    const hkVector4& normal = input.m_surfaceInfo.m_surfaceNormal;
    const float gravity = input.m_characterGravity.length3();
    if (-normal.y > kFloorLike)
    {
        output.m_velocity = output.m_velocity + input.m_forward * (0.6f * gravity);
        context.setState(kJumping, input, output);
    }
    else if (normal.y <= kFloorLike)
    {
        // With gravity 10 the push is 5 away from the wall and 3 upward. On a floor-like surface
        // neither branch runs and the jump request is ignored.
        output.m_velocity = output.m_velocity + normal * (0.5f * gravity) + input.m_up * (0.3f * gravity);
        context.setState(kJumping, input, output);
    }
}
