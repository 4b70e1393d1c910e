#pragma once

#include "platform/physics/hkpMoppBvTreeShape.h"
#include "platform/physics/hkpShapeCollection.h"
#include "platform/physics/hkpWorldObject.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

// The kit object behind a Bullet object (its user pointer).
inline const hkpWorldObject* OwnerOf(const btCollisionObject* object)
{
    return static_cast<const hkpWorldObject*>(object->getUserPointer());
}

// The collection a shape's children are keyed in, when it has any.
inline const hkpShapeCollection* CollectionOf(const hkpShape* shape)
{
    if (shape == nullptr)
        return nullptr;
    if (shape->getType() == hkpShapeType::MOPP)
        shape = static_cast<const hkpMoppBvTreeShape*>(shape)->getShapeCollection();
    if (shape->getType() == hkpShapeType::LIST || shape->getType() == hkpShapeType::CONVEX_LIST)
        return static_cast<const hkpShapeCollection*>(shape);
    return nullptr;
}
