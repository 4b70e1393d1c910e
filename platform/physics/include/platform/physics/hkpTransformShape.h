#pragma once

#include "platform/physics/hkpPlacedChildShape.h"

// Any shape placed by a rotation and translation.
class hkpTransformShape : public hkpPlacedChildShape
{
public:
    hkpTransformShape(const hkpShape* child, const hkTransform& transform)
        : hkpPlacedChildShape(hkpShapeType::TRANSFORM, child, transform)
    {
    }
};
