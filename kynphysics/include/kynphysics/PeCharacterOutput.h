#pragma once

#include "kynphysics/PeCharacterInput.h"
#include "platform/physics/hkpCharacterOutput.h"

// The character's output record: the kit's, with the gravity the integration uses and the requests the
// states make of the character.
struct PeCharacterOutput : hkpCharacterOutput
{
    PeCharacterOutput() = default;
    // As a step starts: the input's velocity and character gravity, and the character's persistent flag.
    PeCharacterOutput(const PeCharacterInput& input, bool movementDisabled)
        : m_integrationGravity(input.m_characterGravity), m_movementDisabled(movementDisabled)
    {
        m_velocity = input.m_velocity;
    }

    hkVector4 m_integrationGravity;
    bool m_storeCarriedVelocity = false;
    bool m_forgetCarriedVelocity = false;
    bool m_movementDisabled = false;
    // False lets the proxy integration skip the ballistic correction.
    bool m_fullIntegration = true;
    bool m_zeroVelocity = false;
};
