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
    void UpdateFrame(float fFrameTime) override;
    // The alpha property alone decides: testing 2, blending 16, else 1.
    int32_t GetRenderPass(NiGeometry& kGeometry) override;

    // Animation state, advanced by the kind's frame step.
    NiPoint3 lightVec;
    NiPoint3 lightVec2;
    NiColor lightColor;
    NiColor lightColor2;
};
