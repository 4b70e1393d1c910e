#pragma once

#include "kynrender/ShaderSimple.h"
#include "platform/engine/NiColor.h"
#include "platform/engine/NiPoint3.h"

// Bricks lit by three lights in the front-end scenes.
class BRIKThreeLightsShader final : public ShaderSimple
{
public:
    explicit BRIKThreeLightsShader(const ShaderKindRow& kRow) : ShaderSimple(kRow) { RunInitializeHooks(); }

    void InitializeTextures() override;
    void InitializePassProperties() override;

    // Animation state, advanced by the kind's frame step.
    NiPoint3 lightDirection1;
    NiPoint3 lightDirection2;
    NiColor lightColor1;
    NiColor lightColor2;
};
