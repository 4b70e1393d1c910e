#pragma once

#include "kynrender/ShaderSimple.h"

// Icons over heads, tinted per object.
class HeadIconShader final : public ShaderSimple
{
public:
    explicit HeadIconShader(const ShaderKindRow& kRow) : ShaderSimple(kRow) { RunInitializeHooks(); }

    void InitializeAttributes() override;
    void InitializeProperties() override;
};
