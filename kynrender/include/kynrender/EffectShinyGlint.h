#pragma once

#include "kynrender/RenderEffect.h"

#include "platform/engine/NiColorA.h"

// Sweeps a band of light up an object from its lowest to its highest point, drawn with the glint kind, and
// pauses between sweeps. The pause grows as the local player walks away beyond the near distance, and beyond
// the far distance no sweep starts.
class EffectShinyGlint final : public RenderEffect
{
public:
    static constexpr int32_t kShaderID = 72;

    EffectShinyGlint(NiNode* pkNode, float fEffectTime, float fDelay, const NiColorA& kColor,
                     float fSizePower, float fNearDistance, float fFarDistance);

    void PreProcess() override;
    // Leaves the band at the bottom.
    void Shutdown() override;
    int32_t GetType() const override { return RENDER_EFFECT_SHINY_GLINT; }
    int32_t GetShaderID() const override { return kShaderID; }

    // Units per second; not finite when the effect time gives no climb (each sweep is then over at once).
    float speed;
    float delay;
    float currentDelay = 0.0f;
    NiColorA color;
    float sizePower;
    float nearDistance;
    float farDistance;
    float minY = 0.0f;
    float maxY = 0.0f;

private:
    void Write(float fHeight) const;
};
