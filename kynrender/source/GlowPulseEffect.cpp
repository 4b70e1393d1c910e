#include "kynrender/GlowPulseEffect.h"

#include "platform/engine/NiColorExtraData.h"
#include "platform/engine/NiFloatExtraData.h"
#include "platform/engine/NiGeometry.h"

#include <cmath>
#include <limits>
#include <string>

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

void GlowWalk(NiNode& kNode, const NiColorA& kColor, float fLightness)
{
    static const std::string s_kColorName(GlowPulseEffect::kColorAttribute);
    static const std::string s_kLightnessName(GlowPulseEffect::kLightnessAttribute);
    for (unsigned int ui = 0; ui < kNode.GetArrayCount(); ++ui)
    {
        NiAVObject* pkChild = kNode.GetAt(ui);
        if (auto* pkGeometry = NiDynamicCast<NiGeometry>(pkChild))
        {
            NiExtraData* pkColorEntry = pkGeometry->GetExtraData(s_kColorName);
            if (pkColorEntry == nullptr)
            {
                pkGeometry->AddExtraData(new NiColorExtraData(kColor, s_kColorName));
            }
            else if (auto* pkColor = NiDynamicCast<NiColorExtraData>(pkColorEntry))
            {
                pkColor->SetValue(kColor);
            }
            NiExtraData* pkLightnessEntry = pkGeometry->GetExtraData(s_kLightnessName);
            if (pkLightnessEntry == nullptr)
            {
                pkGeometry->AddExtraData(new NiFloatExtraData(fLightness, s_kLightnessName));
            }
            else if (auto* pkLightness = NiDynamicCast<NiFloatExtraData>(pkLightnessEntry))
            {
                pkLightness->SetValue(fLightness);
            }
        }
        else if (auto* pkChildNode = NiDynamicCast<NiNode>(pkChild))
        {
            GlowWalk(*pkChildNode, kColor, fLightness);
        }
    }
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

float GlowPulseEffect::CurrentLightness() const
{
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
            const float f = static_cast<float>(pulseCount) / static_cast<float>(rampPulses);
            onTime = firstOnTime + (lastOnTime - firstOnTime) * f;
            offTime = firstOffTime + (lastOffTime - firstOffTime) * f;
        }
        phaseTime = 0.0f;
    }
    ApplyGlow(node, CurrentLightness());
    if (node)
    {
        node->UpdateProperties();
    }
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
    if (pkNode != nullptr)
    {
        GlowWalk(*pkNode, glowColor, fLightness);
    }
}
