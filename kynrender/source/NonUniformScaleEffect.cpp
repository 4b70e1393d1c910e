/*
 * Scales geometry by a separate factor on each axis by writing three floats into an extra data
 * entry that each geometry below the node carries. Every frame PreProcess turns the elapsed time
 * into a factor through Envelope, multiplies the target scale by it and hands the result to
 * ApplyNonUniformScale, which walks the tree. When the timeline runs out, or the effect is
 * destroyed, a neutral scale of 1 is written.
 */
#include "kynrender/NonUniformScaleEffect.h"

#include "platform/engine/NiFloatsExtraData.h"
#include "platform/engine/NiGeometry.h"

#include <algorithm>
#include <cmath>

namespace
{
const std::array<float, 3> kNeutralScale = {1.0f, 1.0f, 1.0f};

// Visits child nodes recursively and writes to the geometry found there. The entry is created on
// the first visit and overwritten on later ones, so repeated frames do not pile up entries.
void ScaleWalk(NiNode& kNode, const std::array<float, 3>& kValues)
{
    static const std::string s_kName(NonUniformScaleEffect::kAttribute);
    for (unsigned int ui = 0; ui < kNode.GetArrayCount(); ++ui)
    {
        NiAVObject* pkChild = kNode.GetAt(ui);
        if (auto* pkGeometry = NiDynamicCast<NiGeometry>(pkChild))
        {
            auto* pkEntry = NiDynamicCast<NiFloatsExtraData>(pkGeometry->GetExtraData(s_kName));
            if (pkEntry == nullptr)
            {
                // A name taken by another kind of entry is left alone rather than written as floats.
                if (pkGeometry->GetExtraData(s_kName) != nullptr)
                {
                    continue;
                }
                pkEntry = new NiFloatsExtraData(3, kValues.data(), s_kName);
                pkGeometry->AddExtraData(pkEntry);
            }
            pkEntry->SetArray(3, kValues.data());
        }
        else if (auto* pkChildNode = NiDynamicCast<NiNode>(pkChild))
        {
            ScaleWalk(*pkChildNode, kValues);
        }
    }
}
} // namespace

NonUniformScaleEffect::NonUniformScaleEffect(NiNode* pkNode, uint32_t uiTimelineType, float fFadeInTime,
                                             float fSustainTime, float fFadeOutTime, float fScaleX,
                                             float fScaleY, float fScaleZ)
    : RenderEffect(pkNode), timelineType(uiTimelineType), fadeInTime(fFadeInTime), sustainTime(fSustainTime),
      fadeOutTime(fFadeOutTime), targetScale{fScaleX, fScaleY, fScaleZ}
{
}

// An effect removed in mid-course would otherwise leave its last scale in the geometry's entries,
// which stay on after it.
NonUniformScaleEffect::~NonUniformScaleEffect()
{
    ApplyNonUniformScale(node, kNeutralScale);
}

// Rises during fade-in, holds 1 and falls during fade-out. With times of 2, 3 and 4, the linear
// type gives 0.5 at t = 1, 1 at t = 3 and 0.5 at t = 7. Types 1 and 2 bend the same value by a
// square or cube root, so 0.5 becomes about 0.71 or 0.79.
float NonUniformScaleEffect::Envelope(float t) const
{
    const float a = fadeInTime;
    const float s = sustainTime;
    if (t > a && t < a + s)
    {
        return 1.0f;
    }
    // An empty fade-in is over at once: t / 0 would give no number at t = 0.
    float x = a > 0.0f ? t / a : 1.0f;
    if (t >= a + s)
    {
        // PreProcess ends the effect before calling here once the whole time is over, so a
        // fade-out of 0 does not reach this division.
        x = 1.0f - std::min((t - a - s) / fadeOutTime, 1.0f);
    }
    switch (timelineType)
    {
    case 0:
        return x;
    case 1:
        return std::sqrt(x);
    case 2:
        return std::pow(x, 0.33333334f);
    default:
        return 1.0f;
    }
}

void NonUniformScaleEffect::PreProcess()
{
    if (!IsActive())
    {
        return;
    }
    const float t = elapsed;
    // The neutral scale is written before the effect goes inactive, because later calls return at
    // the top.
    if (t >= fadeInTime + sustainTime + fadeOutTime)
    {
        currentScale = kNeutralScale;
        ApplyNonUniformScale(node, currentScale);
        active = false;
        return;
    }
    const float fEnvelope = Envelope(t);
    for (size_t i = 0; i < currentScale.size(); ++i)
    {
        // A target of 3 at an envelope of 0.5 gives 1.5.
        currentScale[i] = targetScale[i] * fEnvelope;
    }
    ApplyNonUniformScale(node, currentScale);
}

void NonUniformScaleEffect::ApplyNonUniformScale(NiNode* pkNode, const std::array<float, 3>& kValues)
{
    if (pkNode == nullptr)
    {
        return;
    }
    ScaleWalk(*pkNode, kValues);
    pkNode->UpdateProperties();
}
