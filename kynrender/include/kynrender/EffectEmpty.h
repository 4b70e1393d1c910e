#pragma once

#include "kynrender/RenderEffect.h"

// Asks for a shader switch without naming a kind: adding it puts the object back into its own kind.
class EffectEmpty final : public RenderEffect
{
public:
    explicit EffectEmpty(NiNode* pkNode) : RenderEffect(pkNode) { switchesShader = true; }
    int32_t GetType() const override { return RENDER_EFFECT_EMPTY; }
};
