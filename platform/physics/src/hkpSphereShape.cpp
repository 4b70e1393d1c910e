/*
 * Makes a sphere with one radius shared by the convex shape and Bullet's.
 */
#include "platform/physics/hkpSphereShape.h"

#include <BulletCollision/CollisionShapes/btSphereShape.h>

hkpSphereShape::hkpSphereShape(float radius) : hkpConvexShape(hkpShapeType::SPHERE, radius)
{
    setBulletShape(new btSphereShape(radius));
}
