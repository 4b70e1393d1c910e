#include "kynrender/EffectFade.h"

#include "kynrender/ShaderCommon.h"
#include "kynrender/ShaderObjectData.h"

#include "platform/engine/NiFloatExtraData.h"
#include "platform/engine/NiGeometry.h"

#include <string>

namespace
{
// Below this the object is not drawn at all.
constexpr float kHiddenAlpha = 0.01f;

void FadeWalk(NiNode& kNode, const std::string& kName, float fAlpha)
{
    for (unsigned int ui = 0; ui < kNode.GetArrayCount(); ++ui)
    {
        NiAVObject* pkChild = kNode.GetAt(ui);
        if (auto* pkGeometry = NiDynamicCast<NiGeometry>(pkChild))
        {
            if (auto* pkFade = NiDynamicCast<NiFloatExtraData>(pkGeometry->GetExtraData(kName)))
            {
                pkFade->SetValue(fAlpha);
            }
        }
        else if (auto* pkChildNode = NiDynamicCast<NiNode>(pkChild))
        {
            FadeWalk(*pkChildNode, kName, fAlpha);
        }
    }
}
} // namespace

EffectFade::EffectFade(NiNode* pkNode, float fStartAlpha, float fEndAlpha, float fDuration, float fDelay)
    : RenderEffect(pkNode), startAlpha(fStartAlpha), endAlpha(fEndAlpha), duration(fDuration), delay(fDelay)
{
    if (node)
    {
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
    if (!node)
    {
        return;
    }
    static const std::string s_kName(ShaderCommon::kFadeAttribute);
    FadeWalk(*node, s_kName, fAlpha);
    node->UpdateProperties();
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
        fAlpha = duration <= 0.0f || fTime >= duration ? endAlpha
                                                       : startAlpha + fTime * (endAlpha - startAlpha) / duration;
    }
    SetFadeAlpha(fAlpha);
    if (ShaderObjectData* pkRecord = ShaderObjectData::Get(node))
    {
        pkRecord->m_fFade = fAlpha;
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
