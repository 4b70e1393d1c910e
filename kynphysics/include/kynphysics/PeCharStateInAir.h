#pragma once

#include "kynphysics/PeCharState.h"

// Falling: steered at the air speed until something supports the character. Two instances: falling, and
// falling after an air movement (which answers the falling id as its type).
class PeCharStateInAir : public PeCharState
{
public:
    explicit PeCharStateInAir(float airSpeed);

    int32_t getType() const override { return kInAir; }

protected:
    void Update(hkpCharacterContext& context, const PeCharacterInput& input,
                PeCharacterOutput& output) override;

private:
    float m_airSpeed;
};
