/*
 * Links the physics library's character state callbacks to the character states, and gives those
 * states shared helpers for working out velocity. The callbacks pass control to Enter, Leave,
 * Update and Change with the input and output cast to the derived types. The helpers meet in
 * output.m_velocity, so their order matters: Move and Launch replace it, while KeepVertical,
 * Steer, ClampHorizontal and SlowOnRelease alter what is already there.
 */
#include "kynphysics/PeCharState.h"

#include "platform/physics/hkpCharacterMovementUtil.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kReferenceStep = 0.016666668f;
constexpr float kAirMaxVelocityDelta = 100.0f;
constexpr float kReleasedSlowdown = 0.35f;
} // namespace

// Null is accepted: CalculateMovement then uses the library's default utility.
void PeCharState::SetMovementUtil(const hkpCharacterMovementUtil* utility)
{
    m_movementUtil = utility;
}

void PeCharState::enterState(hkpCharacterContext& context, int32_t previousState,
                             const hkpCharacterInput& input, hkpCharacterOutput& output)
{
    // The casts are unchecked, so the state machine must be run with PeCharacterInput and
    // PeCharacterOutput objects. The same holds for the three callbacks below.
    Enter(context, previousState, static_cast<const PeCharacterInput&>(input),
          static_cast<PeCharacterOutput&>(output));
}

void PeCharState::leaveState(hkpCharacterContext& context, int32_t nextState, const hkpCharacterInput& input,
                             hkpCharacterOutput& output)
{
    Leave(context, nextState, static_cast<const PeCharacterInput&>(input),
          static_cast<PeCharacterOutput&>(output));
}

void PeCharState::update(hkpCharacterContext& context, const hkpCharacterInput& input,
                         hkpCharacterOutput& output)
{
    Update(context, static_cast<const PeCharacterInput&>(input), static_cast<PeCharacterOutput&>(output));
}

void PeCharState::change(hkpCharacterContext& context, const hkpCharacterInput& input,
                         hkpCharacterOutput& output)
{
    Change(context, static_cast<const PeCharacterInput&>(input), static_cast<PeCharacterOutput&>(output));
}

float PeCharState::GainFromRate(float stepTime, float rate)
{
    return std::min(1.0f, stepTime / kReferenceStep * rate);
}

void PeCharState::Move(float gain, const hkVector4& forward, const hkVector4& up,
                       const hkVector4& surfaceNormal, const hkVector4& velocity, const hkVector4& desired,
                       float maxVelocityDelta, const hkVector4& surfaceVelocity,
                       PeCharacterOutput& output) const
{
    output.m_velocity = CalculateMovement(m_movementUtil, gain, forward, up, surfaceNormal, velocity, desired,
                                          maxVelocityDelta, surfaceVelocity);
}

hkVector4 PeCharState::CalculateMovement(const hkpCharacterMovementUtil* utility, float gain,
                                         const hkVector4& forward, const hkVector4& up,
                                         const hkVector4& surfaceNormal, const hkVector4& velocity,
                                         const hkVector4& desired, float maxVelocityDelta,
                                         const hkVector4& surfaceVelocity)
{
    hkpMovementUtilInput move;
    move.m_gain = gain;
    move.m_forward = forward;
    move.m_up = up;
    move.m_surfaceNormal = surfaceNormal;
    move.m_currentVelocity = velocity;
    move.m_desiredVelocity = desired;
    move.m_maxVelocityDelta = maxVelocityDelta;
    move.m_surfaceVelocity = surfaceVelocity;
    const hkpCharacterMovementUtil& chosen =
        utility != nullptr ? *utility : hkpCharacterMovementUtil::getDefault();
    hkVector4 answer;
    chosen.calculateMovement(move, answer);
    return answer;
}

// Finds the speed that just reaches the height, the root of 2 * height * gravity: height 2 and
// gravity 9 give 6. Only the missing part is added, so a base already rising at 2 gains 4, and one
// rising faster than 6 is left alone. The absolute value guards the root against a negative
// height; gravity itself must not be negative.
void PeCharState::Launch(float height, float gravity, const hkVector4& base, const PeCharacterInput& input,
                         PeCharacterOutput& output)
{
    const float target = std::sqrt(2.0f * std::fabs(height) * gravity);
    // The rise is measured against the surface, so a jump from a lift rising at 1 leaves at 7
    // instead of 6.
    const float current = (base - input.m_surfaceInfo.m_surfaceVelocity).dot3(input.m_up);
    output.m_velocity = base;
    if (target > current)
        output.m_velocity = base + input.m_up * (target - current);
}

// Swaps the vertical part of the output for the one that came in, so a preceding Move changes only
// the motion across the up axis and gravity's work on the fall is kept. It must run after Move,
// which overwrites the whole velocity.
void PeCharState::KeepVertical(const PeCharacterInput& input, PeCharacterOutput& output)
{
    output.m_velocity = output.m_velocity - input.m_up * output.m_velocity.dot3(input.m_up) +
                        input.m_up * input.m_velocity.dot3(input.m_up);
}

// Despite its name, speed acts as an acceleration: 20 with full input over a step of 0.05 adds 1.
// Forward is subtracted, so a negative m_inputUD moves the character forward.
void PeCharState::Steer(float speed, const PeCharacterInput& input, PeCharacterOutput& output)
{
    const hkVector4 side = input.m_forward.cross(input.m_up);
    output.m_velocity = output.m_velocity +
                        (side * -(speed * input.m_inputLR) - input.m_forward * (speed * input.m_inputUD)) *
                            input.m_stepInfo.m_deltaTime;
}

// Scales x and z together, which keeps the heading: x 6 and z 8 under a maximum of 5 become 3 and
// 4. The y part is untouched.
void PeCharState::ClampHorizontal(float maximum, PeCharacterOutput& output)
{
    const float horizontal =
        std::sqrt(output.m_velocity.x * output.m_velocity.x + output.m_velocity.z * output.m_velocity.z);
    if (horizontal > maximum)
    {
        const float scale = maximum / horizontal;
        output.m_velocity.x *= scale;
        output.m_velocity.z *= scale;
    }
}

void PeCharState::AirControl(float airSpeed, bool withCarried, const PeCharacterInput& input,
                             PeCharacterOutput& output) const
{
    hkVector4 desired(airSpeed * input.m_inputUD, airSpeed * input.m_inputLR, 0.0f);
    if (withCarried && input.m_onPlatform)
        desired = desired + input.m_carriedVelocity;
    // There is no ground to follow in the air, so up also stands in for the surface normal.
    Move(GainFromRate(input.m_stepInfo.m_deltaTime, kAirGainRate), input.m_forward, input.m_up, input.m_up,
         input.m_velocity, desired, kAirMaxVelocityDelta, input.m_surfaceInfo.m_surfaceVelocity, output);
    KeepVertical(input, output);
}

// The caller owns the flag and must clear it for each jump. Without it the factor would apply
// again on each step, leaving 0.35 and then about 0.12 of the speed.
void PeCharState::SlowOnRelease(bool& done, const PeCharacterInput& input, PeCharacterOutput& output)
{
    if (done || !input.m_movementReleased)
        return;
    output.m_velocity.x *= kReleasedSlowdown;
    output.m_velocity.z *= kReleasedSlowdown;
    done = true;
}
