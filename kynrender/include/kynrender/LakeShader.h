#pragma once

#include "kynrender/ShaderSimple.h"

// The lake surface, whose normal map leaves an object's own in place.
class LakeShader final : public ShaderSimple
{
public:
    explicit LakeShader(const ShaderKindRow& kRow) : ShaderSimple(kRow) { RunInitializeHooks(); }

    void InitializeTextures() override;
    void InitializeProperties() override;
    void UpdateFrame(float fFrameTime) override;

    // Animation state, advanced by the kind's frame step.
    float lakeTime = 0.0f;
    float texMove[2] = {0.0f, 0.0f};
};
