#pragma once

#include "kynrender/ShaderSimple.h"

// The imagination clouds: drawn in the custom pass over everything before them, the depth buffer cleared
// first.
class ImaginationCloudShader final : public ShaderSimple
{
public:
    explicit ImaginationCloudShader(const ShaderKindRow& kRow) : ShaderSimple(kRow) { RunInitializeHooks(); }

    void InitializePassProperties() override;
    void RenderCustomPass(NiCamera* pkCamera, int32_t iPassBit) override;
    // Clears the depth, then culls and draws every root, recording each in the visible roots.
    void RenderLatePass(NiCamera* pkCamera, int32_t iPassBit);
};
