/*
 * Common behaviour for cameras that follow a game object: it tracks the target, holds yaw, pitch
 * and zoom, and offers helpers for blocking rays, object fading and ground clearance. Input and
 * settings arrive through iSendMessage, which changes the shared state directly or through the
 * setters. Run only refreshes the target; a derived camera then places itself from that state.
 * Questions to objects, physics, configuration and UI go out through the interface table, and the
 * answers are read back from the message that was sent. Pitch limits have to be in place before
 * pitch and desired pitch are set, since those are clamped at the moment of setting.
 */
#include "kyncamera/KYNGameplayCamera.h"

#include "client/GetCfgDataMsg.h"
#include "database/KYNDBRowAccessors.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetDataCacheObjects.h"
#include "gamemessages/GetFlag.h"
#include "gamemessages/GetMotionState.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetPrefersFade.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/SetTransparency.h"
#include "kyncamera/CameraInputDeltaMsg.h"
#include "kyncamera/CameraMsg3005.h"
#include "kyncamera/CameraMsg3020.h"
#include "kyncamera/CameraMsg3038.h"
#include "kyncamera/CameraMsg3039.h"
#include "kyncamera/CameraMsg3043.h"
#include "kyncamera/CameraMsg3044.h"
#include "kyncamera/CameraMsg3045.h"
#include "kyncamera/CameraMsg3046.h"
#include "kyncamera/CameraMsg3050.h"
#include "kyncamera/CameraMsg3064.h"
#include "kyncamera/CameraMsg3070.h"
#include "kyncamera/CameraMsg3071.h"
#include "kyncamera/CameraMsg3072.h"
#include "kyncamera/CameraMsg3075.h"
#include "kyncamera/CameraMsg3076.h"
#include "kyncamera/CameraMsg3077.h"
#include "kyncamera/CameraMsg3079.h"
#include "kyncamera/CameraMsg3080.h"
#include "kyncamera/CameraMsg3083.h"
#include "kyncamera/CameraMsg3084.h"
#include "kyncamera/CameraMsg3085.h"
#include "kyncamera/CameraMsg3086.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/KYNMsg5006.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynphysics/PhysicsGetHeightMsg.h"
#include "kynphysics/PhysicsIsPositionInBoundsMsg.h"
#include "kynphysics/PhysicsRaycastAllMsg.h"
#include "kynui/UISendMessage.h"
#include "kynutil/KynAngles.h"
#include "kynutil/PerfProfileScope.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

namespace
{
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
// Yaw, pitch and smooth zoom input of this size or smaller counts as no input.
constexpr float kInputEpsilon = 0.00001f;
// Half the width of a blended desired pitch range: 2.5 degrees.
constexpr float kBlendHalfWidth = 2.5f * std::numbers::pi_v<float> / 180.0f;
constexpr const char16_t* kCameraTable = u"Camera";
// The near plane's lower corners are widened by this much and kept this far above the ground.
constexpr float kCornerMargin = 0.1f;
constexpr float kGroundClearance = 1.0f;
// A lift the ground no longer needs eases off at this rate.
constexpr float kTerrainEaseRate = 0.75f;

// A column the row has overwrites the value; a missing one leaves it.
void ReadColumn(const TMapTableColumns* row, const char16_t* column, float& value)
{
    GetDBValueFloat(row, kCameraTable, column, value);
}
} // namespace

// The pitch limits are stored as given, without the checks of SetMaxPitch and SetMinPitch. The
// caller must pass a maximum no lower than the minimum, because the later std::clamp calls require
// that order.
KYNGameplayCamera::KYNGameplayCamera(KYNInterfaceTable& interfaces, std::u16string cameraName,
                                     bool horizontal, bool vertical, bool rotationToPlayer,
                                     bool positionToPlayer, float maximum, float minimum)
    : KYNCamera(interfaces, std::move(cameraName)), maxPitch(maximum), minPitch(minimum),
      horizontalLock(horizontal), verticalLock(vertical), rotationLockToPlayer(rotationToPlayer),
      positionLockToPlayer(positionToPlayer)
{
}

KYNGameplayCamera::~KYNGameplayCamera() = default;

// The frame time is not used here. KYNCameraSideScroller calls this first and reads targetPosition
// afterwards, an order that keeps its placement on the current target.
void KYNGameplayCamera::Run(float)
{
    UpdateTarget();
}

void KYNGameplayCamera::_readDefaults()
{
    KYNCamera::_readDefaults();
    GetCfgDataMsg config;
    // The current setting is written into the request first, so it stays in force if the config
    // interface leaves the key untouched.
    config.cfgData.SetBool(u"MOUSE_INVERT", mouseInvert);
    table.SendInterfaceMessage(KYN_INTERFACE_CONFIG, &config, KYN_MSG_SITE);
    mouseInvert = config.cfgData.GetBool(u"MOUSE_INVERT");
}

void KYNGameplayCamera::LoadDataFromDB(bool reload)
{
    KYNCamera::LoadDataFromDB(reload);
    // Every matching row is read, so the last one wins.
    VisitCameraRows(reload,
                    [this](const TMapTableColumns* row)
                    {
                        ReadTuning(row);
                        return true;
                    });
}

// Only pitch_angle_tolerance and zoom_return_modifier go back to a default here before reading.
// Every other tuning value keeps what it held when its column is missing, which may come from an
// earlier row. The desired pitch limits are different: they start from 0 on each call.
void KYNGameplayCamera::ReadTuning(const TMapTableColumns* row)
{
    Tuning& t = tuning;
    t.pitch_angle_tolerance = 0.1f;
    t.zoom_return_modifier = 15.0f;
    ReadColumn(row, u"pitch_angle_tolerance", t.pitch_angle_tolerance);
    ReadColumn(row, u"zoom_return_modifier", t.zoom_return_modifier);
    ReadColumn(row, u"pitch_return_modifier", t.pitch_return_modifier);
    ReadColumn(row, u"tether_out_return_modifier", t.tether_out_return_modifier);
    ReadColumn(row, u"tether_in_return_multiplier", t.tether_in_return_multiplier);
    ReadColumn(row, u"return_from_incline_modifier", t.return_from_incline_modifier);
    ReadColumn(row, u"horizontal_return_modifier", t.horizontal_return_modifier);
    ReadColumn(row, u"yaw_behavior_speed_multiplier", t.yaw_behavior_speed_multiplier);
    t.yaw_behavior_speed_multiplier = std::clamp(t.yaw_behavior_speed_multiplier, 0.1f, 20.0f);
    ReadColumn(row, u"camera_collision_padding", t.camera_collision_padding);
    // The padding is the fraction of the distance to the pivot that a camera gives up at a hit, so
    // staying below 1 keeps the camera from reaching the pivot.
    t.camera_collision_padding = std::clamp(t.camera_collision_padding, 0.0f, 0.75f);
    ReadColumn(row, u"glide_speed", t.glide_speed);
    ReadColumn(row, u"fade_player_min_range", t.fade_player_min_range);
    ReadColumn(row, u"min_movement_delta_tolerance", t.min_movement_delta_tolerance);
    ReadColumn(row, u"min_glide_distance_tolerance", t.min_glide_distance_tolerance);
    ReadColumn(row, u"look_forward_offset", t.look_forward_offset);
    ReadColumn(row, u"look_up_offset", t.look_up_offset);
    ReadColumn(row, u"minimum_vertical_dampening_distance", t.minimum_vertical_dampening_distance);
    ReadColumn(row, u"maximum_vertical_dampening_distance", t.maximum_vertical_dampening_distance);
    // Stored as a width that cannot be negative: a minimum of 2 and a maximum of 5 give 3, while 5
    // and 2 give 0.
    t.verticalDampeningRange =
        std::max(0.0f, t.maximum_vertical_dampening_distance - t.minimum_vertical_dampening_distance);
    ReadColumn(row, u"minimum_ignore_jump_distance", t.minimum_ignore_jump_distance);
    ReadColumn(row, u"maximum_ignore_jump_distance", t.maximum_ignore_jump_distance);
    t.ignoreJumpRange = std::max(0.0f, t.maximum_ignore_jump_distance - t.minimum_ignore_jump_distance);
    ReadColumn(row, u"maximum_auto_glide_angle", t.maximum_auto_glide_angle);
    ReadColumn(row, u"minimum_tether_glide_distance", t.minimum_tether_glide_distance);
    ReadColumn(row, u"horizontal_rotate_tolerance", t.horizontal_rotate_tolerance);
    ReadColumn(row, u"horizontal_rotate_modifier", t.horizontal_rotate_modifier);

    float desiredMin = 0.0f;
    float desiredMax = 0.0f;
    ReadColumn(row, u"minimum_pitch_desired", desiredMin);
    ReadColumn(row, u"maximum_pitch_desired", desiredMax);
    // A maximum below the minimum is raised to it, so columns of 10 and 5 degrees both become 10.
    // The setters then clamp the two values to the pitch limits.
    desiredMax = std::max(desiredMax, desiredMin);
    SetDesiredPitchMin(desiredMin, true);
    SetDesiredPitchMax(desiredMax, true);
}

void KYNGameplayCamera::ZoomBy(float input)
{
    // std::clamp needs minZoom to be no greater than maxZoom, so whoever changes the zoom range
    // must keep that order.
    zoom = std::clamp(zoom + input * zoomInputScale, minZoom, maxZoom);
}

// While followLocalPlayer is set, the next UpdateTarget replaces this id with that of the
// controlled object.
bool KYNGameplayCamera::AttachToObject(KYNOBJID id, bool lockPosition, bool lockRotation)
{
    targetId = id;
    lockPositionToTarget = lockPosition;
    lockRotationToTarget = lockRotation;
    return true;
}

// The answer comes back inside the wrapper's msg. The result tells whether the message was
// handled, which UpdateTarget uses to notice that its target has gone.
bool KYNGameplayCamera::SendToObject(GameMsgWrapperBase& wrapper)
{
    return table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &wrapper, KYN_MSG_SITE);
}

// Id 0 is not asked and gets the default FadeAnswer. For other ids the send result is ignored, so
// an object that does not answer is described by the initial values of the message.
KYNGameplayCamera::FadeAnswer KYNGameplayCamera::AskPrefersFade(KYNOBJID id)
{
    FadeAnswer answer;
    if (id == 0)
    {
        return answer;
    }
    GameMsgWrapper<GetPrefersFade> ask(id);
    SendToObject(ask);
    answer.prefersFade = ask.msg.bPrefersFade;
    answer.ignoresCamera = ask.msg.bIgnoresCamera;
    answer.gradualSnap = ask.msg.bGradualSnap;
    return answer;
}

// Takes the first hit, in the order the physics interface lists them, whose object neither prefers
// to fade nor ignores the camera. The point is therefore the nearest one only if the hits come
// nearest first. Objects are asked one at a time until one blocks, and hit and answer are written
// only when the result is true.
bool KYNGameplayCamera::FirstBlockingHit(const NiPoint3& from, const NiPoint3& to, uint32_t filter,
                                         NiPoint3& hit, FadeAnswer& answer)
{
    std::vector<PeRaycastHitRecord> hits;
    PhysicsRaycastAllMsg ray;
    ray.worldIndex = 0;
    ray.from = from;
    ray.to = to;
    ray.collisionInfo = filter;
    ray.hits = &hits;
    // A physics interface that does not handle the ray leaves nothing in the way.
    if (!table.SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &ray, KYN_MSG_SITE))
    {
        return false;
    }
    for (const PeRaycastHitRecord& record : hits)
    {
        const FadeAnswer asked = AskPrefersFade(record.objectId);
        if (!asked.prefersFade && !asked.ignoresCamera)
        {
            hit = record.point;
            answer = asked;
            return true;
        }
    }
    return false;
}

void KYNGameplayCamera::SendTransparency(KYNOBJID id, float alpha)
{
    GameMsgWrapper<SetTransparency> fade(id);
    fade.msg.fAlphaValue = alpha;
    SendToObject(fade);
}

// Sends messages only for changes: with {1, 2} faded and {2, 3} wanted, 3 is faded, 1 is made
// opaque and 2 hears nothing. An empty wanted set makes every listed object opaque again.
// std::set_difference needs sorted input, which std::set provides, and fadeList is replaced last
// because both differences are taken against its old content.
void KYNGameplayCamera::SwapFadeList(std::set<KYNOBJID>& fadeList, const std::set<KYNOBJID>& wanted)
{
    std::vector<KYNOBJID> joining;
    std::vector<KYNOBJID> leaving;
    std::set_difference(wanted.begin(), wanted.end(), fadeList.begin(), fadeList.end(),
                        std::back_inserter(joining));
    std::set_difference(fadeList.begin(), fadeList.end(), wanted.begin(), wanted.end(),
                        std::back_inserter(leaving));
    for (KYNOBJID id : joining)
    {
        SendTransparency(id, kFadedAlpha);
    }
    for (KYNOBJID id : leaving)
    {
        SendTransparency(id, kOpaqueAlpha);
    }
    fadeList = wanted;
}

// Returns how far the point must rise for both corners to stand kGroundClearance above the ground
// below them. The larger need wins: ground at 4 under a corner at 3.5 needs 4 + 1 - 3.5 = 1.5. A
// result of 0 means no lift is needed, and groundFound tells that case from having no ground at
// all. The corners are turned by the current forward, up and right, so these must already fit the
// point.
float KYNGameplayCamera::GroundClearanceNeed(const NiPoint3& point, bool zeroIsNoGround, bool& groundFound)
{
    const NiFrustum& f = GetViewFrustum();
    const NiMatrix3 rotation(forward, up, right);
    const NiPoint3 corners[2] = {
        NiPoint3(f.m_fLeft - kCornerMargin, f.m_fBottom - kCornerMargin, f.m_fNear),
        NiPoint3(f.m_fRight + kCornerMargin, f.m_fBottom - kCornerMargin, f.m_fNear)};
    float need = 0.0f;
    groundFound = false;
    for (const NiPoint3& corner : corners)
    {
        const NiPoint3 world = rotation * corner + point;
        PhysicsGetHeightMsg ground;
        ground.worldIndex = 0;
        ground.x = world.x;
        ground.z = world.z;
        table.SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &ground, KYN_MSG_SITE);
        // Under this flag a height of exactly 0 means no ground at this corner, so a surface that
        // really lies at 0 is passed over as well.
        if (zeroIsNoGround && ground.y == 0.0f)
        {
            continue;
        }
        groundFound = true;
        need = std::max(need, ground.y + kGroundClearance - world.y);
    }
    return need;
}

// terrainLift belongs to the caller and must be kept between frames. It jumps up to a greater need
// at once; with verticalLock it eases down when the need shrinks, and without the lock it follows
// the need directly. The result tells whether the point was raised.
bool KYNGameplayCamera::LiftOverTerrain(NiPoint3& point, bool zeroIsNoGround, float dt, float& terrainLift)
{
    PerfProfileScope scope("ProcessTerrainCollision");
    // The clearance is measured with the camera's axes, so the view is aimed from this point
    // first. It is aimed again after the lift, because the raised point sees the focus at another
    // angle.
    LookAt(point, focusPoint);
    bool groundFound = false;
    const float need = GroundClearanceNeed(point, zeroIsNoGround, groundFound);
    if (!groundFound)
    {
        terrainLift = 0.0f;
        return false;
    }
    if (!verticalLock || terrainLift <= need + tuning.min_movement_delta_tolerance)
    {
        terrainLift = need;
    }
    else
    {
        // Removes a share of the remaining lift, not a fixed amount: a factor of 0.25 turns a lift
        // of 4 into 3, then into 2.25.
        terrainLift -= terrainLift * RateFactor(dt, kTerrainEaseRate);
    }
    if (terrainLift <= 0.0f)
    {
        terrainLift = 0.0f;
        return false;
    }
    point.y += terrainLift;
    LookAt(point, focusPoint);
    return true;
}

// Refreshes the target's position, orientation and jump state. When following the local player the
// id is asked for on each call, so a change of controlled object is picked up. With no target, or
// when physics does not confirm that the position is in bounds, the previous position and
// orientation stay as they are.
void KYNGameplayCamera::UpdateTarget()
{
    if (followLocalPlayer)
    {
        KYNMsg5006 controlled;
        table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &controlled, KYN_MSG_SITE);
        targetId = controlled.controlledID;
    }
    if (targetId == 0)
    {
        return;
    }
    // The id is remembered because targetId could be changed while the message is being handled.
    // Only if it is still the id that was asked does a failed send clear the target and its locks.
    const KYNOBJID asked = targetId;
    GameMsgWrapper<::GetPosition> where(asked);
    if (!SendToObject(where) && targetId == asked)
    {
        // The target has gone.
        targetId = 0;
        lockPositionToTarget = false;
        lockRotationToTarget = false;
    }
    PhysicsIsPositionInBoundsMsg inside;
    inside.worldIndex = 0;
    inside.position = where.msg.pos;
    if (!table.SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &inside, KYN_MSG_SITE))
    {
        return;
    }
    targetPosition = where.msg.pos;
    GameMsgWrapper<GetRotation> turn(targetId);
    SendToObject(turn);
    // The quaternion takes w first. targetRotation is the matrix form of the same turn, so the two
    // have to be updated together.
    targetOrientation = NiQuaternion(turn.msg.w, turn.msg.x, turn.msg.y, turn.msg.z);
    targetOrientation.ToRotation(targetRotation);
    targetJumping = IsObjectJumping(targetId);
}

// The send result is not checked, so an object that does not answer is judged by the message's
// initial state.
bool KYNGameplayCamera::IsObjectJumping(KYNOBJID id)
{
    GameMsgWrapper<GetMotionState> motion(id);
    SendToObject(motion);
    return motion.msg.state == 2 || motion.msg.state == 4;
}

// Moves by a share of the whole zoom range in the current direction. With a range of 35 to 100 and
// an input of 0.1 the step is 6.5: going outward from 97, 103.5 is too far and the zoom stops at
// 100. The next step starts within 1 of the end, so it flips the direction and goes to 93.5.
void KYNGameplayCamera::StepZoom(float input)
{
    float step = (maxZoom - minZoom) * input;
    if (!zoomStepOutward)
    {
        step = -step;
    }
    const float candidate = zoom + step;
    const float back = zoom - step;
    // At an end the steps bounce back toward the other end.
    if (candidate > maxZoom)
    {
        if (std::fabs(maxZoom - zoom) <= 1.0f)
        {
            zoomStepOutward = !zoomStepOutward;
            zoom = back;
        }
        else
        {
            zoom = maxZoom;
        }
    }
    else if (candidate < minZoom)
    {
        if (std::fabs(minZoom - zoom) <= 1.0f)
        {
            zoomStepOutward = !zoomStepOutward;
            zoom = back;
        }
        else
        {
            zoom = minZoom;
        }
    }
    else
    {
        zoom = candidate;
    }
    // The bounced value has not been checked against the other end. An input above 1 makes the
    // step longer than the range, and this brings the result back inside.
    zoom = std::clamp(zoom, minZoom, maxZoom);
}

// A value outside the limits is not moved to the nearer one: too low and too high both give
// kPitchLimit, as does a value below minPitch. The current pitch and desired pitch are left alone
// and meet the new limit only when they are next set with clamping.
void KYNGameplayCamera::SetMaxPitch(float a)
{
    if (a < -kPitchLimit || a > kPitchLimit)
    {
        a = kPitchLimit;
    }
    maxPitch = minPitch > a ? kPitchLimit : a;
}

// Mirrors SetMaxPitch, falling back to -kPitchLimit. The order of the two calls matters when the
// range moves: going from -0.5..0.5 to 0.6..0.8 needs the maximum first, since a minimum of 0.6 is
// above the old maximum and would fall back.
void KYNGameplayCamera::SetMinPitch(float a)
{
    if (a < -kPitchLimit || a > kPitchLimit)
    {
        a = -kPitchLimit;
    }
    minPitch = a > maxPitch ? -kPitchLimit : a;
}

void KYNGameplayCamera::SetPitch(float a)
{
    pitch = std::clamp(a, minPitch, maxPitch);
}

// With skipClamp the pitch may pass its limits and stays there until a later clamped change brings
// it back.
void KYNGameplayCamera::PitchBy(float input, bool skipClamp)
{
    pitch += input * moveScale * pitchInputScale;
    if (!skipClamp)
    {
        pitch = std::clamp(pitch, minPitch, maxPitch);
    }
}

void KYNGameplayCamera::YawBy(float input, bool skipWrap)
{
    const float d = input * moveScale * yawInputScale;
    yawInput += d;
    yaw += d;
    if (skipWrap)
    {
        return;
    }
    if (yaw > kTwoPi)
    {
        yaw -= kTwoPi;
    }
    else if (yaw < 0.0f)
    {
        yaw += kTwoPi;
    }
}

// Clamped to the pitch limits in force now, and not revisited if those limits change later. With
// inDegrees false the value is taken as radians.
void KYNGameplayCamera::SetDesiredPitchMax(float a, bool inDegrees)
{
    desiredPitchMax = std::clamp(inDegrees ? a * kRadiansPerDegree : a, minPitch, maxPitch);
}

void KYNGameplayCamera::SetDesiredPitchMin(float a, bool inDegrees)
{
    desiredPitchMin = std::clamp(inDegrees ? a * kRadiansPerDegree : a, minPitch, maxPitch);
}

// Takes both values in degrees. A reset restores the default range and ignores the other
// arguments. Without blend the range runs from valueA to valueB; with it, the range is 5 degrees
// wide around a centre derived from just one of them, picked by useA.
void KYNGameplayCamera::SetDesiredPitchRange(float valueA, float valueB, float t, bool useA, bool blend,
                                             bool reset)
{
    if (reset)
    {
        SetDesiredPitchMax(kDesiredPitchMax, false);
        SetDesiredPitchMin(kDesiredPitchMin, false);
        return;
    }
    constexpr float kToRadians = std::numbers::pi_v<float> / 180.0f;
    float high = valueB * kToRadians;
    float low = valueA * kToRadians;
    if (blend)
    {
        const float c = (useA ? valueA : valueB) * kToRadians;
        // A linear blend: t of 0 gives kDesiredPitchMax, 1 gives the chosen angle and 0.5 the
        // middle between them. The sign of t is ignored, and a size above 1 runs past the chosen
        // angle until the setters clamp it.
        const float centre = (c - kDesiredPitchMax) * std::fabs(t) + kDesiredPitchMax;
        high = centre + kBlendHalfWidth;
        low = centre - kBlendHalfWidth;
    }
    SetDesiredPitchMax(high, false);
    SetDesiredPitchMin(low, false);
}

// Each axis is tested on its own, so noise on one does not hold back another. With useStepZoom,
// zoomDelta is ignored and the step is taken without the epsilon test.
void KYNGameplayCamera::ApplyInput(float yawDelta, float pitchDelta, float zoomDelta, float stepZoomDelta,
                                   bool skipYawWrap, bool skipPitchClamp, bool useStepZoom)
{
    if (std::fabs(yawDelta) > kInputEpsilon)
    {
        YawBy(yawDelta, skipYawWrap);
    }
    if (std::fabs(pitchDelta) > kInputEpsilon)
    {
        PitchBy(pitchDelta, skipPitchClamp);
        // While the local character's flag is unset, each pitch input reports the right mouse
        // button to the UI. Nothing here sets the flag, so the reports go on until it is set
        // elsewhere.
        KYNMsg5004 player;
        table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &player, KYN_MSG_SITE);
        GameMsgWrapper<GetFlag> taught(player.localCharacterID);
        taught.msg.iFlagID = kRightMouseTaughtFlag;
        SendToObject(taught);
        if (!taught.msg.bFlag)
        {
            UISendMessage pressed;
            pressed.FromServiceName("ControlInputPressed");
            pressed.args.SetObject();
            pressed.args.GetOrCreateMember("key").SetStringW(u"RIGHTMOUSE");
            table.SendInterfaceMessage(KYN_INTERFACE_UI, &pressed, KYN_MSG_SITE);
        }
    }
    if (useStepZoom)
    {
        StepZoom(stepZoomDelta);
    }
    else if (std::fabs(zoomDelta) > kInputEpsilon)
    {
        ZoomBy(zoomDelta);
    }
}

// The casts are unchecked, so the type in each case must be the one that owns the kID. Messages
// without a case go on to KYNCamera.
bool KYNGameplayCamera::iSendMessage(BaseMessage* message)
{
    switch (message->msgID)
    {
    case CameraMsg3005::kID:
    {
        const auto& attach = static_cast<CameraMsg3005&>(*message);
        AttachToObject(attach.id, attach.lockPosition, attach.lockRotation);
        return true;
    }
    case CameraMsg3020::kID:
        static_cast<CameraMsg3020&>(*message).distanceSquared = targetDistanceSquared;
        // The distance is written either way; false tells the sender that there is no target for
        // it to refer to.
        return targetId != 0;
    case CameraMsg3038::kID:
    {
        auto& locks = static_cast<CameraMsg3038&>(*message);
        locks.horizontalLock = horizontalLock;
        locks.verticalLock = verticalLock;
        locks.rotationLockToPlayer = rotationLockToPlayer;
        locks.positionLockToPlayer = positionLockToPlayer;
        return true;
    }
    case CameraMsg3039::kID:
        static_cast<CameraMsg3039&>(*message).targetId = targetId;
        return true;
    case CameraMsg3043::kID:
        horizontalLock = static_cast<CameraMsg3043&>(*message).value;
        return true;
    case CameraMsg3044::kID:
        positionLockToPlayer = static_cast<CameraMsg3044&>(*message).value;
        return true;
    case CameraMsg3045::kID:
        rotationLockToPlayer = static_cast<CameraMsg3045&>(*message).value;
        return true;
    case CameraMsg3046::kID:
        verticalLock = static_cast<CameraMsg3046&>(*message).value;
        return true;
    case CameraMsg3083::kID:
        horizontalLock = !horizontalLock;
        return true;
    case CameraMsg3084::kID:
        positionLockToPlayer = !positionLockToPlayer;
        return true;
    case CameraMsg3085::kID:
        rotationLockToPlayer = !rotationLockToPlayer;
        return true;
    case CameraMsg3086::kID:
        verticalLock = !verticalLock;
        return true;
    case CameraMsg3050::kID:
        yaw = 0.0f;
        return true;
    case CameraInputDeltaMsg::kID:
    {
        const auto& input = static_cast<CameraInputDeltaMsg&>(*message);
        // The skip flags pass straight through, so the sender decides whether yaw is wrapped and
        // pitch is clamped for this input.
        ApplyInput(input.yawInput, input.pitchInput, input.zoomInput, input.stepZoomInput, input.skipYawWrap,
                   input.skipPitchClamp, input.useStepZoom);
        return true;
    }
    case CameraMsg3064::kID:
        yawGlideRequested = static_cast<CameraMsg3064&>(*message).value;
        return true;
    case CameraMsg3070::kID:
    {
        const auto& high = static_cast<CameraMsg3070&>(*message);
        SetDesiredPitchMax(high.value, high.inDegrees);
        return true;
    }
    case CameraMsg3071::kID:
    {
        const auto& low = static_cast<CameraMsg3071&>(*message);
        SetDesiredPitchMin(low.value, low.inDegrees);
        return true;
    }
    case CameraMsg3072::kID:
    {
        const auto& range = static_cast<CameraMsg3072&>(*message);
        SetDesiredPitchRange(range.valueA, range.valueB, range.blend, range.useA, range.blendToCentre,
                             range.reset);
        return true;
    }
    case CameraMsg3075::kID:
        SetPitch(static_cast<CameraMsg3075&>(*message).pitch);
        return true;
    case CameraMsg3076::kID:
        SetMaxPitch(static_cast<CameraMsg3076&>(*message).value);
        return true;
    case CameraMsg3077::kID:
        SetMinPitch(static_cast<CameraMsg3077&>(*message).value);
        return true;
    case CameraMsg3079::kID:
        zoomInputActive = static_cast<CameraMsg3079&>(*message).value;
        return true;
    case CameraMsg3080::kID:
        SetYawFromDirection(static_cast<CameraMsg3080&>(*message).direction);
        return true;
    default:
        return KYNCamera::iSendMessage(message);
    }
}
