#pragma once

#include "platform/physics/hkVector4.h"

#include <cstdint>

class hkpShapePhantom;

// What a character proxy is made from; the values are the kit's defaults.
struct hkpCharacterProxyCinfo
{
    hkVector4 m_position;
    hkVector4 m_velocity;
    float m_dynamicFriction = 1.0f;
    float m_staticFriction = 0.0f;
    float m_keepContactTolerance = 0.1f;
    hkVector4 m_up{0.0f, 1.0f, 0.0f};
    float m_extraUpStaticFriction = 0.0f;
    float m_extraDownStaticFriction = 0.0f;
    // The proxy holds a reference to the phantom.
    hkpShapePhantom* m_shapePhantom = nullptr;
    float m_keepDistance = 0.05f;
    float m_contactAngleSensitivity = 10.0f;
    int32_t m_userPlanes = 4;
    float m_maxCharacterSpeedForSolver = 10.0f;
    float m_characterStrength = 3.40282e38f;
    float m_characterMass = 0.0f;
    // Radians; steeper planes are walls to the character.
    float m_maxSlope = 1.5707964f;
    float m_penetrationRecoverySpeed = 1.0f;
    int32_t m_maxCastIterations = 10;
    bool m_refreshManifoldInCheckSupport = false;
};
