#include "kynrender/EffectGrayscale.h"

#include "kynrender/EffectAttributes.h"

#include <algorithm>
#include <cmath>

namespace
{
// At or below this the blend is back at full colour.
constexpr float kColourLerp = 0.01f;
} // namespace

EffectGrayscale::EffectGrayscale(NiNode* pkNode, float fDuration, float fStartLerp, float fEndLerp,
                                 float fLightness)
    : RenderEffect(pkNode), startLerp(fStartLerp), endLerp(fEndLerp), duration(fDuration),
      lightness(fLightness)
{
    switchesShader = true;
}

float EffectGrayscale::CurrentLerp() const
{
    float fLerp = duration <= 0.0f ? endLerp : startLerp + elapsed * (endLerp - startLerp) / duration;
    if (!std::isfinite(fLerp))
    {
        // A duration too short to divide by is no duration; a blend of no number is full colour.
        fLerp = std::isfinite(endLerp) ? endLerp : 0.0f;
    }
    return std::clamp(fLerp, 0.0f, 1.0f);
}

void EffectGrayscale::PreProcess()
{
    if (!active)
    {
        return;
    }
    EffectAttributes::Set(node,
                          {EffectAttributes::Value::Float(EffectAttributes::kGrayScaleLerp, CurrentLerp()),
                           EffectAttributes::Value::Float(EffectAttributes::kGrayScaleLightness, lightness)});
    if (!(elapsed < duration) && endLerp <= kColourLerp)
    {
        active = false;
    }
}
