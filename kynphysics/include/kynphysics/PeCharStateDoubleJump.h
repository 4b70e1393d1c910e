#pragma once

#include "kynphysics/PeCharState.h"

// The second jump: launched from the current velocity with any fall taken out, then steered as a jump.
class PeCharStateDoubleJump : public PeCharState
{
public:
    PeCharStateDoubleJump(float jumpHeight, float airSpeed);

    int32_t getType() const override { return kDoubleJump; }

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
