/*
 * Walks a supported character and starts a jet pack flight, a jump or a climb, in that order of
 * priority. When support is lost it presses the character down and counts the time, so a short gap
 * in the ground does not become a fall.
 */
#include "kynphysics/PeCharStateOnGround.h"

#include "platform/physics/hkpCharacterContext.h"

namespace
{
constexpr float kWalkGain = 0.95f;
// Below this squared speed per second of step, a standing character is only settled, not flown.
constexpr float kSettledSpeedSquaredPerSecond = 0.3f;
} // namespace

PeCharStateOnGround::PeCharStateOnGround(float walkSpeed, float maxAcceleration, float groundedTime,
                                         float groundedSpeed)
    : m_walkSpeed(walkSpeed), m_maxAcceleration(maxAcceleration), m_groundedTime(groundedTime),
      m_groundedSpeed(groundedSpeed)
{
}

void PeCharStateOnGround::Update(hkpCharacterContext& context, const PeCharacterInput& input,
                                 PeCharacterOutput& output)
{
    // The step that leaves the ground still moves as the ground does; the new state takes over next step.
    if (input.m_jetPack)
        context.setState(kJetPack, input, output);
    else if (input.m_wantJump)
        context.setState(kJumping, input, output);
    else if (input.m_atLadder)
        context.setState(kClimbing, input, output);
    const float stepTime = input.m_stepInfo.m_deltaTime;
    if (input.m_supported)
    {
        m_unsupportedTime = 0.0f;
        // The limit on velocity change is an acceleration times the step: 50 over 0.02 seconds
        // allows 1.
        Move(kWalkGain, input.m_forward, input.m_up, input.m_surfaceInfo.m_surfaceNormal, input.m_velocity,
             hkVector4(m_walkSpeed * input.m_inputUD, m_walkSpeed * input.m_inputLR, 0.0f),
             m_maxAcceleration * stepTime, input.m_surfaceInfo.m_surfaceVelocity, output);
        // For a step of 0.02 the limit is 0.006, a speed of about 0.08.
        if (input.m_characterGravity.y <= 0.0f &&
            output.m_velocity.lengthSquared3() <= kSettledSpeedSquaredPerSecond * stepTime)
            output.m_fullIntegration = false;
        return;
    }
    m_unsupportedTime += stepTime;
    // The incoming rise or fall is removed before the fixed downward speed is added, so the fall
    // does not build up during the wait.
    output.m_velocity = output.m_velocity - input.m_up * input.m_velocity.dot3(input.m_up);
    output.m_velocity = output.m_velocity - input.m_up * m_groundedSpeed;
    // With a limit of 0.1 and steps of 0.03, the fourth unsupported step, at 0.12, starts the
    // fall.
    if (m_unsupportedTime > m_groundedTime)
    {
        m_unsupportedTime = 0.0f;
        context.setState(kInAir, input, output);
    }
}
