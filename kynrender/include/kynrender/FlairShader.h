#pragma once

#include "kynrender/ShaderSimple.h"

// Terrain flair: alpha-tested, two-sided and swaying.
class FlairShader final : public ShaderSimple
{
public:
    explicit FlairShader(const ShaderKindRow& kRow) : ShaderSimple(kRow) { RunInitializeHooks(); }

    void InitializeProperties() override;

    // Animation state, advanced by the kind's frame step.
    float angle = 0.0f;
};
