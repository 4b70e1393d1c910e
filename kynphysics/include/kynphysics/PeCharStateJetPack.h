#pragma once

#include "kynphysics/PeCharState.h"

// Jet pack flight: rising toward the rise height and steered, or hovering without gravity at the hover
// speed; the horizontal speed is bounded.
class PeCharStateJetPack : public PeCharState
{
public:
    PeCharStateJetPack(float riseHeight, float steeringAcceleration, float maxHorizontalSpeed);

    int32_t getType() const override { return kJetPack; }
    static constexpr float kHoverSpeed = 1000.0f;

protected:
    void Enter(hkpCharacterContext& context, int32_t previousState, const PeCharacterInput& input,
               PeCharacterOutput& output) override;
    void Update(hkpCharacterContext& context, const PeCharacterInput& input,
                PeCharacterOutput& output) override;

private:
    float m_riseHeight;
    float m_steeringAcceleration;
    float m_maxHorizontalSpeed;
    int32_t m_step = 0;
};
