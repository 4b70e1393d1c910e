#pragma once

#include "platform/physics/hkVector4.h"

#include <cstdint>

// What a character state answers: the wanted velocity, and, written by the context's state switch, the
// state switched to and that a switch happened.
struct hkpCharacterOutput
{
    hkVector4 m_velocity;
    int32_t m_newState = 0;
    bool m_stateChanged = false;
};
