#pragma once

#include "kynrender/RenderEffect.h"

#include "platform/engine/NiColorA.h"

// Makes an object glow in a colour, drawn with the glow kind: it first blinks twice when asked to, then
// pulses (a rest, a rise to the peak and a fall back) until it is removed. With a range it glows only while
// the local player is that near; walking out of range and back starts the blinks again.
class EffectColorGlow final : public RenderEffect
{
public:
    static constexpr int32_t kShaderID = 27;

    EffectColorGlow(NiNode* pkNode, float fEffectTime, float fDelay, const NiColorA& kColor,
                    float fMinLightness, float fMaxLightness, float fRange, float fBlinkDuration);
    ~EffectColorGlow() override;

    void PreProcess() override;
    // Leaves the object without glow.
    void Shutdown() override;
    int32_t GetType() const override { return RENDER_EFFECT_COLOR_GLOW; }
    int32_t GetShaderID() const override { return kShaderID; }

    // Writes the colour and lightness on every geometry of the object.
    void SetGlow(float fLightness) const;

    float minLightness;
    float maxLightness;
    float period;
    float delay;
    NiColorA color;
    float range;
    float blinkDuration;
    int32_t blinksLeft;

private:
    float PulseLightness();
    float BlinkLightness();
};
