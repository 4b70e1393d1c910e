#pragma once

#include "kynrender/RenderEffect.h"

// Darkens or lightens an object towards a target shade in fixed steps, one a frame, as it moves into or out
// of the terrain's shadow; it ends in the frame a geometry reaches the target. Back at full light the
// shader's shadow switch goes off.
class EffectShadowTerrain final : public RenderEffect
{
public:
    EffectShadowTerrain(NiNode* pkNode, float fDarkenStep, float fLightenStep, float fTarget);

    void PreProcess() override;
    int32_t GetType() const override { return RENDER_EFFECT_SHADOW_TERRAIN; }

    float darkenStep;
    float lightenStep;
    float target;
    bool reached = false;
    bool changed = false;
};
