#pragma once

#include "kynrender/ShaderSimple.h"

// A kind whose geometry is blended, back faces culled.
class AlphaBlendShader final : public ShaderSimple
{
public:
    explicit AlphaBlendShader(const ShaderKindRow& kRow) : ShaderSimple(kRow) { RunInitializeHooks(); }

    void InitializeProperties() override;
    void InitializePassProperties() override;
};
