/*
 * Ties a kit shape to the Bullet shape it owns and answers bounds queries through it.
 */
#include "platform/physics/hkpShape.h"

#include "BulletConvert.h"

#include <BulletCollision/CollisionShapes/btCollisionShape.h>

hkpShape::hkpShape(hkpShapeType type) : m_type(type) {}

hkpShape::~hkpShape() = default;

// Takes ownership and frees any shape held before; null is not allowed, as the pointer is used at
// once.
void hkpShape::setBulletShape(btCollisionShape* shape)
{
    m_bullet.reset(shape);
    shape->setUserPointer(this);
}

btCollisionShape* hkpShape::getBulletShape() const
{
    return m_bullet.get();
}

void hkpShape::getAabb(const hkTransform& transform, float tolerance, hkAabb& out) const
{
    btVector3 lo, hi;
    getBulletShape()->getAabb(ToBullet(transform), lo, hi);
    out.m_min = FromBullet(lo) - hkVector4(tolerance, tolerance, tolerance);
    out.m_max = FromBullet(hi) + hkVector4(tolerance, tolerance, tolerance);
}
