#pragma once

#include "platform/physics/hkpShapeCollection.h"

// A collection of shapes of any kind.
class hkpListShape : public hkpShapeCollection
{
public:
    hkpListShape(const hkpShape* const* shapes, int32_t count)
        : hkpShapeCollection(hkpShapeType::LIST, shapes, count)
    {
    }
};
