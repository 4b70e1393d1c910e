#pragma once

#include "platform/physics/hkVector4.h"

// An axis-aligned box by its corners.
class hkAabb
{
public:
    hkVector4 m_min;
    hkVector4 m_max;

    bool contains(const hkVector4& p) const
    {
        return p.x >= m_min.x && p.y >= m_min.y && p.z >= m_min.z && p.x <= m_max.x && p.y <= m_max.y &&
               p.z <= m_max.z;
    }
    bool containsAabb(const hkAabb& o) const { return contains(o.m_min) && contains(o.m_max); }
};
