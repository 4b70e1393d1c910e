#pragma once

#include "kynphysics/PeCharState.h"

// Walking: the character moves toward its walk wish on the surface it stands on; off a ledge it is pushed
// down at the grounded speed for the grounded time before it falls. Each character owns its own state, so
// the time it has gone unsupported is its own.
class PeCharStateOnGround : public PeCharState
{
public:
    PeCharStateOnGround(float walkSpeed, float maxAcceleration, float groundedTime, float groundedSpeed);

    int32_t getType() const override { return kOnGround; }
    void SetMaxAcceleration(float value) { m_maxAcceleration = value; }
    float GetMaxAcceleration() const { return m_maxAcceleration; }
    float GetUnsupportedTime() const { return m_unsupportedTime; }
    float GetGroundedTime() const { return m_groundedTime; }
    float GetGroundedSpeed() const { return m_groundedSpeed; }

protected:
    void Update(hkpCharacterContext& context, const PeCharacterInput& input,
                PeCharacterOutput& output) override;

private:
    float m_walkSpeed;
    float m_maxAcceleration;
    float m_groundedTime;
    float m_groundedSpeed;
    float m_unsupportedTime = 0.0f;
};
