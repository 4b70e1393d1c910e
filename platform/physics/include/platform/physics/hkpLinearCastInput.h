#pragma once

#include "platform/physics/hkVector4.h"

// A phantom's swept move: toward m_to; points within the start-point tolerance at the start are collected
// as touching there.
struct hkpLinearCastInput
{
    hkVector4 m_to;
    float m_maxExtraPenetration = 0.01f;
    float m_startPointTolerance = 0.0f;
    // The other shape phantoms of the world are cast against too (a character proxy's casts).
    bool m_withPhantoms = false;
};
