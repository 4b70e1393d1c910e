#include "platform/physics/hkpSimpleMeshShape.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

hkpSimpleMeshShape::hkpSimpleMeshShape(const std::vector<hkVector4>& vertices,
                                       const std::vector<std::array<int32_t, 3>>& triangles, float radius)
    : hkpShape(hkpShapeType::TRIANGLE_MESH), m_vertices(vertices), m_triangles(triangles), m_radius(radius)
{
    for (const hkVector4& v : vertices)
        m_coords.insert(m_coords.end(), {v.x, v.y, v.z});
    m_mesh = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(m_triangles.size()), reinterpret_cast<int*>(m_triangles.data()), 3 * sizeof(int32_t),
        static_cast<int>(m_vertices.size()), m_coords.data(), 3 * sizeof(float));
    auto* shape = new btBvhTriangleMeshShape(m_mesh.get(), true, true);
    shape->setMargin(radius);
    setBulletShape(shape);
}

hkpSimpleMeshShape::~hkpSimpleMeshShape() = default;
