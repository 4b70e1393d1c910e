#pragma once

#include "kynrender/ShaderSimple.h"

// A kind drawn with its techniques alone, without properties of its own.
class TechniqueOnlyShader final : public ShaderSimple
{
public:
    explicit TechniqueOnlyShader(const ShaderKindRow& kRow) : ShaderSimple(kRow) { RunInitializeHooks(); }
};
