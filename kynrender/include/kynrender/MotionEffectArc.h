#pragma once

#include "kynrender/MotionEffect.h"

// A flight of the node along a parabola from an origin to a destination in world space, its apex the arc
// height above the straight line, scaling from the start to the end scale on the way.
class MotionEffectArc final : public MotionEffect
{
public:
    MotionEffectArc(NiNode* pkNode, KYNOBJID objectID, int32_t iMotionID, float fDuration,
                    const NiPoint3& kOrigin, const NiPoint3& kDestination, float fStartScale, float fEndScale,
                    float fArcHeight);

    void Update(float fFrameTime, NiPoint3& kOffset, NiQuaternion& kRotation) override;

    bool started = false;
    float progress = 0.0f;
    float startScale;
    float endScale;
    float arcHeight;
    NiPoint3 origin;
    NiPoint3 destination;
};
