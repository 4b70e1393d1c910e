#pragma once

#include "platform/physics/hkpConvexShape.h"

// A sphere about the origin; its radius is its convex radius.
class hkpSphereShape : public hkpConvexShape
{
public:
    explicit hkpSphereShape(float radius);
};
