/*
 * Lets a launched character fly on with its velocity, steering it unless movement is disabled.
 * Landing counts only from the third update, so the starting ground does not end the flight.
 */
#include "kynphysics/PeCharStateLaunched.h"

#include "platform/physics/hkpCharacterContext.h"

PeCharStateLaunched::PeCharStateLaunched(float airSpeed) : m_airSpeed(airSpeed) {}

void PeCharStateLaunched::Leave(hkpCharacterContext&, int32_t nextState, const PeCharacterInput& input,
                                PeCharacterOutput& output)
{
    // Leaving for another state than kOnGround keeps the velocity.
    if (input.m_stickLanding && nextState == kOnGround)
        output.m_zeroVelocity = true;
}

void PeCharStateLaunched::Update(hkpCharacterContext& context, const PeCharacterInput& input,
                                 PeCharacterOutput& output)
{
    if (m_step > 1 && input.m_supported)
    {
        m_step = 0;
        output.m_movementDisabled = false;
        context.setState(kOnGround, input, output);
        return;
    }
    if (!input.m_movementDisabled)
        Steer(m_airSpeed, input, output);
    ++m_step;
}
