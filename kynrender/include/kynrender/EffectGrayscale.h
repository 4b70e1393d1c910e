#pragma once

#include "kynrender/RenderEffect.h"

// Blends an object between full colour (0) and gray (1) over a duration, drawn with the grayscale kind. A
// blend back to colour ends when it gets there; a blend towards gray holds until the effect is removed.
class EffectGrayscale final : public RenderEffect
{
public:
    static constexpr int32_t kShaderID = 28;

    EffectGrayscale(NiNode* pkNode, float fDuration, float fStartLerp, float fEndLerp, float fLightness);

    void PreProcess() override;
    int32_t GetType() const override { return RENDER_EFFECT_GRAYSCALE; }
    int32_t GetShaderID() const override { return kShaderID; }

    // The blend at the current time, clamped to 0 to 1; the end value without a positive duration.
    float CurrentLerp() const;

    float startLerp;
    float endLerp;
    float duration;
    float lightness;
};
