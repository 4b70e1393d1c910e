#pragma once

#include "platform/physics/hkQuaternion.h"
#include "platform/physics/hkVector4.h"
#include "platform/physics/hkpMotion.h"

#include <cstdint>

class hkpShape;

// The construction record of a rigid body, with the kit's defaults.
class hkpRigidBodyCinfo
{
public:
    const hkpShape* m_shape = nullptr;
    hkpMotion::MotionType m_motionType = hkpMotion::MOTION_DYNAMIC;
    hkpCollidableQualityType m_qualityType = HK_COLLIDABLE_QUALITY_INVALID;
    uint32_t m_collisionFilterInfo = 0;
    hkVector4 m_position;
    hkQuaternion m_rotation;
    hkVector4 m_linearVelocity;
    hkVector4 m_angularVelocity;
    float m_mass = 1.0f;
    // Zero: taken from the shape for the mass.
    hkVector4 m_inertiaDiagonal;
    hkVector4 m_centerOfMass;
    float m_friction = 0.5f;
    float m_restitution = 0.4f;
    float m_linearDamping = 0.0f;
    float m_angularDamping = 0.05f;
    float m_gravityFactor = 1.0f;
    float m_maxLinearVelocity = 200.0f;
    float m_maxAngularVelocity = 200.0f;
    // How contacts act on the body: 1 pushes bodies apart, 2 only reports the contacts. Kept and read back
    // (Bullet's contacts always push).
    enum ResponseType : int32_t
    {
        RESPONSE_NONE = 0,
        RESPONSE_SIMPLE_CONTACT = 1,
        RESPONSE_REPORTING = 2,
    };
    ResponseType m_collisionResponse = RESPONSE_SIMPLE_CONTACT;
    // How deep the body may sink into others before the solver pushes; below 0 the kit works it out.
    // Kept and read back.
    float m_allowedPenetrationDepth = -1.0f;
};
