#include "platform/physics/hkpCapsuleShape.h"

#include "BulletConvert.h"

#include <BulletCollision/CollisionShapes/btMultiSphereShape.h>

hkpCapsuleShape::hkpCapsuleShape(const hkVector4& vertexA, const hkVector4& vertexB, float radius)
    : hkpConvexShape(hkpShapeType::CAPSULE, radius), m_vertices{vertexA, vertexB}
{
    // Two spheres make Bullet's hull of a segment at any orientation.
    const btVector3 centres[2] = {ToBullet(vertexA), ToBullet(vertexB)};
    const btScalar radii[2] = {radius, radius};
    auto* capsule = new btMultiSphereShape(centres, radii, 2);
    // The spheres carry the whole radius; Bullet's own margin would grow it again.
    capsule->setMargin(0.0f);
    capsule->recalcLocalAabb();
    setBulletShape(capsule);
}
