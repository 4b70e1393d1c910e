#pragma once

#include "kynphysics/PeCharState.h"

// Knocked back, bounced or deflected: flying as launched, steered while movement is allowed, until it lands
// from the second step on (dead still when it is to stick the landing).
class PeCharStateLaunched : public PeCharState
{
public:
    explicit PeCharStateLaunched(float airSpeed);

    int32_t getType() const override { return kLaunched; }

protected:
    void Leave(hkpCharacterContext& context, int32_t nextState, const PeCharacterInput& input,
               PeCharacterOutput& output) override;
    void Update(hkpCharacterContext& context, const PeCharacterInput& input,
                PeCharacterOutput& output) override;

private:
    float m_airSpeed;
    int32_t m_step = 0;
};
