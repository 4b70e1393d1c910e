#pragma once

#include "kynrender/ShaderSimple.h"

// The sky dome around the camera.
class SkydomeShader final : public ShaderSimple
{
public:
    explicit SkydomeShader(const ShaderKindRow& kRow) : ShaderSimple(kRow) { RunInitializeHooks(); }

    void InitializePassProperties() override;
    void UpdateEnv(float fNearRadius, float fFarRadius, float fThirdRadius, int32_t iEnvironmentId,
                   NiCamera* pkCamera) override;
    // Places the dome's world roots at the camera, just inside the fog distance, then draws the pass.
    void RenderPass(int32_t iPassBit, NiCamera* pkCamera) override;

    // The third radius of the last UpdateEnv (the fog distance).
    float domeRadius = 800.0f;
};
