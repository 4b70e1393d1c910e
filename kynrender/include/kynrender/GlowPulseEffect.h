#pragma once

#include "kynrender/RenderEffect.h"

#include "platform/engine/NiColorA.h"

#include <cstdint>

// Makes an object pulse with a glow: each pulse glows (the lightness rising to its peak at the middle and
// falling back) and then rests; over the first pulses the glow and rest times move from the first to the last
// values. The object draws with the glow kind while the effect lives; it pulses until it is removed.
class GlowPulseEffect final : public RenderEffect
{
public:
    static constexpr int32_t kShaderID = 27;
    static constexpr const char* kColorAttribute = "attr_glowColor";
    static constexpr const char* kLightnessAttribute = "attr_glowLightness";

    // The ramp's pulse count is fPulses truncated toward zero; a count below 0 or not a number is 0.
    GlowPulseEffect(NiNode* pkNode, float fFirstOnTime, float fFirstOffTime, float fLastOnTime,
                    float fLastOffTime, float fPulses, float fPeakLightness, const NiColorA& kColor);
    ~GlowPulseEffect() override;

    void PreProcess() override;
    // Leaves the glow dark.
    void Shutdown() override;
    int32_t GetType() const override { return RENDER_EFFECT_GLOW_PULSE; }
    int32_t GetShaderID() const override { return kShaderID; }

    // The lightness at the current point of the pulse.
    float CurrentLightness() const;
    void ApplyGlow(NiNode* pkNode, float fLightness) const;

    float firstOnTime;
    float firstOffTime;
    float lastOnTime;
    float lastOffTime;
    uint32_t rampPulses;
    float peakLightness;
    NiColorA glowColor;
    float lastElapsed = 0.0f;
    float phaseTime = 0.0f;
    uint32_t pulseCount = 0;
    float onTime;
    float offTime;
};
