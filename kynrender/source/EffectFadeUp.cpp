#include "kynrender/EffectFadeUp.h"

#include "kynrender/EffectAttributes.h"

#include <algorithm>
#include <cmath>

namespace
{
// The part of each unit in which the height climbs; the tolerance keeps a time that lands on the tenth in
// decimal from missing it in float.
constexpr float kClimbFraction = 0.1f;
constexpr float kClimbTolerance = 1e-4f;
} // namespace

EffectFadeUp::EffectFadeUp(NiNode* pkNode, float fEffectTime) : RenderEffect(pkNode), rate(fEffectTime)
{
    switchesShader = true;
    EffectAttributes::HeightRange(node, minY, maxY);
    // A time that is not positive reveals the object whole at once.
    rate = fEffectTime > 0.0f ? (maxY - minY) / fEffectTime : INFINITY;
}

float EffectFadeUp::CurrentHeight() const
{
    const float h = rate * elapsed + minY;
    if (!std::isfinite(h))
    {
        return maxY;
    }
    const float fWhole = std::trunc(h);
    const float f = h - fWhole;
    return f >= kClimbFraction - kClimbTolerance ? fWhole + 1.0f : fWhole + 10.0f * f;
}

void EffectFadeUp::PreProcess()
{
    if (!active)
    {
        return;
    }
    const float fHeight = CurrentHeight();
    EffectAttributes::Set(node, {EffectAttributes::Value::Float(EffectAttributes::kFadeUpHeight, fHeight)});
    if (fHeight >= maxY)
    {
        active = false;
    }
}

void EffectFadeUp::Shutdown()
{
    EffectAttributes::Set(node, {EffectAttributes::Value::Float(EffectAttributes::kFadeUpHeight, 0.0f)});
}
