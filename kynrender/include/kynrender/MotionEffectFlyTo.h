#pragma once

#include "kynrender/MotionEffect.h"

// A straight flight of the node from its object to a destination over the duration, scaling from the start
// to the end scale on the way.
class MotionEffectFlyTo final : public MotionEffect
{
public:
    MotionEffectFlyTo(NiNode* pkNode, KYNOBJID objectID, int32_t iMotionID, float fDuration,
                      const NiPoint3& kOrigin, const NiPoint3& kDestination, float fStartScale,
                      float fEndScale);

    void Update(float fFrameTime, NiPoint3& kOffset, NiQuaternion& kRotation) override;

    bool started = false;
    float progress = 0.0f;
    float startScale;
    float endScale;
    NiPoint3 travel;
};
