#include "kynrender/EffectShinyGlint.h"

#include "EffectQueries.h"

#include "kynrender/EffectAttributes.h"
#include "kynrender/EffectRandom.h"

#include <algorithm>
#include <cmath>

namespace
{
// How far below the object the band waits, out of sight.
constexpr float kBelow = 10.0f;
constexpr float kLeastFactor = 0.01f;
constexpr uint32_t kPhaseSteps = 10000u;
} // namespace

EffectShinyGlint::EffectShinyGlint(NiNode* pkNode, float fEffectTime, float fDelay, const NiColorA& kColor,
                                   float fSizePower, float fNearDistance, float fFarDistance)
    : RenderEffect(pkNode), speed(0.0f), delay(fDelay), color(kColor), sizePower(fSizePower),
      nearDistance(fNearDistance), farDistance(fFarDistance)
{
    switchesShader = true;
    EffectAttributes::HeightRange(node, minY, maxY);
    speed = fEffectTime > 0.0f ? (maxY - minY) / fEffectTime : INFINITY;
    // Objects side by side do not glint in step.
    const float fCycle = fEffectTime + delay;
    if (std::isfinite(fCycle) && fCycle > 0.0f)
    {
        elapsed =
            fCycle * static_cast<float>(EffectRandom::Next() % kPhaseSteps) / static_cast<float>(kPhaseSteps);
    }
}

void EffectShinyGlint::Write(float fHeight) const
{
    EffectAttributes::Set(
        node, {EffectAttributes::Value::Float(EffectAttributes::kShinyGlintHeight, fHeight),
               EffectAttributes::Value::Color(EffectAttributes::kShinyGlintColor, color),
               EffectAttributes::Value::Float(EffectAttributes::kShinyGlintSizePower, sizePower)});
}

void EffectShinyGlint::PreProcess()
{
    if (!active)
    {
        return;
    }
    float fHeight = minY - kBelow;
    bool bPassed = false;
    if (currentDelay < elapsed)
    {
        fHeight = (elapsed - currentDelay) * speed + minY;
        if (!std::isfinite(fHeight))
        {
            // A sweep of no time is over as it starts.
            fHeight = minY - kBelow;
            bPassed = true;
        }
    }
    bPassed = bPassed || fHeight > maxY;

    float fNextDelay = delay;
    bool bOutOfRange = false;
    float fDistance = 0.0f;
    if (node && EffectQueries::LocalPlayerDistance(*node, fDistance) && fDistance > nearDistance)
    {
        // A far set below near makes the wait shorten with distance; a far equal to near has no band between
        // them, so the glint stops beyond near.
        const float fSpan = farDistance - nearDistance;
        const float f = fSpan != 0.0f ? 1.0f - (fDistance - nearDistance) / fSpan : 0.0f;
        bOutOfRange = !(f > 0.0f);
        fNextDelay = delay / std::max(bOutOfRange ? 0.0f : f, kLeastFactor);
    }

    if (!bPassed)
    {
        if (elapsed < currentDelay && fNextDelay < currentDelay)
        {
            currentDelay = fNextDelay;
        }
    }
    else
    {
        elapsed = 0.0f;
        currentDelay = fNextDelay;
    }
    if (bOutOfRange)
    {
        // No sweep starts, and none is left standing where the last frame put it.
        elapsed = 0.0f;
        fHeight = minY - kBelow;
    }
    Write(fHeight);
}

void EffectShinyGlint::Shutdown()
{
    Write(minY);
}
