#pragma once

#include "platform/physics/hkVector4.h"

// What a character stands on, as its proxy's support check finds it.
struct hkpSurfaceInfo
{
    enum SupportedState
    {
        UNSUPPORTED = 0,
        SLIDING = 1,
        SUPPORTED = 2
    };

    SupportedState m_supportedState = UNSUPPORTED;
    // The average normal of the supporting planes, and the average of their velocities.
    hkVector4 m_surfaceNormal;
    hkVector4 m_surfaceVelocity;
};
