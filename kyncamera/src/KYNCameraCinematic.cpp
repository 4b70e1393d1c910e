/*
 * Plays a camera path in timed phases: a blend from the current view to the first waypoint, the
 * spline itself, then a chained path, a hold or a blend out to the camera to return to.
 * PlayCinematic derives the time marks from one clock reading, and Run picks the phase by
 * comparing the clock with them, which is why its frame time goes unused. A null currentPath means
 * there is nothing to play, and Run then shows the camera's own pose. The final switch goes
 * through an end message to the camera interface, and the answer decides whether the view must
 * hold instead.
 */
#include "kyncamera/KYNCameraCinematic.h"

#include "gamemessages/CinematicUpdate.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/SetStunned.h"
#include "gamemessages/SetVisible.h"
#include "kyncamera/CameraEndCinematicMsg.h"
#include "kyncamera/CameraGetTransformMsg.h"
#include "kyncamera/CameraMsg3010.h"
#include "kyncamera/CameraMsg3015.h"
#include "kyncamera/CameraMsg3023.h"
#include "kyncamera/CameraMsg3027.h"
#include "kyncamera/CameraMsg3028.h"
#include "kyncamera/CameraMsg3030.h"
#include "kyncamera/CameraMsg3032.h"
#include "kyncamera/CameraMsg3056.h"
#include "kyncamera/CameraMsg3080.h"
#include "kyncamera/CameraPlayCinematicMsg.h"
#include "kyncamera/CameraSetActiveMsg.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/KYNMsg5005.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelGetPathByNameMsg.h"
#include "kynlevel/LevelPath.h"
#include "kynutil/KynFrameTimer.h"
#include "platform/engine/NiQuaternion.h"

#include <algorithm>

namespace
{
// Valid indices run from 0 to 12, so the -2 that stands for no return camera fails IsSlot.
constexpr int32_t kSlotCount = 13;

bool IsSlot(int32_t index)
{
    return index >= 0 && index < kSlotCount;
}

NiPoint3 Normalized(NiPoint3 v)
{
    v.Unitize();
    return v;
}

// Columns view', up and right: up is kept and the view made perpendicular to it.
NiMatrix3 RotationFromViewAndUp(NiPoint3 view, NiPoint3 up)
{
    // A view tilted 30 degrees above the horizon with up at (0, 1, 0) comes out level, because the
    // part of the view along up is removed.
    view.Unitize();
    up.Unitize();
    const NiPoint3 right = Normalized(view.Cross(up));
    return NiMatrix3(Normalized(up.Cross(right)), up, right);
}
} // namespace

KYNCameraCinematic::KYNCameraCinematic(KYNInterfaceTable& interfaces, std::u16string cameraName, Clock now)
    : KYNCamera(interfaces, std::move(cameraName)), ghostUpdater(interfaces), clock(std::move(now))
{
    KYNCameraCinematic::Reset();
}

float KYNCameraCinematic::Now() const
{
    // Time marks and the values compared with them must come from this one source, or the phases
    // would shift.
    return clock ? clock() : GetKynFrameTimer().GetTimeSeconds();
}

void KYNCameraCinematic::Reset()
{
    KYNCamera::Reset();
    currentPath = nullptr;
    // Any negative value lets the next PlayCinematic choose a return camera.
    returnCameraIndex = -2;
    startTime = pathStartTime = pathEndTime = endTime = -1.0f;
    endBehavior = RETURN;
    leadOutActive = false;
    lastWaypointIndex = -1;
    lastUpdateTime = 0.0f;
    playing = false;
    localCharLocked = false;
}

void KYNCameraCinematic::StartRendering()
{
    // PlayCinematic stores this pose before it asks for activation, so it is ready when that
    // request starts the rendering.
    ghostUpdater.Start(leadInStartPose.position);
}

void KYNCameraCinematic::StopRendering()
{
    ghostUpdater.Stop();
    SetLocalCharLocked(false);
    // Another camera switch may cut a cinematic before its own end: the character is shown again, or it
    // would stay hidden with nothing left to show it.
    SetLocalCharVisibility(false);
    ClearPath();
}

// Drops the path, its name and its time marks but leaves playing and the character flags alone.
// With the name empty, EndCinematic accepts only requests that name no path.
void KYNCameraCinematic::ClearPath()
{
    currentPathName.clear();
    currentPath = nullptr;
    returnCameraIndex = -2;
    startTime = pathStartTime = pathEndTime = endTime = -1.0f;
    endBehavior = RETURN;
    leadOutActive = false;
    lastWaypointIndex = -1;
    lastUpdateTime = 0.0f;
}

const LevelPath* KYNCameraCinematic::GetPathByName(const std::u16string& pathName)
{
    // A path with no follow-up reaches this through CheckLastWaypoint, and no message is sent for
    // it.
    if (pathName.empty())
    {
        return nullptr;
    }
    LevelGetPathByNameMsg ask;
    ask.name = pathName;
    table.SendInterfaceMessage(KYN_INTERFACE_LEVEL, &ask, KYN_MSG_SITE);
    return ask.path;
}

// CameraMsg3032 asks for the last gameplay camera; any other id is answered with the active
// camera's index.
int32_t KYNCameraCinematic::AskIndex(uint32_t messageId)
{
    if (messageId == CameraMsg3032::kID)
    {
        CameraMsg3032 last;
        table.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &last, KYN_MSG_SITE);
        return last.index;
    }
    CameraMsg3028 active;
    active.cameraIndex = BaseCameraMessage::kActiveCamera;
    table.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &active, KYN_MSG_SITE);
    return active.index;
}

KYNCameraCinematic::CameraPose KYNCameraCinematic::CameraToTransform(int32_t index)
{
    CameraPose pose;
    CameraMsg3023 ask;
    ask.cameraIndex = index;
    table.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &ask, KYN_MSG_SITE);
    // An index without a camera yields a default pose, not an error.
    if (ask.camera == nullptr)
    {
        return pose;
    }
    pose.rotation = ask.camera->GetWorldRotate();
    pose.position = ask.camera->GetWorldTranslate();
    CameraMsg3030 fieldOfView;
    fieldOfView.cameraIndex = index;
    table.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &fieldOfView, KYN_MSG_SITE);
    // Stored as a vertical angle so it can be blended directly with waypoint values, which are
    // used without conversion.
    pose.fieldOfView = LevelPath::HorizontalFOVToVerticalFOV(fieldOfView.fieldOfView);
    return pose;
}

KYNCameraCinematic::CameraPose KYNCameraCinematic::WaypointPose(const LevelPath& path, uint32_t index)
{
    CameraPose pose;
    const LevelPathWaypoint* waypoint = path.GetWaypoint(index);
    if (waypoint == nullptr)
    {
        return pose;
    }
    pose.position = waypoint->GetPosition();
    waypoint->GetRotation().ToRotation(pose.rotation);
    pose.fieldOfView = waypoint->GetFieldOfView();
    return pose;
}

void KYNCameraCinematic::ApplyPose(const CameraPose& pose, bool convert)
{
    // Path and blended poses hold a vertical angle and need converting. UpdateEffects passes the
    // camera's own horizontal angle with convert false, since a second conversion would change the
    // view.
    SetFieldOfView(convert ? LevelPath::VerticalFOVToHorizontalFOV(pose.fieldOfView) : pose.fieldOfView);
    SetRotate(pose.rotation);
    SetTranslate(pose.position);
    // Refreshes the world transform from the local one just set; FinishFrame reads the world
    // values.
    Update(0.0f);
}

void KYNCameraCinematic::ApplyOwnPose()
{
    SetRotate(NiMatrix3(forward, up, right));
    SetTranslate(position);
    Update(0.0f);
}

void KYNCameraCinematic::BlendPoses(const CameraPose& a, const CameraPose& b, float x)
{
    CameraPose blended;
    blended.fieldOfView = a.fieldOfView + (b.fieldOfView - a.fieldOfView) * x;
    blended.position = a.position + (b.position - a.position) * x;
    NiQuaternion from;
    NiQuaternion to;
    from.FromRotation(a.rotation);
    to.FromRotation(b.rotation);
    // The short way round.
    if (NiQuaternion::Dot(from, to) < 0.0f)
    {
        // A quaternion and its negative describe the same rotation, so the flip changes only the
        // route of the slerp, not its end.
        to = -to;
    }
    NiQuaternion::Slerp(x, from, to).ToRotation(blended.rotation);
    ApplyPose(blended, true);
}

// Eases with smoothstep, so the move starts and ends at rest: a quarter of the time gives 0.0625 *
// 2.5 = 0.156 of the way, half gives 0.5. When t0 equals t1 the middle branch can't be reached, so
// the division never meets a zero span and x is 1 from t1 on.
void KYNCameraCinematic::BlendPosesSmooth(float t0, float t1, float now, const CameraPose& a,
                                          const CameraPose& b)
{
    float x = 1.0f;
    if (now < t0)
    {
        x = 0.0f;
    }
    else if (now < t1)
    {
        const float u = (now - t0) / (t1 - t0);
        x = u * u * (3.0f - 2.0f * u);
    }
    BlendPoses(a, b, x);
}

bool KYNCameraCinematic::PlayCinematic(const CameraPlayCinematicMsg* request, int32_t activeIndex)
{
    if (request == nullptr || !IsSlot(activeIndex))
    {
        return false;
    }
    const LevelPath* path = GetPathByName(request->pathName);
    // Refusals come before any field is written, so a rejected request leaves the running
    // cinematic untouched.
    if (path == nullptr || path->GetWaypointCount() == 0 ||
        (request->skipIfSamePath && request->pathName == currentPathName && playing))
    {
        return false;
    }
    const float now = Now();
    currentPathName = request->pathName;
    currentPath = path;
    // An advance puts the start in the past: 2 seconds of advance with a lead-in of 1.5 begins
    // half a second into the path. A negative lead-in counts as none.
    startTime = now - request->startTimeAdvance;
    pathStartTime = std::max(startTime + request->leadIn, startTime);
    pathEndTime = pathStartTime + std::max(0.0f, path->GetPathTime());
    // The last waypoint's speed value serves as a duration here: the seconds between the path's
    // end and the cinematic's end, used for the lead-out or as the lead-in of a chained path.
    endTime = pathEndTime + path->GetWaypoint(path->GetWaypointCount() - 1)->GetSpeed();
    endBehavior = request->endBehavior;
    leadOutActive = false;
    playing = true;
    SetLocalCharLocked(request->lockPlayer);
    SetLocalCharVisibility(request->hidePlayerDuringCine);

    // Copy and start pose must be taken before the activation below, while kActiveCamera still
    // stands for the camera the lead-in leaves from.
    CameraMsg3010 copy;
    copy.cameraIndex = kCinematicIndex;
    copy.sourceIndex = BaseCameraMessage::kActiveCamera;
    table.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &copy, KYN_MSG_SITE);
    leadInStartPose = CameraToTransform(BaseCameraMessage::kActiveCamera);
    leadInEndPose = WaypointPose(*path, 0);
    // A chained or repeated start keeps the first camera to return to.
    if (returnCameraIndex < 0)
    {
        // A start while this camera is already active (and nothing to return to) goes back to the last
        // gameplay camera, or its end could never leave this camera.
        returnCameraIndex = activeIndex != kCinematicIndex ? activeIndex : AskIndex(CameraMsg3032::kID);
    }
    CameraSetActiveMsg activate;
    activate.cameraIndex = kCinematicIndex;
    table.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &activate, KYN_MSG_SITE);
    // Until the next Run the camera already shows the view from which the lead-in starts.
    ApplyPose(leadInStartPose, true);
    // Resetting to -1 lets FinishFrame report waypoint 0 of the new path.
    lastWaypointIndex = -1;
    lastUpdateTime = startTime;
    SendUpdateMessage(static_cast<int32_t>(::CinematicUpdateEvent::STARTED), -1, startTime);
    return true;
}

// An empty path name ends whatever runs, while a name must match the current path. The result is
// true for a started lead-out or a completed switch.
bool KYNCameraCinematic::EndCinematic(const CameraEndCinematicMsg* request)
{
    if (request == nullptr || (!request->pathName.empty() && request->pathName != currentPathName))
    {
        return false;
    }
    const float now = Now();
    // Turns the request into a blend out. With the path marks at now, Run passes by the lead-in
    // and path phases, and leadOutActive keeps the last-waypoint check and the WAIT hold from
    // catching the frame. When endTime is reached, Run sends a second end request that takes the
    // route below.
    if (request->leadOut > 0.0f)
    {
        holdPose = currentPose;
        startTime = pathStartTime = pathEndTime = now;
        endTime = now + request->leadOut;
        leadOutActive = true;
        return true;
    }
    // Both messages go to the last gameplay camera before the switch, even if returnCameraIndex
    // names another camera or the return is then refused.
    const int32_t gameplay = AskIndex(CameraMsg3032::kID);
    CameraMsg3015 runOnce;
    runOnce.cameraIndex = gameplay;
    table.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &runOnce, KYN_MSG_SITE);
    CameraMsg3080 behind;
    behind.cameraIndex = gameplay;
    behind.direction = NiPoint3::ZERO;
    table.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &behind, KYN_MSG_SITE);
    // Returning to this camera's own slot would not end anything. Run answers the refusal by
    // holding the view.
    if (!IsSlot(returnCameraIndex) || returnCameraIndex == kCinematicIndex)
    {
        return false;
    }
    CameraSetActiveMsg activate;
    activate.cameraIndex = returnCameraIndex;
    table.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &activate, KYN_MSG_SITE);
    playing = false;
    if (!request->leavePlayerLocked)
    {
        SetLocalCharLocked(false);
    }
    SetLocalCharVisibility(false);
    return true;
}

// The phases are tested in time order and the first match finishes the frame, so each test may
// rely on the earlier marks having passed.
void KYNCameraCinematic::Run(float)
{
    const float now = Now();
    // The own pose is the one kept in position, forward, up and right, set by CameraMsg3056 or
    // saved when an end had nowhere to go.
    if (currentPath == nullptr || currentPath->GetWaypointCount() == 0)
    {
        ApplyOwnPose();
        UpdateEffects(now);
        return;
    }
    if (now < pathStartTime)
    {
        BlendPosesSmooth(startTime, pathStartTime, now, leadInStartPose, leadInEndPose);
        FinishFrame(now, -1);
        return;
    }
    if (now < pathEndTime)
    {
        RunPath(now);
        return;
    }
    // True means a chained path was requested. The frame stops there because the path and its time
    // marks may have been replaced during the send.
    if (CheckLastWaypoint(now))
    {
        return;
    }
    if (endBehavior == WAIT && !leadOutActive)
    {
        // The view stays at the end until an end request arrives.
        ApplyPose(holdPose, true);
        FinishFrame(now, -1);
        return;
    }
    if (now < endTime)
    {
        RunLeadOut(now);
        return;
    }
    // Sent before the end request, because the message needs the path name and start times that
    // ClearPath wipes.
    SendUpdateMessage(static_cast<int32_t>(::CinematicUpdateEvent::ENDED), -1, now);
    CameraEndCinematicMsg end;
    end.cameraIndex = kCinematicIndex;
    // A lead-out that isn't positive makes EndCinematic switch at once; a positive one would start
    // another blend.
    end.leadOut = -1.0f;
    // If StopRendering ran during the send, currentPath is already null and there is nothing left
    // to hold.
    if (!table.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &end, KYN_MSG_SITE) && currentPath != nullptr)
    {
        // Nowhere to return to: the end is reported once rather than every frame, and the view holds where
        // the cinematic left it, as the camera's own pose.
        const NiMatrix3& shown = GetRotate();
        position = GetTranslate();
        SetFrame(shown.GetCol(0), shown.GetCol(2), shown.GetCol(1));
        // With no path, the next Run takes the own-pose branch and does not get here again.
        ClearPath();
    }
}

// GetSpeed of a waypoint is the time in seconds to the next one. With values 2, 3 and 1 and t = 4,
// the sums pass t at 5, so i = 2 and b = 1; that segment began at 5 - 3 = 2, and the fraction is
// (4 - 2) / 3 = 0.67.
void KYNCameraCinematic::RunPath(float now)
{
    const LevelPath& path = *currentPath;
    const float t = now - pathStartTime;
    const uint32_t count = path.GetWaypointCount();
    uint32_t i = 0;
    float before = 0.0f;
    for (uint32_t k = 0; k < count; ++k)
    {
        if (before > t)
        {
            i = k;
            break;
        }
        before += path.GetWaypoint(k)->GetSpeed();
    }
    const uint32_t b = i > 0 ? i - 1 : 0;
    const float span = path.GetWaypoint(b)->GetSpeed();
    const float begin = (i > 0 ? before : 0.0f) - span;
    // A segment without duration counts as fully travelled, which also avoids dividing by zero.
    const float fraction = span > 0.0f ? (t - begin) / span : 1.0f;
    LevelPathWaypoint::SplineKey where;
    LevelPathWaypoint::SplineKey view;
    LevelPathWaypoint::SplineKey upward;
    path.GetSplinePoint(b, i, fraction, where, &view, &upward);
    CameraPose pose;
    pose.position = NiPoint3(where.x, where.y, where.z);
    // The spline's fourth component carries the field of view, so it is interpolated together with
    // the position.
    pose.fieldOfView = where.w;
    pose.rotation =
        RotationFromViewAndUp(NiPoint3(view.x, view.y, view.z), NiPoint3(upward.x, upward.y, upward.z));
    ApplyPose(pose, true);
    FinishFrame(now, static_cast<int32_t>(b));
}

// Acts once per path, on the first frame past its end: lastWaypointIndex then equals the last
// index and later calls return false. A lead-out on request skips it, so no chained path starts
// from there.
bool KYNCameraCinematic::CheckLastWaypoint(float now)
{
    const uint32_t last = currentPath->GetWaypointCount() - 1;
    if (leadOutActive || lastWaypointIndex == static_cast<int32_t>(last))
    {
        return false;
    }
    // Takes the waypoint's exact pose, since the last path frame rarely falls right on the end.
    holdPose = currentPose = WaypointPose(*currentPath, last);
    lastWaypointIndex = static_cast<int32_t>(last);
    SendUpdateMessage(static_cast<int32_t>(::CinematicUpdateEvent::WAYPOINT), lastWaypointIndex, now);
    const LevelPath* next = GetPathByName(currentPath->GetNextCameraPath());
    if (next == nullptr || next->GetWaypointCount() == 0)
    {
        return false;
    }
    // The chained start's other fields keep their defaults, so it unlocks and shows the local character.
    CameraPlayCinematicMsg chain;
    chain.cameraIndex = kCinematicIndex;
    chain.pathName = currentPath->GetNextCameraPath();
    // The time the last waypoint sets aside after the path becomes the blend into the next one.
    chain.leadIn = endTime - pathEndTime;
    chain.endBehavior = endBehavior;
    table.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &chain, KYN_MSG_SITE);
    return true;
}

void KYNCameraCinematic::RunLeadOut(float now)
{
    // The pose is read anew each lead-out frame, after this request, so the blend aims at the
    // return camera's present view and not at one stored when the cinematic began.
    if (returnCameraIndex != kCinematicIndex)
    {
        CameraMsg3015 runOnce;
        runOnce.cameraIndex = returnCameraIndex;
        table.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &runOnce, KYN_MSG_SITE);
    }
    const CameraPose target = CameraToTransform(returnCameraIndex);
    // The span is the last waypoint's time at a natural end, or the requested lead-out, as
    // EndCinematic moved both marks.
    BlendPosesSmooth(pathEndTime, endTime, now, holdPose, target);
    FinishFrame(now, -1);
}

void KYNCameraCinematic::FinishFrame(float now, int32_t waypoint)
{
    // Read before the effects are applied, so a lead-out starting from currentPose does not
    // inherit their displacement. The ghost below gets the displaced position.
    currentPose = CameraToTransform(kCinematicIndex);
    UpdateEffects(now);
    ghostUpdater.Update(GetWorldTranslate());
    // Reports a waypoint once and only forwards. A long frame that jumps from waypoint 1 to 3
    // reports 3 alone; phases outside the path pass -1 and report none.
    if (waypoint >= 0 && lastWaypointIndex < waypoint)
    {
        lastWaypointIndex = waypoint;
        SendUpdateMessage(static_cast<int32_t>(::CinematicUpdateEvent::WAYPOINT), waypoint, now);
    }
}

void KYNCameraCinematic::UpdateEffects(float now)
{
    const float dt = now - lastUpdateTime;
    // Updated even when no effect runs, so an effect that starts later gets a normal step and not
    // all the time since the last one.
    lastUpdateTime = now;
    if (!HasEffects())
    {
        return;
    }
    const NiMatrix3& rotation = GetRotate();
    // Takes the undisturbed pose as the base. Effects write to the shown copies, and Run poses the
    // camera afresh before the next call, so position offsets do not add up.
    position = GetTranslate();
    // The matrix columns are view, up and right, while SetFrame takes right before up, hence 0, 2,
    // 1.
    SetFrame(rotation.GetCol(0), rotation.GetCol(2), rotation.GetCol(1));
    SaveBasePose();
    NiPoint3 shownPosition;
    NiPoint3 shownForward;
    NiPoint3 shownRight;
    NiPoint3 shownUp;
    float shownFieldOfView = fieldOfView;
    ApplyEffects(dt, shownPosition, shownForward, shownRight, shownUp, shownFieldOfView);
    CameraPose pose;
    pose.position = shownPosition;
    pose.rotation = RotationFromViewAndUp(shownForward, shownUp);
    pose.fieldOfView = shownFieldOfView;
    ApplyPose(pose, false);
}

void KYNCameraCinematic::SendUpdateMessage(int32_t event, int32_t waypoint, float now)
{
    KYNMsg5005 zone;
    table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &zone, KYN_MSG_SITE);
    if (zone.zoneControlID == 0)
    {
        return;
    }
    GameMsgWrapper<CinematicUpdate> update(zone.zoneControlID);
    update.msg.pathName = currentPathName;
    update.msg.event = static_cast<::CinematicUpdateEvent>(event);
    update.msg.waypoint = event == static_cast<int32_t>(::CinematicUpdateEvent::WAYPOINT) ? waypoint : -1;
    // During the lead-in now lies before pathStartTime, so the path time stays at 0 while the
    // overall time already runs.
    update.msg.pathTime = std::max(0.0f, now - pathStartTime);
    update.msg.overallTime = std::max(0.0f, now - startTime);
    table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &update, KYN_MSG_SITE);
}

KYNOBJID KYNCameraCinematic::LocalCharacter()
{
    KYNMsg5004 local;
    table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &local, KYN_MSG_SITE);
    return local.localCharacterID;
}

void KYNCameraCinematic::SetLocalCharLocked(bool lock)
{
    // Repeated calls with the same value send nothing, which keeps PUSH and POP paired.
    if (lock == localCharLocked)
    {
        return;
    }
    const KYNOBJID character = LocalCharacter();
    // The flag is left unchanged here, so a lock that reached no character is not followed by a
    // POP.
    if (character == 0)
    {
        return;
    }
    localCharLocked = lock;
    GameMsgWrapper<SetStunned> stun(character);
    stun.msg.StateChangeType = lock ? ::StateChangeType::PUSH : ::StateChangeType::POP;
    stun.msg.bCantMove = true;
    stun.msg.bCantTurn = true;
    stun.msg.bCantAttack = true;
    stun.msg.bCantEquip = true;
    stun.msg.bCantInteract = false;
    stun.msg.bIgnoreImmunity = true;
    table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &stun, KYN_MSG_SITE);
}

void KYNCameraCinematic::SetLocalCharVisibility(bool hidden)
{
    if (hidden == localCharHidden)
    {
        return;
    }
    const KYNOBJID character = LocalCharacter();
    if (character != 0)
    {
        GameMsgWrapper<SetVisible> show(character);
        show.msg.visible = !hidden;
        show.msg.fadeTime = 0.0f;
        table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &show, KYN_MSG_SITE);
    }
    // Unlike the lock, the flag is taken over even if there was no character to tell.
    localCharHidden = hidden;
}

bool KYNCameraCinematic::iSendMessage(BaseMessage* message)
{
    switch (message->msgID)
    {
    case CameraEndCinematicMsg::kID:
        return EndCinematic(static_cast<CameraEndCinematicMsg*>(message));
    case CameraGetTransformMsg::kID:
    {
        auto& transform = static_cast<CameraGetTransformMsg&>(*message);
        transform.transform = GetWorldTransform();
        transform.targetPosition = NiPoint3::ZERO;
        return true;
    }
    case CameraMsg3027::kID:
        // While another camera is active the name in the message stays as the sender set it, yet
        // the message counts as handled.
        if (AskIndex(CameraMsg3028::kID) == kCinematicIndex)
        {
            static_cast<CameraMsg3027&>(*message).pathName = currentPathName;
        }
        return true;
    case CameraPlayCinematicMsg::kID:
        // The active index is asked before anything switches, so it names the camera to come back
        // to.
        return PlayCinematic(static_cast<CameraPlayCinematicMsg*>(message), AskIndex(CameraMsg3028::kID));
    case CameraMsg3056::kID:
    {
        // Lasts only while no path is set; otherwise the next Run poses the camera along the path
        // again.
        const auto& pose = static_cast<CameraMsg3056&>(*message);
        position = pose.position;
        forward = pose.forward;
        right = pose.right;
        up = pose.up;
        ApplyOwnPose();
        return true;
    }
    default:
        return KYNCamera::iSendMessage(message);
    }
}
