/*
 * Scales down the chassis's spin at each call, switching to the collision rate while the spin
 * exceeds the threshold.
 */
#include "platform/physics/hkpVehicleDefaultVelocityDamper.h"

#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpVehicleInstance.h"

#include <algorithm>

void hkpVehicleDefaultVelocityDamper::applyVelocityDamping(float deltaTime, hkpVehicleInstance& vehicle)
{
    hkpRigidBody& chassis = *vehicle.getChassis();
    const hkVector4 spin = chassis.getAngularVelocity();
    m_collisionSpinDampingActive = spin.lengthSquared3() > m_collisionThreshold * m_collisionThreshold;
    const float rate = m_collisionSpinDampingActive ? m_collisionSpinDamping : m_normalSpinDamping;
    // Floored at 0 so a strong rate stops the spin rather than reversing it: rate 2 over 0.02 s
    // keeps 0.96.
    const float keep = std::max(0.0f, 1.0f - rate * deltaTime);
    if (keep != 1.0f)
        chassis.setAngularVelocity(spin * keep);
}
