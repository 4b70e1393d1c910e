/*
 * Runs the initialize hooks from its own constructor, because virtual calls made in ShaderSimple's
 * would miss these overrides.
 */
#pragma once

#include "kynrender/ShaderSimple.h"

// A kind whose geometry is alpha-tested.
class AlphaTestShader final : public ShaderSimple
{
public:
    explicit AlphaTestShader(const ShaderKindRow& kRow) : ShaderSimple(kRow) { RunInitializeHooks(); }

    void InitializeProperties() override;
    void InitializePassProperties() override;
};
