/*
 * Moves a shade value stored on the node's geometries toward a target, one step per PreProcess
 * call, and switches itself off once the target is reached. The steps are per call and not scaled
 * by time. The flags reached and changed are cleared at the start of a pass and gathered over the
 * geometries, then decide what happens after the walk.
 */
#include "kynrender/EffectShadowTerrain.h"

#include "kynrender/EffectAttributes.h"

#include "platform/engine/NiBooleanExtraData.h"
#include "platform/engine/NiFloatExtraData.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kSameShade = 0.0001f;
// Just under 1, so that a target of 1 counts as full light despite rounding.
constexpr float kFullLight = 0.9999f;

// A value the message did not give as a number steps nothing and aims nowhere new.
float Finite(float f, float fFallback)
{
    return std::isfinite(f) ? f : fFallback;
}
} // namespace

EffectShadowTerrain::EffectShadowTerrain(NiNode* pkNode, float fDarkenStep, float fLightenStep, float fTarget)
    : RenderEffect(pkNode), darkenStep(Finite(fDarkenStep, 0.0f)), lightenStep(Finite(fLightenStep, 0.0f)),
      target(Finite(fTarget, 1.0f))
{
}

void EffectShadowTerrain::PreProcess()
{
    if (!active || !node)
    {
        return;
    }
    reached = false;
    changed = false;
    EffectAttributes::ForEachGeometry(
        *node,
        [this](NiGeometry& kGeometry)
        {
            NiFloatExtraData* pkShade = EffectAttributes::GetFloat(
                kGeometry, EffectAttributes::kShadowTerrain, EffectAttributes::Missing::Create, 1.0f);
            if (pkShade == nullptr)
            {
                return;
            }
            const float fCurrent = Finite(pkShade->GetValue(), 1.0f);
            // The clamp keeps a step from overshooting: from 1.0 toward 0.4 with a darkenStep of
            // 0.25 the shade goes 0.75, 0.5, 0.4.
            const float v = target > fCurrent ? std::min(fCurrent + lightenStep, target)
                                              : std::max(fCurrent - darkenStep, target);
            pkShade->SetValue(v);
            if (std::fabs(v - target) < kSameShade)
            {
                reached = true;
            }
            if (std::fabs(fCurrent - v) > kSameShade)
            {
                changed = true;
            }
            if (NiBooleanExtraData* pkOn = EffectAttributes::GetBool(
                    kGeometry, EffectAttributes::kShadowTerrainOn, EffectAttributes::Missing::Create))
            {
                pkOn->SetValue(!(reached && target > kFullLight));
            }
        });
    if (changed)
    {
        node->UpdateProperties();
    }
    if (reached)
    {
        active = false;
    }
}
