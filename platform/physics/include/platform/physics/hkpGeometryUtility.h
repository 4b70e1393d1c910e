#pragma once

#include "platform/physics/hkVector4.h"

#include <vector>

// Hull and plane helpers for convex shapes.
class hkpGeometryUtility
{
public:
    // The hull's corner points and face planes of a point cloud; false for fewer than four points in general
    // position.
    static bool createConvexGeometry(const std::vector<hkVector4>& points, std::vector<hkVector4>& vertices,
                                     std::vector<hkVector4>& planes);
    // The corners of the region inside every plane (n . p + w <= 0); empty when that region is empty.
    static std::vector<hkVector4> createVerticesFromPlaneEquations(const std::vector<hkVector4>& planes);
    static std::vector<hkVector4> createPlaneEquationsFromVertices(const std::vector<hkVector4>& vertices);
};
