#include "platform/physics/hkpMassProperties.h"

#include "BulletConvert.h"
#include "platform/physics/hkpShape.h"

#include <BulletCollision/CollisionShapes/btCollisionShape.h>

hkpMassProperties hkpMassProperties::computeShapeMassProperties(const hkpShape* shape, float mass)
{
    hkpMassProperties out;
    out.m_mass = mass;
    btVector3 inertia(0, 0, 0);
    shape->getBulletShape()->calculateLocalInertia(mass, inertia);
    out.m_inertiaDiagonal = FromBullet(inertia);
    return out;
}
