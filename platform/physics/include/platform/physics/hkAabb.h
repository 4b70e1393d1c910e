/*
 * Tests and grows boxes held as two corners, comparing x, y and z with inclusive bounds and
 * ignoring w.
 */
#pragma once

#include "platform/physics/hkVector4.h"

#include <algorithm>

// An axis-aligned box by its corners.
class hkAabb
{
public:
    // Both corners start at the origin, so a default box is a point, not empty: including
    // (2,2,2)-(3,3,3) gives (0,0,0)-(3,3,3).
    hkVector4 m_min;
    hkVector4 m_max;

    bool contains(const hkVector4& p) const
    {
        return p.x >= m_min.x && p.y >= m_min.y && p.z >= m_min.z && p.x <= m_max.x && p.y <= m_max.y &&
               p.z <= m_max.z;
    }
    // Two corners are enough while o.m_min does not exceed o.m_max on x, y or z.
    bool containsAabb(const hkAabb& o) const { return contains(o.m_min) && contains(o.m_max); }
    // Touching counts.
    bool overlaps(const hkAabb& o) const
    {
        return m_min.x <= o.m_max.x && o.m_min.x <= m_max.x && m_min.y <= o.m_max.y && o.m_min.y <= m_max.y &&
               m_min.z <= o.m_max.z && o.m_min.z <= m_max.z;
    }
    // Grows the box to hold the other one as well.
    void includeAabb(const hkAabb& o)
    {
        m_min.set(std::min(m_min.x, o.m_min.x), std::min(m_min.y, o.m_min.y), std::min(m_min.z, o.m_min.z));
        m_max.set(std::max(m_max.x, o.m_max.x), std::max(m_max.y, o.m_max.y), std::max(m_max.z, o.m_max.z));
    }
};
