#pragma once

#include "kynrender/ShaderSimple.h"

// The orb power-up, white unless the object says otherwise.
class OrbPowerupShader final : public ShaderSimple
{
public:
    explicit OrbPowerupShader(const ShaderKindRow& kRow) : ShaderSimple(kRow) { RunInitializeHooks(); }

    void InitializeAttributes() override;
    void InitializeProperties() override;
};
