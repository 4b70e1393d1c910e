#pragma once

#include "kynrender/RenderEffect.h"

#include <cstdint>

// A timed alpha fade of an object: after the delay the fade alpha goes from the start to the end alpha over
// the duration, written into every geometry of the object that carries the fade attribute and into the
// object's render record. A fade that ends below 0.01 hides the object (the application-cull flag); one that
// shows anything shows it from the start.
class EffectFade : public RenderEffect
{
public:
    EffectFade(NiNode* pkNode, float fStartAlpha, float fEndAlpha, float fDuration, float fDelay);
    ~EffectFade() override;

    void PreProcess() override;
    int32_t GetType() const override { return RENDER_EFFECT_FADE; }

    // Sets the fade attribute on every geometry of the object that already carries it, then refreshes the
    // object's render properties.
    void SetFadeAlpha(float fAlpha) const;

    float startAlpha;
    float endAlpha;
    float duration;
    float delay;
};
