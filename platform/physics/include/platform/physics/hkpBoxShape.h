#pragma once

#include "platform/physics/hkpConvexShape.h"

// A box by its half extents; the convex radius lies outside them.
class hkpBoxShape : public hkpConvexShape
{
public:
    explicit hkpBoxShape(const hkVector4& halfExtents, float radius = hkConvexShapeDefaultRadius);
    const hkVector4& getHalfExtents() const { return m_halfExtents; }

private:
    hkVector4 m_halfExtents;
};
