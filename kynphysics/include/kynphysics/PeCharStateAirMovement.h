#pragma once

#include "kynphysics/PeCharState.h"

// A scripted air movement: the body flies ballistically under its own scale of gravity until it lands from
// the second step on.
class PeCharStateAirMovement : public PeCharState
{
public:
    int32_t getType() const override { return kAirMovement; }
    void SetGravityScale(float scale) override;

protected:
    void Enter(hkpCharacterContext& context, int32_t previousState, const PeCharacterInput& input,
               PeCharacterOutput& output) override;
    void Leave(hkpCharacterContext& context, int32_t nextState, const PeCharacterInput& input,
               PeCharacterOutput& output) override;
    void Update(hkpCharacterContext& context, const PeCharacterInput& input,
                PeCharacterOutput& output) override;

private:
    float m_gravityScale = 1.0f;
    bool m_useGravityScale = false;
    int32_t m_step = 0;
};
