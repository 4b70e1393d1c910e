#pragma once

#include "platform/physics/hkpConvexShape.h"

// A cylinder from vertex A to vertex B; the convex radius grows it at the side and the ends.
class hkpCylinderShape : public hkpConvexShape
{
public:
    hkpCylinderShape(const hkVector4& vertexA, const hkVector4& vertexB, float cylinderRadius,
                     float convexRadius = hkConvexShapeDefaultRadius);
    const hkVector4& getVertex(int i) const { return m_vertices[i]; }
    float getCylinderRadius() const { return m_cylinderRadius; }

private:
    hkVector4 m_vertices[2];
    float m_cylinderRadius;
};
