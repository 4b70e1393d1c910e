/*
 * Slides the node by the vector from origin to destination while blending its scale. Just the
 * difference of the two points is kept, so the path starts at the object's current position and
 * follows the object if it moves.
 */
#include "kynrender/MotionEffectFlyTo.h"

MotionEffectFlyTo::MotionEffectFlyTo(NiNode* pkNode, KYNOBJID objectID, int32_t iMotionID, float fDuration,
                                     const NiPoint3& kOrigin, const NiPoint3& kDestination, float fStartScale,
                                     float fEndScale)
    : MotionEffect(pkNode, objectID, iMotionID, fDuration), startScale(fStartScale), endScale(fEndScale),
      travel(kDestination - kOrigin)
{
}

void MotionEffectFlyTo::Update(float fFrameTime, NiPoint3& kOffset, NiQuaternion&)
{
    started = true;
    const float t = Advance(progress, fFrameTime, duration);
    kOffset = travel * t;
    SetNodeScale(startScale + (endScale - startScale) * t);
}
