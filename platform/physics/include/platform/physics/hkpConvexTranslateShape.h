#pragma once

#include "platform/physics/hkpConvexShape.h"
#include "platform/physics/hkpPlacedChildShape.h"

// A convex shape moved by a translation only; it carries the child's convex radius.
class hkpConvexTranslateShape : public hkpPlacedChildShape
{
public:
    hkpConvexTranslateShape(const hkpConvexShape* child, const hkVector4& translation)
        : hkpPlacedChildShape(
              hkpShapeType::CONVEX_TRANSLATE, child,
              hkTransform(hkRotation::getIdentity(), hkVector4(translation.x, translation.y, translation.z)))
    {
    }
    const hkVector4& getTranslation() const { return getTransform().translation; }
    float getRadius() const { return static_cast<const hkpConvexShape*>(getChildShape())->getRadius(); }
};
