#pragma once

#include "platform/physics/hkpShapeCollection.h"

// A collection of convex shapes (or convex wrappers of them) that collides as their common hull.
class hkpConvexListShape : public hkpShapeCollection
{
public:
    hkpConvexListShape(const hkpShape* const* shapes, int32_t count)
        : hkpShapeCollection(hkpShapeType::CONVEX_LIST, shapes, count)
    {
    }
};
