/*
 * Makes a node glow in one colour, first with a few blinks if a blink length is given, then in a
 * repeating pulse between two lightness values. PreProcess picks the lightness for the frame and
 * SetGlow writes it with the colour. Both phases share elapsed and set it back to 0 themselves.
 * Shutdown and the destructor leave the lightness at 0.
 */
#include "kynrender/EffectColorGlow.h"

#include "EffectQueries.h"

#include "kynrender/EffectAttributes.h"

#include <algorithm>
#include <cmath>

namespace
{
// At or below these a range or blink length is none.
constexpr float kNoRange = 0.0001f;
constexpr float kNoBlink = 0.0001f;
constexpr int32_t kBlinks = 2;
} // namespace

EffectColorGlow::EffectColorGlow(NiNode* pkNode, float fEffectTime, float fDelay, const NiColorA& kColor,
                                 float fMinLightness, float fMaxLightness, float fRange, float fBlinkDuration)
    : RenderEffect(pkNode), minLightness(fMinLightness), maxLightness(fMaxLightness),
      period(2.0f * fEffectTime), delay(fDelay), color(kColor), range(fRange), blinkDuration(fBlinkDuration),
      blinksLeft(fBlinkDuration > kNoBlink ? kBlinks : 0)
{
    switchesShader = true;
}

EffectColorGlow::~EffectColorGlow()
{
    SetGlow(0.0f);
}

void EffectColorGlow::Shutdown()
{
    SetGlow(0.0f);
}

void EffectColorGlow::SetGlow(float fLightness) const
{
    EffectAttributes::Set(node,
                          {EffectAttributes::Value::Color(EffectAttributes::kGlowColor, color),
                           EffectAttributes::Value::Float(EffectAttributes::kGlowLightness, fLightness)});
}

float EffectColorGlow::PulseLightness()
{
    float fLightness = minLightness;
    const float t = elapsed - delay;
    const float fRise = period * 0.5f;
    // A pulse of no length rests at its lowest.
    if (t > 0.0f && fRise > 0.0f)
    {
        // The line runs on past the maximum and is mirrored there, which makes the falling half.
        // From 0 to 1 with a rise of 2, a time of 1 gives 0.5, and a time of 3 gives 1.5, folded
        // back to 0.5.
        fLightness = minLightness + t * (maxLightness - minLightness) / fRise;
        if (fLightness > maxLightness)
        {
            fLightness = maxLightness - (fLightness - maxLightness);
        }
    }
    // Starting again from 0 makes the delay pass before every pulse, not just the first.
    if (elapsed >= period + delay)
    {
        elapsed = 0.0f;
    }
    return fLightness;
}

float EffectColorGlow::BlinkLightness()
{
    if (elapsed >= blinkDuration)
    {
        --blinksLeft;
        elapsed = 0.0f;
    }
    if (blinksLeft <= 0)
    {
        return minLightness;
    }
    // A blink rises for one sixth, holds for three and falls for two: with a length of 6 it climbs
    // until 1, stays at the maximum until 4 and is down again at 6.
    const float s = blinkDuration / 6.0f;
    if (elapsed < s)
    {
        return std::min(minLightness + elapsed * (maxLightness - minLightness) / s, maxLightness);
    }
    if (elapsed < 4.0f * s)
    {
        return maxLightness;
    }
    return std::max(maxLightness + (elapsed - 4.0f * s) * (minLightness - maxLightness) / (2.0f * s),
                    minLightness);
}

void EffectColorGlow::PreProcess()
{
    if (!active)
    {
        return;
    }
    float fDistance = 0.0f;
    // Out of range the glow goes dark and the blinks are armed again, so coming back starts the
    // sequence anew. If no distance can be had, the effect runs as if in range.
    if (range > kNoRange && node && EffectQueries::LocalPlayerDistance(*node, fDistance) && fDistance > range)
    {
        SetGlow(0.0f);
        elapsed = 0.0f;
        if (blinkDuration > kNoBlink)
        {
            blinksLeft = kBlinks;
        }
        return;
    }
    float fLightness = blinksLeft > 0 ? BlinkLightness() : PulseLightness();
    // EffectAttributes::Set skips values that are not finite, which would leave the last glow
    // standing, so a finite one is put in place here.
    if (!std::isfinite(fLightness))
    {
        fLightness = std::isfinite(minLightness) ? minLightness : 0.0f;
    }
    SetGlow(fLightness);
}
