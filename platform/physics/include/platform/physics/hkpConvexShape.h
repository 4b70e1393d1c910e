#pragma once

#include "platform/physics/hkpShape.h"

// A convex shape with the radius the kit adds around its core (contacts happen at the grown surface).
class hkpConvexShape : public hkpShape
{
public:
    float getRadius() const { return m_radius; }

protected:
    hkpConvexShape(hkpShapeType type, float radius) : hkpShape(type), m_radius(radius) {}

private:
    float m_radius;
};
