#pragma once

#include "kynrender/ShaderSimple.h"

// A kind drawn with its techniques and the standard pass properties.
class TechniqueShader final : public ShaderSimple
{
public:
    explicit TechniqueShader(const ShaderKindRow& kRow) : ShaderSimple(kRow) { RunInitializeHooks(); }

    void InitializePassProperties() override;
};
