#pragma once

#include "kynrender/ShaderSimple.h"

// The heart power-up, red unless the object says otherwise.
class HeartPowerupShader final : public ShaderSimple
{
public:
    explicit HeartPowerupShader(const ShaderKindRow& kRow) : ShaderSimple(kRow) { RunInitializeHooks(); }

    void InitializeAttributes() override;
    void InitializeProperties() override;
};
