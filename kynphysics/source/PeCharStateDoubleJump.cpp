/*
 * Carries out the second jump in phases counted by m_step. Step 0 launches, step 1 leaves the
 * launch to act without a landing check, and later steps steer in the air until the character is
 * supported.
 */
#include "kynphysics/PeCharStateDoubleJump.h"

#include "platform/physics/hkpCharacterContext.h"

namespace
{
} // namespace

PeCharStateDoubleJump::PeCharStateDoubleJump(float jumpHeight, float airSpeed)
    : m_jumpHeight(jumpHeight), m_airSpeed(airSpeed)
{
}

void PeCharStateDoubleJump::Enter(hkpCharacterContext&, int32_t, const PeCharacterInput&, PeCharacterOutput&)
{
    m_step = 0;
    m_releasedSlowdownDone = false;
}

void PeCharStateDoubleJump::Update(hkpCharacterContext& context, const PeCharacterInput& input,
                                   PeCharacterOutput& output)
{
    if (m_step == 0)
    {
        // The second jump starts from the current velocity with any fall taken out.
        hkVector4 base = input.m_velocity;
        if (base.y < 0.0f)
            base.y = 0.0f;
        Launch(m_jumpHeight, input.m_worldGravity.length3(), base, input, output);
    }
    else if (m_step >= 2)
    {
        if (input.m_supported)
        {
            output.m_forgetCarriedVelocity = true;
            context.setState(kOnGround, input, output);
            return;
        }
        AirControl(m_airSpeed, true, input, output);
    }
    // Comes after Launch and AirControl because both replace the velocity and would undo the
    // slowdown.
    SlowOnRelease(m_releasedSlowdownDone, input, output);
    ++m_step;
}
