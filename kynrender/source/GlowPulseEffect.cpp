/*
 * Pulses the glow of a node by writing a colour and a lightness to it on each active frame. A
 * pulse is a lit span followed by a dark one, and both lengths step from their first to their last
 * values over the ramp. PreProcess writes the glow and then advances the phase, while Shutdown,
 * which the destructor also runs, writes lightness 0.
 */
#include "kynrender/GlowPulseEffect.h"

#include "kynrender/EffectAttributes.h"

#include <cmath>
#include <limits>

namespace
{
uint32_t PulseCount(float fPulses)
{
    // Below 0 or not a number there is no ramp; beyond the counter's range the ramp never ends either way.
    if (!(fPulses > 0.0f))
    {
        return 0;
    }
    if (fPulses >= 4294967296.0f)
    {
        return std::numeric_limits<uint32_t>::max();
    }
    return static_cast<uint32_t>(fPulses);
}
} // namespace

GlowPulseEffect::GlowPulseEffect(NiNode* pkNode, float fFirstOnTime, float fFirstOffTime, float fLastOnTime,
                                 float fLastOffTime, float fPulses, float fPeakLightness,
                                 const NiColorA& kColor)
    : RenderEffect(pkNode), firstOnTime(fFirstOnTime), firstOffTime(fFirstOffTime), lastOnTime(fLastOnTime),
      lastOffTime(fLastOffTime), rampPulses(PulseCount(fPulses)), peakLightness(fPeakLightness),
      glowColor(kColor), onTime(fFirstOnTime), offTime(fFirstOffTime)
{
    switchesShader = true;
}

GlowPulseEffect::~GlowPulseEffect()
{
    GlowPulseEffect::Shutdown();
}

// The curve is symmetric within onTime: an eighth of the way in gives sqrt(0.25), half the peak,
// and the midpoint gives the full peak.
float GlowPulseEffect::CurrentLightness() const
{
    // As phaseTime starts at 0, passing this test also means that onTime is not zero for the
    // division below.
    if (!(onTime > phaseTime))
    {
        return 0.0f;
    }
    float c = phaseTime / onTime;
    if (c > 0.5f)
    {
        c = 1.0f - c;
    }
    return std::sqrt(2.0f * c) * peakLightness;
}

void GlowPulseEffect::PreProcess()
{
    if (!IsActive())
    {
        return;
    }
    if (phaseTime >= onTime + offTime)
    {
        if (pulseCount < rampPulses)
        {
            ++pulseCount;
            // With 4 pulses, a first span of 1.0 and a last of 0.2, the lit span becomes 0.8, 0.6,
            // 0.4, 0.2 and then stays there.
            const float f = static_cast<float>(pulseCount) / static_cast<float>(rampPulses);
            onTime = firstOnTime + (lastOnTime - firstOnTime) * f;
            offTime = firstOffTime + (lastOffTime - firstOffTime) * f;
        }
        phaseTime = 0.0f;
    }
    ApplyGlow(node, CurrentLightness());
    // A lastElapsed of 0 marks the first frame, which therefore adds no time to the phase.
    if (lastElapsed == 0.0f)
    {
        lastElapsed = elapsed;
    }
    phaseTime += elapsed - lastElapsed;
    lastElapsed = elapsed;
}

void GlowPulseEffect::Shutdown()
{
    ApplyGlow(node, 0.0f);
}

void GlowPulseEffect::ApplyGlow(NiNode* pkNode, float fLightness) const
{
    EffectAttributes::Set(pkNode,
                          {EffectAttributes::Value::Color(EffectAttributes::kGlowColor, glowColor),
                           EffectAttributes::Value::Float(EffectAttributes::kGlowLightness, fLightness)});
}
