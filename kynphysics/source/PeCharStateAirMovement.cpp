/*
 * Waits out a flight without touching the velocity, and hands over to kOnGround once the character
 * is supported. A gravity scale lasts for one visit, since Leave switches it off.
 */
#include "kynphysics/PeCharStateAirMovement.h"

#include "platform/physics/hkpCharacterContext.h"

void PeCharStateAirMovement::SetGravityScale(float scale)
{
    m_gravityScale = scale;
    m_useGravityScale = true;
}

void PeCharStateAirMovement::Enter(hkpCharacterContext&, int32_t, const PeCharacterInput&, PeCharacterOutput&)
{
    m_step = 0;
}

void PeCharStateAirMovement::Leave(hkpCharacterContext&, int32_t, const PeCharacterInput&, PeCharacterOutput&)
{
    m_useGravityScale = false;
    m_step = 0;
}

void PeCharStateAirMovement::Update(hkpCharacterContext& context, const PeCharacterInput& input,
                                    PeCharacterOutput& output)
{
    if (m_useGravityScale)
        output.m_integrationGravity = output.m_integrationGravity * m_gravityScale;
    // Support is ignored for the first two updates, so the ground being left does not end the
    // flight at once.
    if (m_step > 1 && input.m_supported)
    {
        m_step = 0;
        output.m_movementDisabled = false;
        context.setState(kOnGround, input, output);
        return;
    }
    ++m_step;
}
