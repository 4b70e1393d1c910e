#pragma once

#include "kynrender/ShaderSimple.h"

// Glowing flow with a reflection map.
class GlowFlowShader final : public ShaderSimple
{
public:
    explicit GlowFlowShader(const ShaderKindRow& kRow) : ShaderSimple(kRow) { RunInitializeHooks(); }

    void InitializeTextures() override;
    void InitializePassProperties() override;
};
