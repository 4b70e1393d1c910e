/*
 * Turns each wheel's compression and closing speed into a spring and damper force, reading the
 * contacts that collideWheels stored.
 */
#include "platform/physics/hkpVehicleDefaultSuspension.h"

#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpVehicleInstance.h"

void hkpVehicleDefaultSuspension::calcSuspension(const hkStepInfo&, const hkpVehicleInstance& vehicle,
                                                 float* suspensionForceOut)
{
    const float mass = vehicle.getChassis()->getMass();
    for (int8_t wheel = 0; wheel < vehicle.getNumWheels(); ++wheel)
    {
        const auto w = static_cast<size_t>(wheel);
        const hkpVehicleInstance::WheelInfo& info = vehicle.m_wheelsInfo[w];
        // A wheel off the ground, or without its parameters, must still write 0:
        // applySuspensionForces reads the value for every wheel.
        if (info.m_contactBody == nullptr || w >= m_wheelSpringParams.size() || w >= m_wheelParams.size())
        {
            suspensionForceOut[wheel] = 0.0f;
            continue;
        }
        const WheelSpringSuspensionParameters& spring = m_wheelSpringParams[w];
        const float compression = m_wheelParams[w].m_length - info.m_currentSuspensionLength;
        const float closing = info.m_suspensionClosingSpeed;
        const float damping = closing > 0.0f ? spring.m_dampingCompression : spring.m_dampingRelaxation;
        // Scaling by mass keeps the ride alike for light and heavy chassis: strength 50,
        // compression 0.1 and mass 1000 give 5000 at scaling 1 and no closing.
        suspensionForceOut[wheel] =
            mass * info.m_suspensionScalingFactor * (spring.m_strength * compression + damping * closing);
    }
}
