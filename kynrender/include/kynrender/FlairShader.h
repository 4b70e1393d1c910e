#pragma once

#include "kynrender/ShaderSimple.h"
#include "platform/engine/NiPoint3.h"

// Terrain flair: alpha-tested, two-sided and swaying.
class FlairShader final : public ShaderSimple
{
public:
    explicit FlairShader(const ShaderKindRow& kRow) : ShaderSimple(kRow) { RunInitializeHooks(); }

    void InitializeProperties() override;
    void UpdateFrame(float fFrameTime) override;

    // Animation state, advanced by the kind's frame step.
    float motionAngle = 0.0f;
    NiPoint3 motion;
    NiPoint3 motionAmplitude;
};
