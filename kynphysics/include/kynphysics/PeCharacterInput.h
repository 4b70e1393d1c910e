#pragma once

#include "platform/physics/hkpCharacterInput.h"

#include <cstdint>

// The character's input record: the kit's, with the wishes, flags and velocities the layer's states read.
struct PeCharacterInput : hkpCharacterInput
{
    bool m_endJump = false;
    // The movement wishes went from non-zero to zero this step.
    bool m_movementReleased = false;
    bool m_jetPack = false;
    bool m_hover = false;
    // The support check found the character supported (kept from the check at a ladder).
    bool m_supported = false;
    // The kit world's gravity unscaled (the character gravity is scaled by the step's gravity scale).
    hkVector4 m_worldGravity;
    bool m_onPlatform = false;
    // The platform-relative velocity in movement coordinates (up/down axis, left/right axis, 0, 0), and the
    // same before the rotation.
    hkVector4 m_carriedVelocity;
    hkVector4 m_carriedVelocityWorld;
    hkVector4 m_externalForce;
    bool m_movementDisabled = false;
    int64_t m_climbType = 0;
    bool m_stickLanding = false;
};
