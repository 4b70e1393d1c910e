#include "platform/physics/hkpConvexVerticesShape.h"

#include "BulletConvert.h"
#include "platform/physics/hkpGeometryUtility.h"

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

hkpConvexVerticesShape::hkpConvexVerticesShape(const std::vector<hkVector4>& vertices, float radius)
    : hkpConvexShape(hkpShapeType::CONVEX_VERTICES, radius), m_vertices(vertices),
      m_planes(hkpGeometryUtility::createPlaneEquationsFromVertices(vertices))
{
    build();
}

hkpConvexVerticesShape::hkpConvexVerticesShape(const std::vector<hkVector4>& vertices,
                                               const std::vector<hkVector4>& planes, float radius)
    : hkpConvexShape(hkpShapeType::CONVEX_VERTICES, radius), m_vertices(vertices), m_planes(planes)
{
    build();
}

void hkpConvexVerticesShape::build()
{
    // Bullet grows a hull by its margin outward, as the kit grows it by the convex radius.
    auto* hull = new btConvexHullShape();
    // Bullet adds the margin both to the bounds it caches and to the bounds it answers: cache them bare.
    hull->setMargin(0.0f);
    for (const hkVector4& v : m_vertices)
        hull->addPoint(ToBullet(v), false);
    hull->recalcLocalAabb();
    hull->setMargin(getRadius());
    setBulletShape(hull);
}
