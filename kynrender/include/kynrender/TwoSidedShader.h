#pragma once

#include "kynrender/ShaderSimple.h"

// A kind whose geometry is drawn from both sides.
class TwoSidedShader final : public ShaderSimple
{
public:
    explicit TwoSidedShader(const ShaderKindRow& kRow) : ShaderSimple(kRow) { RunInitializeHooks(); }

    void InitializeProperties() override;
    void InitializePassProperties() override;
};
