#pragma once

#include "kynphysics/PeCharState.h"

// Climbing a ladder or another surface marked climbable: up and down along the surface (sideways too for
// climb type 2), held against it, a jump away from it.
class PeCharStateClimbing : public PeCharState
{
public:
    static constexpr float kClimbSpeed = 3.25f;

    int32_t getType() const override { return kClimbing; }

protected:
    void Enter(hkpCharacterContext& context, int32_t previousState, const PeCharacterInput& input,
               PeCharacterOutput& output) override;
    void Update(hkpCharacterContext& context, const PeCharacterInput& input,
                PeCharacterOutput& output) override;
    void Change(hkpCharacterContext& context, const PeCharacterInput& input,
                PeCharacterOutput& output) override;

private:
    int32_t m_step = 0;
};
