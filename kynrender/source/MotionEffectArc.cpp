/*
 * Moves the node from origin to destination along a parabola in y while blending its scale from
 * start to end.
 */
#include "kynrender/MotionEffectArc.h"

#include "EffectQueries.h"

MotionEffectArc::MotionEffectArc(NiNode* pkNode, KYNOBJID objectID, int32_t iMotionID, float fDuration,
                                 const NiPoint3& kOrigin, const NiPoint3& kDestination, float fStartScale,
                                 float fEndScale, float fArcHeight)
    : MotionEffect(pkNode, objectID, iMotionID, fDuration), startScale(fStartScale), endScale(fEndScale),
      arcHeight(fArcHeight), origin(kOrigin), destination(kDestination)
{
}

void MotionEffectArc::Update(float fFrameTime, NiPoint3& kOffset, NiQuaternion&)
{
    started = true;
    const float t = Advance(progress, fFrameTime, duration);
    NiPoint3 a = (destination - origin) * t;
    // The added height is 0 at t = 0, the full arcHeight at t = 0.5 and 0 again at t = 1.
    a.y += arcHeight * (1.0f - 4.0f * (t - 0.5f) * (t - 0.5f));
    // Place adds the object's position back, so subtracting it here keeps the path fixed in the
    // world.
    kOffset = origin + a - EffectQueries::PositionOf(objectID);
    SetNodeScale(startScale + (endScale - startScale) * t);
}
