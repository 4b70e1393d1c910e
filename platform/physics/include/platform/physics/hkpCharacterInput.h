#pragma once

#include "platform/physics/hkStepInfo.h"
#include "platform/physics/hkVector4.h"
#include "platform/physics/hkpSurfaceInfo.h"

#include <cstdint>

// What a character state is told each step: the wishes (left/right positive to the left, up/down negative
// forward), the frame, the support, the step, where the character is and how it moves, and its gravity.
struct hkpCharacterInput
{
    float m_inputLR = 0.0f;
    float m_inputUD = 0.0f;
    bool m_wantJump = false;
    hkVector4 m_up;
    hkVector4 m_forward;
    bool m_atLadder = false;
    hkpSurfaceInfo m_surfaceInfo;
    hkStepInfo m_stepInfo;
    hkVector4 m_position;
    hkVector4 m_velocity;
    hkVector4 m_characterGravity;
    uint64_t m_userData = 0;
};
