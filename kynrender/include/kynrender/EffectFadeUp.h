#pragma once

#include "kynrender/RenderEffect.h"

// Reveals an object from its lowest to its highest point over a time, drawn with the fade-up kind: the reveal
// height climbs one unit in the first tenth of each unit's time and then holds, and the effect ends once the
// height reaches the top.
class EffectFadeUp final : public RenderEffect
{
public:
    static constexpr int32_t kShaderID = 50;

    EffectFadeUp(NiNode* pkNode, float fEffectTime);

    void PreProcess() override;
    // Leaves the object hidden up to height 0 for the kind's next user.
    void Shutdown() override;
    int32_t GetType() const override { return RENDER_EFFECT_FADE_UP; }
    int32_t GetShaderID() const override { return kShaderID; }

    // The reveal height at the current time.
    float CurrentHeight() const;

    // Units per second; not finite when the effect time is too short to climb over (the reveal is then
    // whole at once).
    float rate;
    float minY = 0.0f;
    float maxY = 0.0f;
};
