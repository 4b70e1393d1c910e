#pragma once

#include "platform/physics/hkVector4.h"

#include <cstdint>

class hkpCollidable;

// The closest hit of a ray: fraction along it (1 for no hit), normal, the object hit and the child key hit
// inside a list or mesh (-1 when the shape has no children).
class hkpWorldRayCastOutput
{
public:
    float m_hitFraction = 1.0f;
    hkVector4 m_normal;
    const hkpCollidable* m_rootCollidable = nullptr;
    int32_t m_shapeKey = -1;

    bool hasHit() const { return m_rootCollidable != nullptr; }
    void reset() { *this = hkpWorldRayCastOutput(); }
};
