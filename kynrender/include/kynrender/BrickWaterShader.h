#pragma once

#include "kynrender/ShaderSimple.h"

// Water built of bricks, reflecting the front end or the world.
class BrickWaterShader final : public ShaderSimple
{
public:
    explicit BrickWaterShader(const ShaderKindRow& kRow) : ShaderSimple(kRow) { RunInitializeHooks(); }

    void InitializeTextures() override;
    void InitializeProperties() override;
    void UpdateFrame(float fFrameTime) override;

    // Animation state, advanced by the kind's frame step.
    float texMove[2] = {0.0f, 0.0f};
};
