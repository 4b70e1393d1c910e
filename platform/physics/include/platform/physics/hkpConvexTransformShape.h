#pragma once

#include "platform/physics/hkpConvexShape.h"
#include "platform/physics/hkpPlacedChildShape.h"

// A convex shape placed by a rotation and translation; it stays convex with the child's radius.
class hkpConvexTransformShape : public hkpPlacedChildShape
{
public:
    hkpConvexTransformShape(const hkpConvexShape* child, const hkTransform& transform)
        : hkpPlacedChildShape(hkpShapeType::CONVEX_TRANSFORM, child, transform)
    {
    }
    float getRadius() const { return static_cast<const hkpConvexShape*>(getChildShape())->getRadius(); }
};
