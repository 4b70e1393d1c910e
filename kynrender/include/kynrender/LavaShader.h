#pragma once

#include "kynrender/ShaderSimple.h"

// The animated lava surface.
class LavaShader final : public ShaderSimple
{
public:
    explicit LavaShader(const ShaderKindRow& kRow) : ShaderSimple(kRow) { RunInitializeHooks(); }

    void InitializeTextures() override;
    void InitializeProperties() override;
    void UpdateFrame(float fFrameTime) override;

    // Animation state, advanced by the kind's frame step.
    float lavaTime = 0.0f;
};
