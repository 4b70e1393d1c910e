#pragma once

#include "platform/physics/hkRotation.h"
#include "platform/physics/hkVector4.h"

class hkpShape;

// Volume, mass, centre of mass and the inertia tensor in the body's frame (its diagonal kept apart, as
// bodies take only that).
class hkpMassProperties
{
public:
    float m_volume = 0.0f;
    float m_mass = 0.0f;
    hkVector4 m_centerOfMass;
    hkVector4 m_inertiaDiagonal;
    hkRotation m_inertiaTensor;

    // Boxes, spheres, convex transforms and translates of them, and lists and trees of those: the exact
    // volume (the convex radius included), centre and inertia, the children weighted by volume and moved to
    // the common centre by the parallel-axis rule. Any other shape: Bullet's approximation of its bounds.
    static hkpMassProperties computeShapeMassProperties(const hkpShape* shape, float mass);
};
