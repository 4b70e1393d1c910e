/*
 * Builds the leaf boxes of a collection, one for each child of a list or each triangle of a mesh,
 * in the collection's own space. Leaf order follows child or triangle order. hkpMoppBvTreeShape
 * relies on that when it builds a fresh code and compares it leaf by leaf with the one it was
 * given.
 */
#include "platform/physics/hkpMoppCode.h"

#include "platform/physics/hkpShapeCollection.h"
#include "platform/physics/hkpSimpleMeshShape.h"

#include <algorithm>

namespace
{
hkAabb TriangleBounds(const hkpSimpleMeshShape& mesh, const std::array<int32_t, 3>& triangle)
{
    hkAabb box;
    // Starts from a real corner, since a box started at zero would take in the origin.
    box.m_min = box.m_max = mesh.getVertices()[triangle[0]];
    for (int32_t index : triangle)
    {
        const hkVector4& v = mesh.getVertices()[index];
        box.m_min.set(std::min(box.m_min.x, v.x), std::min(box.m_min.y, v.y), std::min(box.m_min.z, v.z));
        box.m_max.set(std::max(box.m_max.x, v.x), std::max(box.m_max.y, v.y), std::max(box.m_max.z, v.z));
    }
    const float r = mesh.getRadius();
    // Widens the box by the mesh radius on all sides, so even a flat triangle gets a box 2 * r
    // thick.
    box.m_min = box.m_min - hkVector4(r, r, r);
    box.m_max = box.m_max + hkVector4(r, r, r);
    return box;
}
} // namespace

hkpMoppCode* hkpMoppCode::build(const hkpShape* collection)
{
    std::vector<hkAabb> leaves;
    switch (collection->getType())
    {
    case hkpShapeType::LIST:
    case hkpShapeType::CONVEX_LIST:
    {
        const auto* list = static_cast<const hkpShapeCollection*>(collection);
        for (int32_t key = 0; key < list->getNumChildShapes(); ++key)
        {
            hkAabb box;
            list->getChildShape(key)->getAabb(hkTransform::getIdentity(), 0.0f, box);
            leaves.push_back(box);
        }
        break;
    }
    case hkpShapeType::TRIANGLE_MESH:
    {
        const auto* mesh = static_cast<const hkpSimpleMeshShape*>(collection);
        for (const auto& triangle : mesh->getTriangles())
            leaves.push_back(TriangleBounds(*mesh, triangle));
        break;
    }
    default:
        // Null tells the caller that the shape has no leaves to list; otherwise the caller gets a
        // new code to release.
        return nullptr;
    }
    return new hkpMoppCode(std::move(leaves));
}
