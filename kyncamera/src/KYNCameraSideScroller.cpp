/*
 * Views the local player from the side, at a distance and direction that two messages can change.
 * Each Run refreshes the target through the base class and rebuilds the placement only when the
 * target has moved, so a new distance or direction shows at the player's next move. The last
 * placement is written to the node on every Run after the first one.
 */
#include "kyncamera/KYNCameraSideScroller.h"

#include "kyncamera/CameraMsg3057.h"
#include "kyncamera/CameraMsg3066.h"
#include "kynutil/PerfProfileScope.h"

#include <numbers>

namespace
{
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kAskedPitchLimit = 1.4835298f;
// The camera stands this far above the line through the player.
constexpr float kHeightAbovePlayer = 5.0f;
} // namespace

KYNCameraSideScroller::KYNCameraSideScroller(KYNInterfaceTable& interfaces, std::u16string cameraName)
    : KYNGameplayCamera(interfaces, std::move(cameraName), false, false, false, true, kPi - 0.1f, 0.1f)
{
    KYNCameraSideScroller::Reset();
}

void KYNCameraSideScroller::Reset()
{
    KYNGameplayCamera::Reset();
    // Must be set before UpdateTarget, which otherwise would not look up the controlled object.
    followLocalPlayer = true;
    minZoom = 35.0f;
    maxZoom = 100.0f;
    UpdateTarget();
    SetMinPitch(-kAskedPitchLimit);
    SetMaxPitch(kAskedPitchLimit);
    viewDirection = NiPoint3(0.0f, 0.0f, -1.0f);
    sideDistance = 50.0f;
}

void KYNCameraSideScroller::ResetFieldOfView()
{
    KYNGameplayCamera::ResetFieldOfView();
    Reset();
}

bool KYNCameraSideScroller::iSendMessage(BaseMessage* message)
{
    switch (message->msgID)
    {
    case CameraMsg3057::kID:
        sideDistance = static_cast<CameraMsg3057&>(*message).zoom;
        return true;
    case CameraMsg3066::kID:
        viewDirection = static_cast<CameraMsg3066&>(*message).point;
        return true;
    default:
        return KYNGameplayCamera::iSendMessage(message);
    }
}

void KYNCameraSideScroller::Run(float frameTime)
{
    PerfProfileScope scope("KYNCameraSideScroller::Run");
    KYNGameplayCamera::Run(frameTime);
    focusPoint = targetPosition;
    // A player standing still keeps the last placement.
    if ((focusPoint - anchorPoint).Length() > 0.0f)
    {
        anchorPoint = focusPoint;
        // With direction (0, 0, -1), distance 50 and the player at the origin, the camera stands
        // at (0, 5, 50).
        position = focusPoint - viewDirection * sideDistance + NiPoint3(0.0f, kHeightAbovePlayer, 0.0f);
        forward = viewDirection;
        // The direction must not be parallel to UNIT_Y, where this product is zero.
        right = viewDirection.Cross(NiPoint3::UNIT_Y);
        up = NiPoint3::UNIT_Y;
        placed = true;
    }
    if (placed)
    {
        SetTranslate(position);
        SetRotate(NiMatrix3(forward, up, right));
    }
}
