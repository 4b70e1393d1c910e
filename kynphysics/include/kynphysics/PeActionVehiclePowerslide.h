#pragma once

#include "platform/physics/hkpAction.h"

#include <cstdint>

// Twists a sliding vehicle about its up axis, for a series of at most a given number of steps that the
// vehicle starts; nothing while it moves backwards.
class PeActionVehiclePowerslide : public hkpUnaryAction
{
public:
    PeActionVehiclePowerslide(hkpRigidBody* body, float neutralAngleDegrees, float strength,
                              int16_t maxApplications);

    void applyAction(const hkStepInfo& stepInfo) override;

    // The steer input at the start of the slide; positive reverses the torque.
    void SetDirection(float direction) { m_direction = direction; }
    void SetActive(bool active) { m_active = active; }
    void SetApplications(int16_t applications) { m_applications = applications; }
    bool IsActive() const { return m_active; }
    int16_t GetApplications() const { return m_applications; }
    float GetNeutralCosine() const { return m_neutralCosine; }

private:
    hkpRigidBody* m_body;
    float m_neutralCosine;
    float m_strength;
    int16_t m_maxApplications;
    float m_direction = 0.0f;
    bool m_active = false;
    int16_t m_applications = 0;
};
