#pragma once

#include "kynrender/ShaderSimple.h"

// A kind whose geometry is added onto what lies behind it, without depth writes.
class AdditiveShader final : public ShaderSimple
{
public:
    explicit AdditiveShader(const ShaderKindRow& kRow) : ShaderSimple(kRow) { RunInitializeHooks(); }

    void InitializeProperties() override;
};
