#pragma once

#include "platform/physics/hkReferencedObject.h"
#include "platform/physics/hkVector4.h"

#include <cstdint>

class hkpRigidBody;
class hkpVehicleInstance;
class hkpWorld;

// Finds what each wheel stands on.
class hkpVehicleWheelCollide : public hkReferencedObject
{
public:
    struct CollisionDetectionWheelOutput
    {
        hkVector4 m_contactPointPosition;
        hkVector4 m_contactPointNormal;
        float m_contactFriction = 0.0f;
        // Null when the wheel touches nothing.
        hkpRigidBody* m_contactBody = nullptr;
        int32_t m_contactShapeKey = -1;
        float m_currentSuspensionLength = 0.0f;
        // Positive while the wheel and its ground close in on each other.
        float m_suspensionClosingSpeed = 0.0f;
        // How much of the suspension's force reaches the contact normal's direction, inverted.
        float m_suspensionScalingFactor = 1.0f;
    };

    // Called once the vehicle's data and suspension are set.
    virtual void init(const hkpVehicleInstance& vehicle) = 0;
    // One output per wheel.
    virtual void collideWheels(float deltaTime, const hkpVehicleInstance& vehicle,
                               CollisionDetectionWheelOutput* out) = 0;
    virtual void addToWorld(hkpWorld* world) = 0;
    virtual void removeFromWorld() = 0;
};
