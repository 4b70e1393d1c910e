#pragma once

#include "kynrender/ShaderSimple.h"

// The animated river surface with its normal and reflection maps.
class RiverShader final : public ShaderSimple
{
public:
    explicit RiverShader(const ShaderKindRow& kRow) : ShaderSimple(kRow) { RunInitializeHooks(); }

    void InitializeTextures() override;
    void InitializeAttributes() override;
    void InitializeProperties() override;
    void UpdateFrame(float fFrameTime) override;

    // Animation state, advanced by the kind's frame step.
    float waterTime = 0.0f;
    float texMove[2] = {0.0f, 0.0f};
};
