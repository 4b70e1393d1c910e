/*
 * Moves a node's alpha from a start to an end value after a delay. The constructor sets the
 * visibility and the first alpha, PreProcess writes the value for the elapsed time, and the
 * destructor leaves the end alpha.
 */
#include "kynrender/EffectFade.h"

#include "kynrender/EffectAttributes.h"
#include "kynrender/ShaderObjectData.h"

namespace
{
// Below this the object is not drawn at all.
constexpr float kHiddenAlpha = 0.01f;
} // namespace

EffectFade::EffectFade(NiNode* pkNode, float fStartAlpha, float fEndAlpha, float fDuration, float fDelay)
    : RenderEffect(pkNode), startAlpha(fStartAlpha), endAlpha(fEndAlpha), duration(fDuration), delay(fDelay)
{
    if (node)
    {
        // A node that would show nothing from the start is culled. In all other cases this also
        // makes a culled node visible again.
        const bool bNothingShown = startAlpha == 0.0f && endAlpha == 0.0f;
        const bool bAtOnceToNothing = endAlpha == 0.0f && delay == 0.0f && duration == 0.0f;
        node->SetAppCulled(bNothingShown || bAtOnceToNothing);
    }
    SetFadeAlpha(delay != 0.0f || duration != 0.0f ? startAlpha : endAlpha);
}

EffectFade::~EffectFade()
{
    SetFadeAlpha(endAlpha);
}

void EffectFade::SetFadeAlpha(float fAlpha) const
{
    EffectAttributes::Set(node, {EffectAttributes::Value::Float(EffectAttributes::kFadeAlpha, fAlpha,
                                                                EffectAttributes::Missing::Skip)});
}

void EffectFade::PreProcess()
{
    if (!active)
    {
        return;
    }
    float fAlpha = startAlpha;
    float fTime = 0.0f;
    if (elapsed >= delay)
    {
        fTime = elapsed - delay;
        // The duration is tested first, so the division never sees 0. From 1 to 0 over 2 with a
        // delay of 1, an elapsed time of 2 gives 0.5.
        fAlpha = duration <= 0.0f || fTime >= duration
                     ? endAlpha
                     : startAlpha + fTime * (endAlpha - startAlpha) / duration;
    }
    SetFadeAlpha(fAlpha);
    // EffectCheapDropShadow reads the fade from this record to fade the shadow along with its
    // node.
    if (ShaderObjectData* pkRecord = ShaderObjectData::Get(node))
    {
        if (!NiSameBits(pkRecord->m_fFade, fAlpha))
        {
            pkRecord->m_fFade = fAlpha;
        }
    }
    if (fTime >= duration)
    {
        if (fAlpha < kHiddenAlpha && node)
        {
            node->SetAppCulled(true);
        }
        active = false;
    }
}
