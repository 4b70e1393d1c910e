#pragma once

#include "kynrender/ShaderSimple.h"

// The directional distortion ocean with three moving layers.
class OceanDistortDirectionalShader final : public ShaderSimple
{
public:
    explicit OceanDistortDirectionalShader(const ShaderKindRow& kRow) : ShaderSimple(kRow)
    {
        RunInitializeHooks();
    }

    void InitializePassProperties() override;
    void UpdateFrame(float fFrameTime) override;

    // Animation state, advanced by the kind's frame step.
    float layerOffsets[3][2] = {};
    float layerDirections[3] = {1.0f, -1.0f, 1.0f};
    float layerTurnTimers[3] = {};
};
