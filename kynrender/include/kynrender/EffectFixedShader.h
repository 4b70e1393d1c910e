#pragma once

#include "kynrender/RenderEffect.h"

// Draws the object with the fog-colour kind 29 for as long as the effect lives.
class EffectFixedShader final : public RenderEffect
{
public:
    static constexpr int32_t kShaderID = 29;
    explicit EffectFixedShader(NiNode* pkNode) : RenderEffect(pkNode) { switchesShader = true; }
    int32_t GetType() const override { return RENDER_EFFECT_FIXED_SHADER; }
    int32_t GetShaderID() const override { return kShaderID; }
};
