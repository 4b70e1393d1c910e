#pragma once

#include "kynrender/RenderEffect.h"

#include "platform/engine/NiColorA.h"

// Draws the object with the fog-colour kind 29 for as long as the effect lives, carrying the fog colour of
// the frame it was made in.
class EffectFixedShader final : public RenderEffect
{
public:
    static constexpr int32_t kShaderID = 29;
    explicit EffectFixedShader(NiNode* pkNode, const NiColorA& kFogColor = NiColorA(1.0f, 1.0f, 1.0f, 1.0f))
        : RenderEffect(pkNode), fogColor(kFogColor)
    {
        switchesShader = true;
    }
    int32_t GetType() const override { return RENDER_EFFECT_FIXED_SHADER; }
    int32_t GetShaderID() const override { return kShaderID; }

    NiColorA fogColor;
};
