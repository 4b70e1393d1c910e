/*
 * Holds a node at one alpha: the underlying fade has equal ends and no length, finishes once, and
 * the effect then stays active without writing again.
 */
#include "kynrender/EffectAlpha.h"

EffectAlpha::EffectAlpha(NiNode* pkNode, float fAlpha) : EffectFade(pkNode, fAlpha, fAlpha, 0.0f, 0.0f) {}

EffectAlpha::~EffectAlpha()
{
    // The fade's destructor writes the end alpha.
    endAlpha = 1.0f;
}

void EffectAlpha::PreProcess()
{
    if (holding)
    {
        return;
    }
    EffectFade::PreProcess();
    if (!active)
    {
        holding = true;
        active = true;
    }
}
