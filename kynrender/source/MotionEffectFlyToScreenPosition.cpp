/*
 * Flies the node from its object to a point in front of the camera that lies under a screen
 * position, scaling it to fit a box on the screen. The constructor derives the target scale from
 * the box and the node's bound. Each Update asks the camera again for the final point, so the
 * flight follows a moving camera. The base duration covers flight and spin together.
 */
#include "kynrender/MotionEffectFlyToScreenPosition.h"

#include "EffectQueries.h"

#include "kyncamera/CameraMsg3088.h"
#include "kyninterface/KYNInterfaceTable.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Below this the object has no size to scale against.
constexpr float kLeastRadius = 0.0001f;
constexpr float kAlongRay = 0.5f;
constexpr float kBeyondBox = 0.75f;
constexpr float kFullTurn = 6.28318530718f;

// A screen coordinate as the whole pixel the camera takes; one of no number is pixel 0 and one beyond the
// range of pixels the last.
int32_t Pixel(float f)
{
    if (!std::isfinite(f))
    {
        return 0;
    }
    // This is the largest float below 2^31. The largest int32_t itself rounds up to 2^31 as a
    // float, and converting that back would overflow.
    constexpr float kLimit = 2147483520.0f;
    return static_cast<int32_t>(std::clamp(f, -kLimit, kLimit));
}

// The camera fills in the ray while the message is being sent, so its origin and direction are
// read straight afterwards.
void RayThrough(float x, float y, NiPoint3& kOrigin, NiPoint3& kDirection)
{
    CameraMsg3088 ray;
    ray.x = Pixel(x);
    ray.y = Pixel(y);
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_CAMERA, &ray, KYN_MSG_SITE);
    kOrigin = ray.origin;
    kDirection = ray.direction;
}
} // namespace

MotionEffectFlyToScreenPosition::MotionEffectFlyToScreenPosition(NiNode* pkNode, KYNOBJID objectID,
                                                                 int32_t iMotionID, float fFlightTime,
                                                                 const NiPoint3&, float fScreenX,
                                                                 float fScreenY, float fStartScale,
                                                                 float fBoxExtents, float fSpinTime)
    : MotionEffect(pkNode, objectID, iMotionID, fFlightTime + fSpinTime), startScale(fStartScale),
      targetScale(fStartScale), boxExtents(fBoxExtents), spinTime(fSpinTime), screenX(fScreenX),
      screenY(fScreenY)
{
    const float fBound = node ? node->GetWorldBound().GetRadius() : 0.0f;
    // An object of no size keeps its scale.
    if (fBound >= kLeastRadius)
    {
        // The bound is a world radius, so the ratio is the scale that fits it to the box: a box
        // radius of 0.2 over a bound of 2 gives 0.1.
        const float fTarget = CalculateRadius() / fBound;
        if (std::isfinite(fTarget))
        {
            targetScale = fTarget;
        }
    }
}

// Takes half the distance between two points lying equally far along the rays through the box's
// corners at y - h. For a box of 100 at (400, 300) these are pixels (350, 250) and (450, 250).
float MotionEffectFlyToScreenPosition::CalculateRadius() const
{
    const float h = boxExtents / 2.0f;
    NiPoint3 kOriginA, kDirectionA, kOriginB, kDirectionB;
    RayThrough(std::trunc(screenX - h), std::trunc(screenY - h), kOriginA, kDirectionA);
    RayThrough(std::trunc(screenX + h), std::trunc(screenY - h), kOriginB, kDirectionB);
    const NiPoint3 kA = kOriginA + kDirectionA * kAlongRay;
    const NiPoint3 kB = kOriginB + kDirectionB * kAlongRay;
    return (kA - kB).Length() * 0.5f;
}

NiPoint3 MotionEffectFlyToScreenPosition::CalculateFinalPosition() const
{
    NiPoint3 kOrigin, kDirection;
    RayThrough(std::trunc(screenX), std::trunc(screenY), kOrigin, kDirection);
    // The larger the box radius, the farther along the ray the node stops.
    return kOrigin + kDirection * (CalculateRadius() + kBeyondBox);
}

void MotionEffectFlyToScreenPosition::Update(float fFrameTime, NiPoint3& kOffset, NiQuaternion& kRotation)
{
    started = true;
    // The constructor stored flight plus spin, so a flight of 2 and a spin of 1 give a duration of
    // 3 and 2 again here. The position therefore reaches its target before the effect ends.
    const float fFlight = duration - spinTime;
    const float t = Advance(progress, fFrameTime, fFlight);
    const NiPoint3 kFinal = CalculateFinalPosition();
    // Never past the target, never below nothing.
    SetNodeScale(std::max(std::min(startScale + (targetScale - startScale) * t, targetScale), 0.0f));
    // At t = 1 the object's position cancels out in Place and the node sits on the final point,
    // wherever the object is.
    kOffset = (kFinal - EffectQueries::PositionOf(objectID)) * t;
    if (spinTime > 0.0f && progress > fFlight)
    {
        const float u = std::min((progress - duration) / spinTime, 1.0f);
        kRotation.FromAngleAxis(kFullTurn * u, NiPoint3::UNIT_Y);
    }
}
