/*
 * Carries out the first jump: a launch on step 0, one step without a landing check, then air
 * control until the character lands or jumps again.
 */
#include "kynphysics/PeCharStateJumping.h"

#include "platform/physics/hkpCharacterContext.h"

namespace
{
constexpr float kEndJumpRiseCut = 0.25f;
} // namespace

PeCharStateJumping::PeCharStateJumping(float jumpHeight, float airSpeed)
    : m_jumpHeight(jumpHeight), m_airSpeed(airSpeed)
{
}

void PeCharStateJumping::Enter(hkpCharacterContext&, int32_t, const PeCharacterInput&, PeCharacterOutput&)
{
    m_step = 0;
    m_releasedSlowdownDone = false;
}

void PeCharStateJumping::Update(hkpCharacterContext& context, const PeCharacterInput& input,
                                PeCharacterOutput& output)
{
    if (m_step == 0)
    {
        // A quarter of the height halves the launch speed, as speed goes with the root of height.
        const float height = input.m_endJump ? m_jumpHeight * 0.25f : m_jumpHeight;
        Launch(height, input.m_worldGravity.length3(), input.m_velocity, input, output);
        if (input.m_onPlatform)
            output.m_storeCarriedVelocity = true;
    }
    else if (m_step >= 2)
    {
        // Landing is tested before the jump request, so a press on the landing step does not start
        // a double jump.
        if (input.m_supported)
        {
            output.m_forgetCarriedVelocity = true;
            context.setState(kOnGround, input, output);
            return;
        }
        if (input.m_wantJump)
        {
            context.setState(kDoubleJump, input, output);
            return;
        }
        AirControl(m_airSpeed, true, input, output);
        // Must follow AirControl, which puts the incoming rise back. A fall is not cut.
        if (input.m_endJump && output.m_velocity.y > 0.0f)
            output.m_velocity.y *= kEndJumpRiseCut;
    }
    SlowOnRelease(m_releasedSlowdownDone, input, output);
    ++m_step;
}
