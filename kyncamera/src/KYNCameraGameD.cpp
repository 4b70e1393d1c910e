/*
 * Follows a target from a zoom distance, turning by yaw and pitch around a focus point at eye
 * height, and keeps the view clear of obstructions and ground. Run is a fixed pipeline: the early
 * steps settle focus height, distance and yaw, ProcessRotations turns them into a position, and
 * the later steps correct it for collisions, glide it from last frame's distances and lift it off
 * the ground. The steps share fields such as focusPoint, pitch, viewPitch and heldByObstruction,
 * and several read what the previous frame left, so their order matters. EndFrame stores the
 * target's state and clears the inputs that last one frame.
 */
#include "kyncamera/KYNCameraGameD.h"

#include "client/GetCfgDataMsg.h"
#include "database/KYNDBRowAccessors.h"
#include "kyncamera/CameraMsg3058.h"
#include "kyncamera/CameraMsg3078.h"
#include "kyngame/KYNMsg5001.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/PerfProfileScope.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace
{
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTwoPi = 2.0f * kPi;
constexpr float kTiny = 0.00001f;
// The pull-in after a terrain lift or an obstruction that does not glide.
constexpr float kSnapPullInRate = 500.0f;
// The swing behind the player runs between these rates and locks within this angle.
constexpr float kSwingSlowRate = 5.0f;
constexpr float kSwingFastRate = 15.0f;
constexpr float kSwingLockAngle = 0.03f;
constexpr float kInclineDone = 0.01f;
constexpr float kJumpDistanceMargin = 0.1f;

float Lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

// Corrects by one turn at most, so the input must lie within a turn of the range: -0.5 becomes
// 5.78, but -7 would only reach -0.72.
float WrapTurn(float angle)
{
    if (angle > kTwoPi)
    {
        angle -= kTwoPi;
    }
    else if (angle < 0.0f)
    {
        angle += kTwoPi;
    }
    return angle;
}

// The angle between two unit vectors from their dot product, kept defined at the ends.
float AngleFromDot(float dot)
{
    if (dot <= -1.0f)
    {
        return kPi;
    }
    if (dot >= 1.0f)
    {
        return 0.0f;
    }
    return std::acos(dot);
}

NiPoint3 Normalized(NiPoint3 v)
{
    v.Unitize();
    return v;
}

NiPoint3 Rotated(const NiPoint3& v, float angle, const NiPoint3& axis)
{
    NiMatrix3 turn;
    turn.MakeRotation(angle, axis);
    return turn * v;
}
} // namespace

// Pitch 0 puts the camera straight below the focus, half pi level with it and pi straight above.
// The limits stay 0.1 short of both ends, so the camera never passes over the pole and flips.
KYNCameraGameD::KYNCameraGameD(KYNInterfaceTable& interfaces, std::u16string cameraName)
    : KYNGameplayCamera(interfaces, std::move(cameraName), false, false, false, true, kPi - 0.1f, 0.1f)
{
    KYNCameraGameD::Reset();
}

void KYNCameraGameD::Reset()
{
    KYNGameplayCamera::Reset();
    followLocalPlayer = true;
    glidedDistance = zoom;
    heldByObstruction = false;
    inclineReturning = false;
    wasJumping = false;
    snapped = false;
    zoomingOut = false;
    jumpBaseHeight = 0.0f;
    dampedHeight = 0.0f;
    // Starting from zero distance makes ProcessTetherGlide bring the camera out from the target
    // gradually.
    lastDistance = 0.0f;
    lastHorizontalDistance = 0.0f;
    lastHeightOffset = 0.0f;
    terrainLift = 0.0f;
    inclineOffset = 0.0f;
    yawOffset = 0.0f;
    remainingYawGlide = 0.0f;
    scaleGlideByAngle = true;
    verticalSign = mouseInvert ? 1 : -1;
    // 99 degrees starts the camera above the player, 81 (inverted) below it.
    pitch = kPi / 2.0f - (kPi / 2.0f) * 0.1f * static_cast<float>(verticalSign);
    previousPitch = pitch;
    viewPitch = pitch;
    position = targetPosition;
    SetTranslate(targetPosition);
}

void KYNCameraGameD::_readDefaults()
{
    KYNGameplayCamera::_readDefaults();
    // Derived after the base call, so limits it reads are already in place. Both ranges start
    // equal, which leaves nothing to glide.
    zoomRange = maxZoom - minZoom;
    smoothedZoomRange = zoomRange;
    KYNMsg5001 world;
    world.tableName = u"WorldConfig";
    table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &world, KYN_MSG_SITE);
    if (world.row != nullptr)
    {
        GetDBValueFloat(world.row, u"WorldConfig", u"character_eye_height", eyeHeight);
    }
    GetCfgDataMsg config;
    // The present value travels with the request, so it comes back unchanged if nothing overwrites
    // it.
    config.cfgData.SetBool(u"CAMERA_PREF_VIEW_OFFSET", prefViewOffset);
    table.SendInterfaceMessage(KYN_INTERFACE_CONFIG, &config, KYN_MSG_SITE);
    prefViewOffset = config.cfgData.GetBool(u"CAMERA_PREF_VIEW_OFFSET");
}

// Goes beyond the field of view: Reset also puts pitch, glides and position back to their start.
void KYNCameraGameD::ResetFieldOfView()
{
    KYNGameplayCamera::ResetFieldOfView();
    Reset();
}

void KYNCameraGameD::StartRendering()
{
    for (KYNOBJID id : fadeList)
    {
        SendTransparency(id, kFadedAlpha);
    }
}

void KYNCameraGameD::StopRendering()
{
    // The list stays: the next start fades the same objects again.
    for (KYNOBJID id : fadeList)
    {
        SendTransparency(id, kOpaqueAlpha);
    }
}

// Only the sign of the input counts. With limits 10 and 50 each call moves 20 units, so two calls
// cross the whole range; an input of 0 counts as inward.
void KYNCameraGameD::ZoomBy(float input)
{
    const float half = (maxZoom - minZoom) * 0.5f;
    zoomingOut = input > 0.0f;
    zoom += zoomingOut ? half : -half;
    zoom = std::clamp(zoom, minZoom, maxZoom);
}

// Steps back and forth between the limits. With limits 10 and 50 and input 0.25 the step is 10:
// from 45 the zoom first stops at 50, and the next call finds it within 1 unit of the limit, turns
// round and goes to 40.
void KYNCameraGameD::StepZoom(float input)
{
    float step = (maxZoom - minZoom) * input;
    if (!zoomStepOutward)
    {
        step = -step;
    }
    float candidate = zoom + step;
    if (candidate > maxZoom)
    {
        if (std::fabs(maxZoom - zoom) <= 1.0f)
        {
            zoomStepOutward = !zoomStepOutward;
            candidate = zoom - step;
        }
        else
        {
            candidate = maxZoom;
        }
    }
    else if (candidate < minZoom)
    {
        if (std::fabs(minZoom - zoom) <= 1.0f)
        {
            zoomStepOutward = !zoomStepOutward;
            candidate = zoom - step;
        }
        else
        {
            candidate = minZoom;
        }
    }
    if (candidate != zoom)
    {
        zoomingOut = candidate > zoom;
        zoom = std::clamp(candidate, minZoom, maxZoom);
    }
}

// A zero direction means the way the target faces. Direction (1, 0, 0) gives yaw 0, and as
// ProcessRotations places the unturned camera on the negative x side, it ends up behind that
// direction.
void KYNCameraGameD::SetYawFromDirection(const NiPoint3& direction)
{
    const NiPoint3 along = direction == NiPoint3::ZERO ? targetRotation.GetCol(2) : direction;
    yaw = WrapTurn(-std::atan2(along.z, along.x));
}

bool KYNCameraGameD::iSendMessage(BaseMessage* message)
{
    switch (message->msgID)
    {
    case CameraMsg3058::kID:
        maxZoom = static_cast<CameraMsg3058&>(*message).maxZoom;
        // The smoothed range follows by gliding.
        zoomRange = maxZoom - minZoom;
        return true;
    case CameraMsg3078::kID:
        // Can speed up the yaw glide but not slow it. EndFrame puts the factor back to 1, so the
        // sender must repeat the message to keep it.
        yawSpeedFactor = std::max(1.0f, tuning.yaw_behavior_speed_multiplier *
                                            static_cast<CameraMsg3078&>(*message).factor);
        return true;
    default:
        return KYNGameplayCamera::iSendMessage(message);
    }
}

// Runs from 0 at minimum zoom to 1 at maximum, and may leave that range for a while after a limit
// changes, because glidedDistance follows gradually.
float KYNCameraGameD::ZoomRatio() const
{
    // A Camera row or message 3058 may leave no room between the limits: the allowance is then that of the
    // minimum distance rather than a division by zero.
    const float range = maxZoom - minZoom;
    return range == 0.0f ? 0.0f : (glidedDistance - minZoom) / range;
}

// The dot product with the facing gives only the size of the angle; the target's side axis gives
// its sign. The view is flattened first, so pitch has no influence.
float KYNCameraGameD::AngleToTargetFacing() const
{
    const NiPoint3 view = Normalized(NiPoint3(forward.x, 0.0f, forward.z));
    const float angle = AngleFromDot(view.Dot(targetRotation.GetCol(2)));
    return view.Dot(targetRotation.GetCol(0)) < 0.0f ? -angle : angle;
}

void KYNCameraGameD::Run(float frameTime)
{
    PerfProfileScope scope("KYNCameraGameD::Run");
    KYNGameplayCamera::Run(frameTime);
    // EndFrame is skipped too, so a pending yawInput is not consumed in a frame without a target.
    if (targetId == 0)
    {
        return;
    }
    frameDt = frameTime;
    focusPoint = targetPosition;
    const float dx = focusPoint.x - previousTargetPosition.x;
    const float dz = focusPoint.z - previousTargetPosition.z;
    // A squared length is compared, so the tolerance is in squared units. Height is left out, so
    // jumping on the spot does not count as moving.
    targetMoved = dx * dx + dz * dz > tuning.min_movement_delta_tolerance;
    targetTurned = targetOrientation != previousTargetOrientation;
    focusPoint.y += eyeHeight;
    // Comes before the dampening, which then smooths only the part of a jump that wasn't ignored.
    ProcessJumpHeight();
    ProcessVerticalDampening();
    ProcessZoomGlide();

    GlideHorzRotToTargetRot();
    // The y component merely carries the distance; ProcessRotations builds the real offset from
    // it.
    NiPoint3 cameraPosition = ProcessRotations(NiPoint3(0.0f, glidedDistance, 0.0f));
    ProcessObjectViewCollisions(cameraPosition, kViewCollisionFilter);
    ProcessVertRange(cameraPosition);
    ProcessInclineReturn();
    ProcessViewInclination(cameraPosition);
    ProcessTetherGlide(cameraPosition);
    KeepAboveGround(cameraPosition);

    // Measured after the corrections but before ProcessLookatOffset shifts focusPoint, because the
    // next frame's glides compare against distances to the unshifted focus.
    const NiPoint3 d = cameraPosition - focusPoint;
    lastDistance = d.Length();
    lastHeightOffset = d.y;
    lastHorizontalDistance = NiPoint3(d.x, 0.0f, d.z).Length();
    smoothedZoomRange = Lerp(smoothedZoomRange, zoomRange, RateFactor(frameDt, tuning.zoom_return_modifier));
    ProcessLookatOffset(cameraPosition);
    LookAt(cameraPosition, focusPoint);
    position = cameraPosition;
    RunPoseFlow(frameTime);
    targetDistanceSquared = (position - targetPosition).SqrLength();
    EndFrame();
}

void KYNCameraGameD::EndFrame()
{
    previousTargetPosition = targetPosition;
    previousTargetOrientation = targetOrientation;
    wasJumping = IsObjectJumping(targetId);
    yawSpeedFactor = 1.0f;
    snapped = false;
    yawInput = 0.0f;
    // Comes back on every frame, so pitch return pauses only in frames where something has cleared
    // the lock.
    verticalLock = true;
}

void KYNCameraGameD::ProcessJumpHeight()
{
    if (!targetJumping)
    {
        return;
    }
    // The first frame of a jump only records the height to hold; focusPoint passes through
    // unchanged.
    if (!wasJumping)
    {
        jumpBaseHeight = focusPoint.y;
        return;
    }
    // A target back at or below its take-off height needs no holding, and a camera pressed closer
    // than the minimum zoom follows the true height.
    if (jumpBaseHeight >= focusPoint.y || lastDistance <= minZoom - kJumpDistanceMargin)
    {
        return;
    }
    // The allowance grows from the minimum ignored jump at minimum zoom to the maximum at maximum zoom.
    const float allowance = tuning.ignoreJumpRange * ZoomRatio() + tuning.minimum_ignore_jump_distance;
    const float rise = focusPoint.y - jumpBaseHeight;
    // With an allowance of 2, a rise of 1.5 leaves the focus at the base, and a rise of 3 puts it
    // 1 above. The focus therefore starts moving from the base without a jump.
    focusPoint.y = rise <= allowance ? jumpBaseHeight : jumpBaseHeight + (rise - allowance);
}

void KYNCameraGameD::ProcessVerticalDampening()
{
    if (lastDistance < minZoom - kJumpDistanceMargin)
    {
        return;
    }
    const float allowance =
        tuning.verticalDampeningRange * ZoomRatio() + tuning.minimum_vertical_dampening_distance;
    dampedHeight += (focusPoint.y - dampedHeight) * RateFactor(frameDt, tuning.verticalDampeningRate);
    const float diff = focusPoint.y - dampedHeight;
    if (diff < 0.0f)
    {
        // The target went down: the camera follows at once.
        dampedHeight = focusPoint.y;
        return;
    }
    // Bounds the lag on a quick rise: if the target is still 3 units above the damped height and
    // the allowance is 1, the damped height moves up to 1 unit below it.
    if (std::fabs(diff) > allowance)
    {
        dampedHeight = focusPoint.y - allowance;
    }
    focusPoint.y = dampedHeight;
}

void KYNCameraGameD::ProcessZoomGlide()
{
    // Clamped again here because message 3058 can change the maximum after zoom was set.
    zoom = std::clamp(zoom, minZoom, maxZoom);
    if (glidedDistance != zoom)
    {
        glidedDistance = Lerp(glidedDistance, zoom, RateFactor(frameDt, tuning.zoom_return_modifier));
    }
}

// While the target moves, the angle to its facing is measured anew each frame; once it stands
// still, the remaining angle is used up in shrinking steps. A lock to the player or a withdrawn
// request discards the rest.
void KYNCameraGameD::GlideHorzRotToTargetRot()
{
    PerfProfileScope scope("GlideHorzRotToTargetRot");
    if (rotationLockToPlayer || !yawGlideRequested)
    {
        remainingYawGlide = 0.0f;
        return;
    }
    float step = 0.0f;
    if (!targetMoved)
    {
        if (std::fabs(remainingYawGlide) < tuning.min_movement_delta_tolerance)
        {
            return;
        }
        if (std::fabs(remainingYawGlide) > tuning.maximum_auto_glide_angle)
        {
            // Scales angles of up to pi into the allowed range: with a maximum of 0.5, a remaining
            // 3.0 becomes 3.0 * 0.5 / 3.14 = 0.48.
            remainingYawGlide /= kPi / tuning.maximum_auto_glide_angle;
        }
        step = RateFactor(frameDt, tuning.horizontal_rotate_modifier) * remainingYawGlide;
        remainingYawGlide -= step;
    }
    else
    {
        remainingYawGlide = AngleToTargetFacing();
        if (std::fabs(remainingYawGlide) < tuning.min_movement_delta_tolerance)
        {
            yawGlideRequested = false;
            return;
        }
        float s = RateFactor(frameDt, tuning.glide_speed);
        if (scaleGlideByAngle)
        {
            // Small angles turn more slowly: a quarter turn left gives a quarter of the rate. The
            // result takes the sign of the angle.
            s = (remainingYawGlide / kTwoPi) * s;
        }
        s *= yawSpeedFactor;
        if (std::fabs(remainingYawGlide - s) < tuning.min_movement_delta_tolerance)
        {
            yawGlideRequested = false;
            return;
        }
        // Limited to the angle left, so a high rate can't swing past the facing. The sign is put
        // back from the angle.
        step = std::min(std::fabs(remainingYawGlide), std::fabs(s));
        if (remainingYawGlide < 0.0f)
        {
            step = -step;
        }
    }
    yaw -= step;
}

NiPoint3 KYNCameraGameD::ProcessRotations(NiPoint3 offset)
{
    PerfProfileScope scope("ProcessRotations");
    if (!heldByObstruction)
    {
        viewPitch = pitch;
    }
    else
    {
        // While held in front of an obstruction, pitch input moves only the shown view.
        const float delta = pitch - previousPitch;
        viewPitch += delta;
        // With pitch 1.5 and viewPitch 1.2, an input of 0.1 lifts the view to 1.3 and pitch
        // returns to 1.5, so the camera stays in place. Once the view has climbed past pitch,
        // upward input is kept in pitch and moves the camera again.
        if (viewPitch <= pitch || delta < 0.0f)
        {
            viewPitch = std::max(viewPitch, 0.1f);
            pitch = previousPitch;
        }
        else
        {
            previousPitch = pitch;
        }
    }
    const float d = offset.y;
    // At distance 100 and a pitch of 99 degrees the camera stands 98.8 units behind the focus and
    // 15.6 above it.
    offset = NiPoint3(-d * std::sin(pitch), -d * std::cos(pitch), 0.0f);

    // The lock to the player wins over a cleared horizontalLock.
    if (rotationLockToPlayer)
    {
        horizontalLock = true;
    }
    // A cleared horizontalLock suspends the swing for this frame and is set again at once.
    if (!horizontalLock)
    {
        rotationLockToPlayer = false;
        horizontalLock = true;
    }
    else if (!rotationLockToPlayer)
    {
        if (targetMoved || targetTurned)
        {
            const float angle = AngleToTargetFacing();
            const float size = std::fabs(angle);
            // Within the tolerance the rate grows with the angle: half the tolerance gives 10,
            // midway between 5 and 15. Beyond it the slow rate applies.
            if (size <= tuning.horizontal_rotate_tolerance)
            {
                const float rate =
                    Lerp(kSwingSlowRate, kSwingFastRate,
                         tuning.horizontal_rotate_tolerance > 0.0f ? size / tuning.horizontal_rotate_tolerance
                                                                   : 1.0f);
                yaw -= angle * RateFactor(frameDt, rate);
                // From the next frame on, yaw is read straight from the target's facing, so the
                // angle must be small enough for that change not to show.
                if (size < kSwingLockAngle)
                {
                    rotationLockToPlayer = true;
                }
            }
            else
            {
                yaw -= angle * RateFactor(frameDt, kSwingSlowRate);
            }
            yaw = WrapTurn(yaw);
        }
    }
    else
    {
        const NiPoint3 facing = targetRotation.GetCol(2);
        yaw = WrapTurn(-std::atan2(facing.z, facing.x));
    }

    float shownYaw = yaw;
    if (!rotationLockToPlayer && !targetMoved && !targetTurned)
    {
        // An input lands in the offset first, so the shown yaw follows it smoothly.
        yawOffset += yawInput;
        // A yawInput of 0.4 with a rate factor of 0.25 leaves an offset of 0.3, which shrinks by
        // the same share in later frames until the shown yaw meets yaw.
        yawOffset *= 1.0f - RateFactor(frameDt, tuning.horizontal_return_modifier);
        shownYaw = yaw - yawOffset;
    }
    else
    {
        // Folding the offset into yaw keeps the shown direction where it was when the target
        // starts to move; dropping it would make the view jump.
        if (targetMoved || targetTurned)
        {
            yaw -= yawOffset;
        }
        yawOffset = 0.0f;
        shownYaw = yaw;
    }
    NiMatrix3 turn;
    turn.MakeYRotation(shownYaw);
    return turn * offset + focusPoint;
}

void KYNCameraGameD::ProcessObjectViewCollisions(NiPoint3& cameraPosition, uint32_t filter)
{
    PerfProfileScope scope("ProcessObjectViewCollisions");
    // Leaves early with heldByObstruction and the fade list as the previous frame set them.
    if ((focusPoint - cameraPosition).SqrLength() < tuning.fade_player_min_range)
    {
        return;
    }
    const bool wasHeld = heldByObstruction;
    heldByObstruction = false;
    // Built from the target and not from focusPoint, whose height the jump and dampening steps may
    // have lowered.
    const NiPoint3 eye = targetPosition + NiPoint3(0.0f, eyeHeight, 0.0f);
    bool gradual = true;
    bool blocked = false;
    NiPoint3 collision = cameraPosition;

    FadeAnswer blocker;
    if (FirstBlockingHit(eye, cameraPosition, filter, collision, blocker))
    {
        blocked = true;
        gradual = blocker.gradualSnap;
    }
    // Kept from before the terrain lift, so the pitch derived below describes the point of
    // obstruction and not the raised camera.
    const NiPoint3 unlifted = collision;
    snapped = ProcessTerrainCollision(collision);
    if (blocked || snapped)
    {
        zoomingOut = false;
        cameraPosition = collision;
        if (!snapped)
        {
            // Draws the camera toward the eye by a share of the distance: a padding of 0.1 at 20
            // units leaves 18. A point placed by the terrain step is not moved.
            cameraPosition -= (cameraPosition - eye) * tuning.camera_collision_padding;
        }
        if (!gradual)
        {
            // Selects the fast pull-in in ProcessTetherGlide; EndFrame clears it.
            snapped = true;
        }
        // Only a stop below eye height holds the camera. Such a hold splits pitch, which places
        // the camera, from viewPitch, which aims it.
        if (eye.y > collision.y)
        {
            heldByObstruction = true;
            inclineReturning = false;
            if (!wasHeld)
            {
                // Measures the angle as ProcessRotations does, where a level camera gives half pi
                // and a lower one less. Done on the first held frame only, so later pitch input is
                // not overwritten.
                pitch = AngleFromDot(NiPoint3::UNIT_Y.Dot(Normalized(focusPoint - unlifted)));
                previousPitch = pitch;
                viewPitch = pitch;
            }
        }
    }
    if (wasHeld && !heldByObstruction)
    {
        inclineReturning = true;
        // The tilt between place and view at release is handed to ProcessInclineReturn, which
        // fades it out; without it the view would jump level.
        inclineOffset = std::max(0.0f, pitch - viewPitch);
    }

    PerfProfileScope swapping("ProcessFadeListSwapping");
    std::set<KYNOBJID> inside;
    // Uses the corrected camera position, so the faded objects belong to the shortened view.
    CreatePyramidToPt(cameraPosition, eye, inside);
    std::set<KYNOBJID> wanted;
    for (KYNOBJID id : inside)
    {
        if (id == 0)
        {
            continue;
        }
        const FadeAnswer answer = AskPrefersFade(id);
        if (answer.prefersFade && !answer.ignoresCamera)
        {
            wanted.insert(id);
        }
    }
    SwapFadeList(fadeList, wanted);
}

bool KYNCameraGameD::ProcessTerrainCollision(NiPoint3& point)
{
    return LiftOverTerrain(point, false, frameDt, terrainLift);
}

void KYNCameraGameD::ProcessVertRange(const NiPoint3& cameraPosition)
{
    PerfProfileScope scope("ProcessVertRange");
    // A standing target leaves the pitch where the player put it.
    if (!targetMoved)
    {
        return;
    }
    const float factor = RateFactor(frameDt, tuning.pitch_return_modifier);
    if (!heldByObstruction)
    {
        if (!verticalLock)
        {
            return;
        }
        if (pitch > desiredPitchMax)
        {
            pitch = Lerp(pitch, desiredPitchMax, factor);
        }
        else if (pitch < desiredPitchMin)
        {
            pitch = Lerp(pitch, desiredPitchMin, factor);
        }
        return;
    }
    const float angle = AngleFromDot(NiPoint3::UNIT_Y.Dot(Normalized(focusPoint - cameraPosition)));
    // The view may not point higher in pitch than the camera's real place allows.
    if (angle < viewPitch)
    {
        viewPitch = angle;
    }
    if (verticalLock && viewPitch < desiredPitchMin)
    {
        viewPitch = Lerp(viewPitch, desiredPitchMin, factor);
        // Keeps pitch at or above viewPitch, so the tilt in ProcessViewInclination does not change
        // sign.
        if (pitch < viewPitch)
        {
            pitch = viewPitch;
        }
    }
}

void KYNCameraGameD::ProcessInclineReturn()
{
    if (!inclineReturning)
    {
        return;
    }
    inclineOffset -= inclineOffset * RateFactor(frameDt, tuning.return_from_incline_modifier);
    // Each step removes a share of what is left and would never quite reach zero, hence the
    // cut-off.
    if (std::fabs(inclineOffset) < kInclineDone)
    {
        inclineReturning = false;
        inclineOffset = 0.0f;
    }
}

void KYNCameraGameD::ProcessViewInclination(const NiPoint3& cameraPosition)
{
    PerfProfileScope scope("ProcessViewInclination");
    // While held, the tilt is the live difference: pitch 1.5 and viewPitch 1.2 with verticalSign
    // -1 give 0.3. After release the fading remainder takes over.
    const float incline =
        heldByObstruction ? (pitch - viewPitch) * -static_cast<float>(verticalSign) : inclineOffset;
    if (std::fabs(incline) > kTiny)
    {
        // The camera keeps its place and tilts its view.
        focusPoint = cameraPosition + Rotated(focusPoint - cameraPosition, incline, Normalized(right));
    }
}

void KYNCameraGameD::ProcessTetherGlide(NiPoint3& cameraPosition)
{
    PerfProfileScope scope("ProcessTetherGlide");
    // A held camera must stay at its point of obstruction; gliding could carry it back through.
    if (heldByObstruction)
    {
        return;
    }
    const NiPoint3 d = cameraPosition - focusPoint;
    float rate = zoomingOut ? tuning.zoom_return_modifier : tuning.tether_out_return_modifier;
    const float pullIn =
        snapped ? kSnapPullInRate : tuning.tether_out_return_modifier * tuning.tether_in_return_multiplier;
    // With the vertical lock off, the whole distance glides along the line to the focus; otherwise
    // the horizontal distance and the height are handled separately.
    if (!verticalLock)
    {
        const float length = d.Length();
        if (length == lastDistance)
        {
            return;
        }
        if (length < lastDistance - kTiny)
        {
            rate = pullIn;
        }
        // With 10 units last frame, 20 wanted and a rate factor of 0.25, the result is 20 - 10 *
        // 0.75 = 12.5.
        const float next = length - (length - lastDistance) * (1.0f - RateFactor(frameDt, rate));
        if (std::fabs(next) > kTiny && length > 0.0f)
        {
            cameraPosition = focusPoint + d * (next / length);
        }
        return;
    }
    if (d.SqrLength() < tuning.minimum_tether_glide_distance)
    {
        return;
    }
    const NiPoint3 h(d.x, 0.0f, d.z);
    const float hlen = h.Length();
    // Close enough ends the zoom-out, so later frames use the tether rate. The exact equality test
    // also keeps the division for t from meeting zero.
    if (hlen == lastHorizontalDistance ||
        std::fabs(hlen - lastHorizontalDistance) <= tuning.min_glide_distance_tolerance)
    {
        zoomingOut = false;
        return;
    }
    if (hlen < lastHorizontalDistance - kTiny)
    {
        rate = pullIn;
    }
    const float next = hlen - (hlen - lastHorizontalDistance) * (1.0f - RateFactor(frameDt, rate));
    // The share of the way covered, 0.25 for a glide from 10 to 12.5 with 20 as the goal.
    const float t = (next - lastHorizontalDistance) / (hlen - lastHorizontalDistance);
    if (std::fabs(next) <= kTiny)
    {
        return;
    }
    const NiPoint3 hdir = hlen > 0.0f ? h * (1.0f / hlen) : NiPoint3::ZERO;
    cameraPosition.x = focusPoint.x + hdir.x * next;
    cameraPosition.z = focusPoint.z + hdir.z * next;
    // The height glides with the same share as the horizontal distance.
    if (std::fabs(next - hlen) > tuning.min_glide_distance_tolerance)
    {
        cameraPosition.y = focusPoint.y + lastHeightOffset + (d.y - lastHeightOffset) * t;
    }
}

void KYNCameraGameD::KeepAboveGround(NiPoint3& cameraPosition)
{
    // The terrain test is skipped for a camera within the fade range of the player (a row's small minimum
    // zoom, or eyes low on the player), and the glides after it move the camera again: whichever left it
    // below, the ground may never show from underneath.
    LookAt(cameraPosition, focusPoint);
    bool groundFound = false;
    const float need = GroundClearanceNeed(cameraPosition, false, groundFound);
    if (groundFound && need > 0.0f)
    {
        // Only the height changes; the LookAt in Run then aims the raised camera at the focus
        // again.
        cameraPosition.y += need;
    }
}

void KYNCameraGameD::ProcessLookatOffset(const NiPoint3& cameraPosition)
{
    PerfProfileScope scope("ProcessLookatOffset");
    if (!prefViewOffset)
    {
        return;
    }
    const NiPoint3 dir = Normalized(focusPoint - cameraPosition);
    // A range of no width looks nowhere ahead rather than dividing by zero.
    const float ratio = smoothedZoomRange == 0.0f ? 0.0f : glidedDistance / smoothedZoomRange;
    if (tuning.look_forward_offset > kTiny)
    {
        focusPoint += dir * (tuning.look_forward_offset * ratio);
    }
    // An upward offset larger than the forward one is ignored altogether.
    if (tuning.look_up_offset > kTiny && tuning.look_up_offset <= tuning.look_forward_offset)
    {
        // The cross product points up at right angles to the view, so the shift follows the
        // camera's tilt and not the world's vertical.
        focusPoint += right.Cross(dir) * (tuning.look_up_offset * ratio);
    }
}
