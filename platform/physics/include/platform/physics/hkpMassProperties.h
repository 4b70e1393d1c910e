#pragma once

#include "platform/physics/hkVector4.h"

class hkpShape;

// Mass, centre of mass and the diagonal of the inertia tensor in the body's frame.
class hkpMassProperties
{
public:
    float m_mass = 0.0f;
    hkVector4 m_centerOfMass;
    hkVector4 m_inertiaDiagonal;

    // The inertia of the shape for the mass (Bullet's bounds approximation for compound shapes).
    static hkpMassProperties computeShapeMassProperties(const hkpShape* shape, float mass);
};
