#pragma once

#include "kynrender/RenderEffect.h"

#include <array>
#include <cstdint>

// Stretches an object along its axes: attr_nonUniformScale of every geometry below the node grows to the
// target scale, holds it and falls back along a fade-in, sustain and fade-out timeline, then returns to
// (1, 1, 1) and the effect ends.
class NonUniformScaleEffect final : public RenderEffect
{
public:
    static constexpr const char* kAttribute = "attr_nonUniformScale";

    NonUniformScaleEffect(NiNode* pkNode, uint32_t uiTimelineType, float fFadeInTime, float fSustainTime,
                          float fFadeOutTime, float fScaleX, float fScaleY, float fScaleZ);
    // Leaves the geometry at (1, 1, 1).
    ~NonUniformScaleEffect() override;

    void PreProcess() override;
    int32_t GetType() const override { return RENDER_EFFECT_NON_UNIFORM_SCALE; }

    // The share of the target scale at elapsed time t: 0 linear, 1 square root, 2 cube root, others 1.
    float Envelope(float t) const;
    static void ApplyNonUniformScale(NiNode* pkNode, const std::array<float, 3>& kValues);

    uint32_t timelineType;
    float fadeInTime;
    float sustainTime;
    float fadeOutTime;
    std::array<float, 3> currentScale{};
    std::array<float, 3> targetScale;
};
