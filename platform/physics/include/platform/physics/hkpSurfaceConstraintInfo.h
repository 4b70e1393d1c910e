#pragma once

#include "platform/physics/hkVector4.h"

#include <cstdint>

// One plane the simplex solver keeps a moving point on the positive side of: the plane's normal in x, y, z
// and its distance from the point in w, the velocity the plane moves with, its friction values and its
// priority (fixed 2, keyframed 1, everything else 0; a higher priority wins where planes cannot all be kept).
struct hkpSurfaceConstraintInfo
{
    hkVector4 m_plane;
    hkVector4 m_velocity;
    float m_staticFriction = 0.0f;
    float m_extraUpStaticFriction = 0.0f;
    float m_extraDownStaticFriction = 0.0f;
    float m_dynamicFriction = 1.0f;
    int32_t m_priority = 0;
};

// What the solver did with one plane: whether the point touched it during the solve.
struct hkpSurfaceConstraintInteraction
{
    bool m_touched = false;
    // The time into the solve at which the point first reached the plane.
    float m_surfaceTime = 0.0f;
};
