#pragma once

#include "kynrender/EffectFade.h"

// Holds an object at one alpha until the effect is removed: a fade at once to that alpha that never ends.
// Its removal gives the object back its full alpha; whether it is hidden is left as the fade left it.
class EffectAlpha final : public EffectFade
{
public:
    EffectAlpha(NiNode* pkNode, float fAlpha);
    ~EffectAlpha() override;

    void PreProcess() override;
    int32_t GetType() const override { return RENDER_EFFECT_ALPHA; }

    bool holding = false;
};
