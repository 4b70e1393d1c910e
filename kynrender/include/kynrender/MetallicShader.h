#pragma once

#include "kynrender/ShaderSimple.h"

// Metallic surfaces with a normal map.
class MetallicShader final : public ShaderSimple
{
public:
    explicit MetallicShader(const ShaderKindRow& kRow) : ShaderSimple(kRow) { RunInitializeHooks(); }

    void InitializeProperties() override;
};
