/*
 * Drives a body along its own forward axis toward a target speed, with one impulse per applyAction
 * call. The impulse adds a push that grows with the missing speed to a damping term that opposes
 * the change of speed since the previous call.
 */
#include "kynphysics/PeActionVehicleBoost.h"

#include "platform/physics/hkpRigidBody.h"

#include <algorithm>

namespace
{
constexpr float kSpeedLimit = 300.0f;

} // namespace

PeActionVehicleBoost::PeActionVehicleBoost(hkpRigidBody* body, float targetSpeed, float gain, float damping)
    : hkpUnaryAction(body, 0), m_body(body), m_targetSpeed(std::min(targetSpeed, kSpeedLimit)), m_gain(gain),
      m_damping(damping)
{
}

void PeActionVehicleBoost::applyAction(const hkStepInfo& stepInfo)
{
    if (m_body == nullptr)
        return;
    const hkVector4 forward = m_body->getTransform().rotation.col[2].getNormalized3();
    const float speed = m_body->getLinearVelocity().dot3(forward);
    const float mass = m_body->getMass();
    // At or above the target the push is zero, never a brake.
    const float push = std::max(0.0f, (m_targetSpeed - speed) * m_gain * mass);
    // The first call has no earlier speed, so the damping term starts at zero.
    if (m_previousSpeed == kNoSpeed)
        m_previousSpeed = speed;
    const float damp = (m_previousSpeed - speed) * m_gain * m_damping * stepInfo.m_invDeltaTime * mass;
    m_previousSpeed = speed;
    m_body->activate();
    m_body->applyLinearImpulse(forward * (push + damp));
}
