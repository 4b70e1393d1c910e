#pragma once

#include "kynphysics/PeCharState.h"

// The jump: the launch toward the jump height (a quarter of it when the button is already up), air
// control from the second step after, the rising speed cut while the button is up, a second jump on a new
// wish, and one slowdown when the movement keys are let go.
class PeCharStateJumping : public PeCharState
{
public:
    PeCharStateJumping(float jumpHeight, float airSpeed);

    int32_t getType() const override { return kJumping; }

protected:
    void Enter(hkpCharacterContext& context, int32_t previousState, const PeCharacterInput& input,
               PeCharacterOutput& output) override;
    void Update(hkpCharacterContext& context, const PeCharacterInput& input,
                PeCharacterOutput& output) override;

private:
    float m_jumpHeight;
    float m_airSpeed;
    int32_t m_step = 0;
    bool m_releasedSlowdownDone = false;
};
