/*
 * Changes the item colour of a node at a fixed interval and puts the first colour back when the
 * effect is destroyed. PreProcess watches the elapsed time, NextColor picks a colour according to
 * the cycle, and WriteColor stores it on the geometries that already have the attribute.
 */
#include "kynrender/EffectBrickColorCycle.h"

#include "kynrender/EffectAttributes.h"
#include "kynrender/EffectRandom.h"

#include "kyninterface/KYNInterfaceTable.h"
#include "kynruzadezoreru/BBBGetRGBForBRIKColorIDMsg.h"

namespace
{
constexpr float kSlowInterval = 5.0f;
constexpr float kRandomInterval = 0.5f;

// Gives steps of a thousandth from 0 to 0.999; 1 is never reached.
float RandomChannel()
{
    return static_cast<float>(EffectRandom::Next() % 1000u) / 1000.0f;
}
} // namespace

EffectBrickColorCycle::EffectBrickColorCycle(NiNode* pkNode, int32_t iCycleID)
    : RenderEffect(pkNode),
      interval(iCycleID == kPaletteCycle || iCycleID == kThreeColourCycle ? kSlowInterval : kRandomInterval),
      cycleID(iCycleID)
{
    // Has to be read before UpdateBrickColor writes over it, as the destructor restores this
    // colour.
    EffectAttributes::ReadColor(node, EffectAttributes::kItemColor, savedColor);
    UpdateBrickColor();
}

EffectBrickColorCycle::~EffectBrickColorCycle()
{
    WriteColor(savedColor);
}

void EffectBrickColorCycle::PreProcess()
{
    if (active && elapsed - lastChange >= interval)
    {
        lastChange = elapsed;
        UpdateBrickColor();
    }
}

NiColorA EffectBrickColorCycle::NextColor()
{
    if (cycleID == kPaletteCycle)
    {
        // The step moves before the lookup and wraps from the last palette entry to the first.
        ++paletteStep;
        while (paletteStep > kPaletteSize - 1)
        {
            paletteStep -= kPaletteSize;
        }
        BBBGetRGBForBRIKColorIDMsg query;
        query.brickColorID = kPalette[paletteStep];
        GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_BBB, &query, KYN_MSG_SITE);
        return NiColorA(query.red, query.green, query.blue, query.alpha);
    }
    if (cycleID == kThreeColourCycle)
    {
        NiColorA kCurrent(0.0f, 0.0f, 0.0f, 0.0f);
        EffectAttributes::ReadColor(node, EffectAttributes::kItemColor, kCurrent);
        // The current colour is the only state of this cycle. Each limit lies just under the
        // channel it looks for: red 0.87 passes 0.865 and leads to green, green 0.482 passes
        // 0.4815 and leads to blue, and blue passes neither and leads back to red.
        if (kCurrent.r > 0.865f)
        {
            return NiColorA(0.0f, 0.482f, 0.156f, 1.0f);
        }
        if (kCurrent.g > 0.4815f)
        {
            return NiColorA(0.019f, 0.0f, 1.0f, 1.0f);
        }
        return NiColorA(0.87f, 0.0f, 0.05f, 1.0f);
    }
    // Separate statements fix the order of the draws; as arguments of one call their order would
    // be open.
    const float r = RandomChannel();
    const float g = RandomChannel();
    const float b = RandomChannel();
    return NiColorA(r, g, b, 1.0f);
}

void EffectBrickColorCycle::UpdateBrickColor()
{
    WriteColor(NextColor());
}

void EffectBrickColorCycle::WriteColor(const NiColorA& kColor) const
{
    EffectAttributes::Set(node, {EffectAttributes::Value::Color(EffectAttributes::kItemColor, kColor,
                                                                EffectAttributes::Missing::Skip)});
}
