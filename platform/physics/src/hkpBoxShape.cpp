#include "platform/physics/hkpBoxShape.h"

#include "BulletConvert.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>

hkpBoxShape::hkpBoxShape(const hkVector4& halfExtents, float radius)
    : hkpConvexShape(hkpShapeType::BOX, radius), m_halfExtents(halfExtents)
{
    // Bullet's margin sits inside the extents it is given, so it is handed the outer extents.
    auto* box = new btBoxShape(ToBullet(halfExtents) + btVector3(radius, radius, radius));
    box->setMargin(radius);
    setBulletShape(box);
}
