#pragma once

#include "platform/physics/hkpShape.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class btTriangleIndexVertexArray;

// A triangle soup (vertices and index triples), for static level geometry.
class hkpSimpleMeshShape : public hkpShape
{
public:
    hkpSimpleMeshShape(const std::vector<hkVector4>& vertices,
                       const std::vector<std::array<int32_t, 3>>& triangles,
                       float radius = hkConvexShapeDefaultRadius);
    ~hkpSimpleMeshShape() override;

    const std::vector<hkVector4>& getVertices() const { return m_vertices; }
    const std::vector<std::array<int32_t, 3>>& getTriangles() const { return m_triangles; }
    float getRadius() const { return m_radius; }

private:
    std::vector<hkVector4> m_vertices;
    std::vector<std::array<int32_t, 3>> m_triangles;
    std::vector<float> m_coords;
    float m_radius;
    std::unique_ptr<btTriangleIndexVertexArray> m_mesh;
};
