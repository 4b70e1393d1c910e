#pragma once

#include "kynrender/ShaderSimple.h"

// The television screen with its flicker and sweeps.
class TVScreenShader final : public ShaderSimple
{
public:
    explicit TVScreenShader(const ShaderKindRow& kRow) : ShaderSimple(kRow) { RunInitializeHooks(); }

    void InitializeProperties() override;
    void InitializePassProperties() override;

    // Animation state, advanced by the kind's frame step.
    float time = 0.0f;
    float countdown1 = 0.0f;
    float countdown2 = 0.0f;
    float countdown3 = 0.0f;
    float whiteLevel = 0.0f;
    float sweep1 = 0.0f;
    float sweep2 = 0.0f;
    bool phase1 = false;
    bool phase2 = false;
};
