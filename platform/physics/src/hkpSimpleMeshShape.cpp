/*
 * Builds a Bullet triangle mesh over vertex and index arrays held by the shape, and manages the
 * edge data Bullet uses to smooth contacts across neighbouring triangles. That data can be
 * computed from the mesh or handed in from outside; both ways end in setWeldingInfo, which fills
 * Bullet's map.
 */
#include "platform/physics/hkpSimpleMeshShape.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>

hkpSimpleMeshShape::hkpSimpleMeshShape(const std::vector<hkVector4>& vertices,
                                       const std::vector<std::array<int32_t, 3>>& triangles, float radius)
    : hkpShape(hkpShapeType::TRIANGLE_MESH), m_vertices(vertices), m_triangles(triangles), m_radius(radius)
{
    // Packs the vertices as three floats each, matching the stride below. Bullet keeps pointers
    // into these arrays, so they must not be resized afterwards.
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

// Takes one entry per triangle in mesh order, or none to remove the welding; another count is
// refused and changes nothing.
bool hkpSimpleMeshShape::setWeldingInfo(std::vector<WeldingInfo> info)
{
    if (!info.empty() && info.size() != m_triangles.size())
        return false;
    auto* bvh = static_cast<btBvhTriangleMeshShape*>(getBulletShape());
    // Taken off the shape before the map is freed, so Bullet never holds a dangling pointer.
    bvh->setTriangleInfoMap(nullptr);
    m_edgeInfo.reset();
    m_weldingInfo = std::move(info);
    if (m_weldingInfo.empty())
        return true;
    m_edgeInfo = std::make_unique<btTriangleInfoMap>();
    for (size_t i = 0; i < m_weldingInfo.size(); ++i)
    {
        btTriangleInfo triangle;
        triangle.m_flags = m_weldingInfo[i].flags;
        triangle.m_edgeV0V1Angle = m_weldingInfo[i].edgeAngles[0];
        triangle.m_edgeV1V2Angle = m_weldingInfo[i].edgeAngles[1];
        triangle.m_edgeV2V0Angle = m_weldingInfo[i].edgeAngles[2];
        // One part: the key is the triangle index itself.
        m_edgeInfo->insert(static_cast<int>(i), triangle);
    }
    bvh->setTriangleInfoMap(m_edgeInfo.get());
    return true;
}

void hkpSimpleMeshShape::computeWeldingInfo()
{
    auto* bvh = static_cast<btBvhTriangleMeshShape*>(getBulletShape());
    btTriangleInfoMap computed;
    btGenerateInternalEdgeInfo(bvh, &computed);
    std::vector<WeldingInfo> info(m_triangles.size());
    for (size_t i = 0; i < info.size(); ++i)
    {
        const btTriangleInfo* found = computed.find(static_cast<int>(i));
        // A triangle with nothing recorded keeps its default entry, so the list still has one for
        // each.
        if (found == nullptr)
            continue;
        info[i].flags = found->m_flags;
        info[i].edgeAngles[0] = found->m_edgeV0V1Angle;
        info[i].edgeAngles[1] = found->m_edgeV1V2Angle;
        info[i].edgeAngles[2] = found->m_edgeV2V0Angle;
    }
    // Bullet left the local map on the shape, and it dies when this method returns.
    bvh->setTriangleInfoMap(nullptr);
    setWeldingInfo(std::move(info));
}
