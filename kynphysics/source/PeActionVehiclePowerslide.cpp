/*
 * Twists a body about its up axis while it slides, for a limited number of steps. The torque
 * follows the gap between the cosine of the slide angle and that of the neutral angle.
 */
#include "kynphysics/PeActionVehiclePowerslide.h"
#include "kynutil/KynAngles.h"

#include "platform/physics/hkpRigidBody.h"

#include <cmath>

namespace
{

} // namespace

PeActionVehiclePowerslide::PeActionVehiclePowerslide(hkpRigidBody* body, float neutralAngleDegrees,
                                                     float strength, int16_t maxApplications)
    : hkpUnaryAction(body, 0), m_body(body),
      m_neutralCosine(std::cos(neutralAngleDegrees * kRadiansPerDegree)), m_strength(strength),
      m_maxApplications(maxApplications)
{
}

void PeActionVehiclePowerslide::applyAction(const hkStepInfo& stepInfo)
{
    if (m_body == nullptr)
        return;
    const hkTransform transform = m_body->getTransform();
    const float along =
        m_body->getLinearVelocity().getNormalized3().dot3(transform.rotation.col[2].getNormalized3());
    // Past 90 degrees the body moves backward; such steps return before the count, so they use up
    // nothing.
    if (along < 0.0f)
        return;
    // A finished series stays in the world until the slide ends; it twists the car no more.
    if (!m_active)
        return;
    ++m_applications;
    // With a maximum of 3, calls 1 to 3 apply torque and call 4 only ends the series.
    if (m_maxApplications >= m_applications)
    {
        const hkVector4 up = transform.rotation.col[1].getNormalized3();
        float k = along - m_neutralCosine;
        if (m_direction > 0.0f)
            k = -k;
        m_body->applyTorque(stepInfo.m_deltaTime, up * (k * m_strength * m_body->getMass()));
    }
    else
    {
        m_active = false;
        m_applications = 0;
    }
}
