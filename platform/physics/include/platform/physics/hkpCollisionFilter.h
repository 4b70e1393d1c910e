#pragma once

#include "platform/physics/hkReferencedObject.h"

#include <cstdint>

class hkpCollidable;
class hkpShapeCollection;
class hkpWorldRayCastInput;

// Base of a world's collision filter, with the kit's four questions: may two collidables collide, may a body
// (or another collection child) touch a child of a collection, may a ray hit a collection child, and may a
// ray hit a collidable.
class hkpCollisionFilter : public hkReferencedObject
{
public:
    virtual bool isCollisionEnabled(const hkpCollidable& a, const hkpCollidable& b) const = 0;
    virtual bool isCollisionEnabled(const hkpCollidable& body, const hkpShapeCollection& collection,
                                    int32_t key) const = 0;
    virtual bool isCollisionEnabled(const hkpShapeCollection& collectionA, int32_t keyA,
                                    const hkpShapeCollection& collectionB, int32_t keyB) const = 0;
    virtual bool isCollisionEnabled(const hkpWorldRayCastInput& ray, const hkpShapeCollection& collection,
                                    int32_t key) const = 0;
    virtual bool isCollisionEnabled(const hkpWorldRayCastInput& ray,
                                    const hkpCollidable& collidable) const = 0;
};
