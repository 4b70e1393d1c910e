/*
 * Runs the initialize hooks from its own constructor, where virtual calls already reach its
 * overrides.
 */
#pragma once

#include "kynrender/ShaderSimple.h"

// The disco ball.
class DiscoBallShader final : public ShaderSimple
{
public:
    explicit DiscoBallShader(const ShaderKindRow& kRow) : ShaderSimple(kRow) { RunInitializeHooks(); }

    void InitializeTextures() override;
    void InitializeProperties() override;
};
