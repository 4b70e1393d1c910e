#pragma once

#include "kynrender/ShaderSimple.h"

// The distortion ocean with three moving layers.
class OceanDistortShader final : public ShaderSimple
{
public:
    explicit OceanDistortShader(const ShaderKindRow& kRow) : ShaderSimple(kRow) { RunInitializeHooks(); }

    void InitializePassProperties() override;
    void UpdateFrame(float fFrameTime) override;

    // Animation state, advanced by the kind's frame step.
    float layerOffsets[3][2] = {{0.0f, 0.0f}, {0.0f, 0.8f}, {0.35f, 0.0f}};
    float layerDirections[3] = {1.0f, -1.0f, 1.0f};
    float layerTurnTimers[3] = {1.0f, 1.0f, 1.0f};
};
