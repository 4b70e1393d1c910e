#pragma once

#include "platform/physics/hkpConvexShape.h"

#include <vector>

// The hull of a point set with its face planes (normal outward, w so that n . p + w = 0 on the face).
class hkpConvexVerticesShape : public hkpConvexShape
{
public:
    // The planes are computed from the points.
    explicit hkpConvexVerticesShape(const std::vector<hkVector4>& vertices,
                                    float radius = hkConvexShapeDefaultRadius);
    hkpConvexVerticesShape(const std::vector<hkVector4>& vertices, const std::vector<hkVector4>& planes,
                           float radius);
    // The arrays are taken over, not copied.
    hkpConvexVerticesShape(std::vector<hkVector4>&& vertices, std::vector<hkVector4>&& planes, float radius);

    const std::vector<hkVector4>& getVertices() const { return m_vertices; }
    const std::vector<hkVector4>& getPlaneEquations() const { return m_planes; }

private:
    void build();

    std::vector<hkVector4> m_vertices;
    std::vector<hkVector4> m_planes;
};
