#pragma once

#include "platform/physics/hkpVehicleVelocityDamper.h"

// Damps the chassis's spin by the normal rate, or by the collision rate while the spin is faster than the
// collision threshold (as after a crash).
class hkpVehicleDefaultVelocityDamper : public hkpVehicleVelocityDamper
{
public:
    void applyVelocityDamping(float deltaTime, hkpVehicleInstance& vehicle) override;

    // Whether the last damping was the collision one.
    bool isCollisionSpinDampingActive() const { return m_collisionSpinDampingActive; }

    float m_normalSpinDamping = 0.0f;
    float m_collisionSpinDamping = 0.0f;
    float m_collisionThreshold = 1.0f;

private:
    bool m_collisionSpinDampingActive = false;
};
