#pragma once

#include "platform/physics/hkpAction.h"

#include <limits>

// Pushes a vehicle along its forward (local z) axis toward the boost speed, damped by the change of its
// forward speed since the last step. In the world only while a boost runs.
class PeActionVehicleBoost : public hkpUnaryAction
{
public:
    // Previous speed meaning that none is stored yet.
    static constexpr float kNoSpeed = std::numeric_limits<float>::max();

    PeActionVehicleBoost(hkpRigidBody* body, float targetSpeed, float gain, float damping);

    void applyAction(const hkStepInfo& stepInfo) override;

    float GetPreviousSpeed() const { return m_previousSpeed; }
    void SetPreviousSpeed(float speed) { m_previousSpeed = speed; }
    float GetTargetSpeed() const { return m_targetSpeed; }

private:
    hkpRigidBody* m_body;
    float m_previousSpeed = kNoSpeed;
    float m_targetSpeed;
    float m_gain;
    float m_damping;
};
