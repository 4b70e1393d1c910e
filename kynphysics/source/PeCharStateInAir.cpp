/*
 * Steers a falling character, without any carried platform velocity, until it is supported; the
 * landing step changes state and skips the steering.
 */
#include "kynphysics/PeCharStateInAir.h"

#include "platform/physics/hkpCharacterContext.h"

PeCharStateInAir::PeCharStateInAir(float airSpeed) : m_airSpeed(airSpeed) {}

void PeCharStateInAir::Update(hkpCharacterContext& context, const PeCharacterInput& input,
                              PeCharacterOutput& output)
{
    if (input.m_supported)
    {
        context.setState(kOnGround, input, output);
        return;
    }
    AirControl(m_airSpeed, false, input, output);
}
