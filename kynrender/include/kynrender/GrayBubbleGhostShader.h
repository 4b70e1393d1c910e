#pragma once

#include "kynrender/ShaderSimple.h"

// The ghost of the gray bubble, drawn in the custom pass.
class GrayBubbleGhostShader final : public ShaderSimple
{
public:
    explicit GrayBubbleGhostShader(const ShaderKindRow& kRow) : ShaderSimple(kRow) { RunInitializeHooks(); }

    // Every root, culled, with the materials its geometry carries.
    void RenderCustomPass(NiCamera* pkCamera, int32_t iPassBit) override;
};
