#pragma once

#include "kynrender/MotionEffect.h"

// A flight of the node towards a point on the screen, shrinking into a box of the given on-screen size, with
// one full turn about the vertical during the last spin time.
class MotionEffectFlyToScreenPosition final : public MotionEffect
{
public:
    // The whole motion lasts the flight time plus the spin time.
    MotionEffectFlyToScreenPosition(NiNode* pkNode, KYNOBJID objectID, int32_t iMotionID, float fFlightTime,
                                    const NiPoint3& kOrigin, float fScreenX, float fScreenY,
                                    float fStartScale, float fBoxExtents, float fSpinTime);

    void Update(float fFrameTime, NiPoint3& kOffset, NiQuaternion& kRotation) override;

    // Half the world width, half way along the camera's rays, of the box's top edge.
    float CalculateRadius() const;
    // Where the node ends: along the camera's ray through the screen point, just beyond the box's radius.
    NiPoint3 CalculateFinalPosition() const;

    bool started = false;
    float progress = 0.0f;
    float startScale;
    float targetScale;
    float boxExtents;
    float spinTime;
    float screenX;
    float screenY;
};
