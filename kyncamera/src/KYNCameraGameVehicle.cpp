/*
 * Drives a camera that follows a vehicle, either from a rig that turns the vehicle's motion into
 * an eye point, a look-at point and an up vector, or from yaw and pitch input. An input message
 * sets a flag that selects the manual path, and the next Run with both a target and a rig clears
 * it. Both paths set the focus point first, move the eye clear of obstacles and then share the
 * step that builds the axes. The rig can be null, at construction or after Shutdown, so its users
 * test for that, except ReadRigSets, which relies on its caller.
 */
#include "kyncamera/KYNCameraGameVehicle.h"

#include "database/KYNDBRowAccessors.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetAngularVelocity.h"
#include "gamemessages/GetLinearVelocity.h"
#include "gamemessages/GetRotation.h"
#include "kyncamera/CameraInputDeltaMsg.h"
#include "kyncamera/CameraMsg3007.h"
#include "kyncamera/CameraMsg3016.h"
#include "kyncamera/CameraMsg3033.h"
#include "kyncamera/CameraMsg3055.h"
#include "kyncamera/CameraMsg3065.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynLogger.h"
#include "kynutil/PerfProfileScope.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace
{
constexpr float kPi = std::numbers::pi_v<float>;
// Yaw, pitch and zoom input no larger than this counts as no input, and a manual yaw this small
// skips the rotation.
constexpr float kTiny = 0.00001f;
// In manual mode the camera looks at a point this far above the vehicle.
constexpr float kManualFocusHeight = 2.0f;
constexpr float kStartPitch = 0.2617994f;
constexpr float kAskedPitchLimit = 1.4835298f;
constexpr const char16_t* kCameraTable = u"Camera";

NiPoint3 Normalized(NiPoint3 v)
{
    v.Unitize();
    return v;
}

void Column(const TMapTableColumns* row, const char16_t* column, float& value)
{
    GetDBValueFloat(row, kCameraTable, column, value);
}

} // namespace

KYNCameraGameVehicle::KYNCameraGameVehicle(KYNInterfaceTable& interfaces, std::u16string cameraName,
                                           std::unique_ptr<VehicleCameraRig> vehicleRig)
    : KYNGameplayCamera(interfaces, std::move(cameraName), false, false, false, true, kPi - 0.1f, 0.1f),
      rig(std::move(vehicleRig))
{
    // These values serve until LoadDataFromDB replaces them from a row. The look-at offset of set
    // 0 is the exception: Reset, called below, overwrites it from the tuning.
    if (rig != nullptr)
    {
        rig->SetYawSignCorrection(1.0f);
        rig->SetUpAndForward(NiPoint3(0.0f, 1.0f, 0.0f), NiPoint3(0.0f, 0.0f, 1.0f));
        const float relaxation[kSetCount] = {3.5f, 4.5f, 3.5f};
        const float fieldOfView[kSetCount] = {60.0f, 60.0f, 75.0f};
        for (uint32_t set = 0; set < kSetCount; ++set)
        {
            rig->SetSpeedInfluenceOnDir(set, 1.0f);
            rig->SetAngularRelaxation(set, relaxation[set]);
            rig->SetPositionOffset(set, NiPoint3(0.0f, 8.0f, -25.0f));
            rig->SetLookAtOffset(set, NiPoint3(0.0f, 2.5f, 10.0f));
            rig->SetFOV(set, fieldOfView[set]);
        }
        rig->SetTiltThresholdAndRate(0.9f, 1.0f);
    }
    KYNCameraGameVehicle::Reset();
}

void KYNCameraGameVehicle::Reset()
{
    // The base reset comes first so that the follow flag, pitch and pitch limits assigned below
    // are the ones that remain.
    KYNGameplayCamera::Reset();
    if (rig != nullptr)
    {
        // Set 0 takes its look-at offset from the tuning, while ReadRigSets fills only sets 1 and
        // 2 from the table. An offset for set 0 sent by message is therefore lost at the next
        // reset.
        rig->SetLookAtOffset(0, NiPoint3(0.0f, tuning.look_up_offset, tuning.look_forward_offset));
        rig->Reset();
    }
    followLocalPlayer = true;
    // Starting at the zoom itself avoids a glide from the old distance after a reset.
    glidedDistance = zoom;
    UpdateTarget();
    manualThisFrame = false;
    pitch = kStartPitch;
    SetMinPitch(-kAskedPitchLimit);
    SetMaxPitch(kAskedPitchLimit);
}

// Destroys the rig but leaves the object usable: Run then returns after the base step, and the rig
// messages log a warning instead of reaching it.
void KYNCameraGameVehicle::Shutdown()
{
    rig.reset();
}

void KYNCameraGameVehicle::ResetFieldOfView()
{
    KYNGameplayCamera::ResetFieldOfView();
    // Goes further than the field of view: pitch, glided distance and rig state are reset too.
    Reset();
}

void KYNCameraGameVehicle::_readDefaults()
{
    KYNGameplayCamera::_readDefaults();
    // Without a rig the base class's load is skipped here as well, because LoadDataFromDB is what
    // calls it.
    if (rig != nullptr)
    {
        LoadDataFromDB(false);
    }
}

void KYNCameraGameVehicle::LoadDataFromDB(bool reload)
{
    KYNGameplayCamera::LoadDataFromDB(reload);
    if (rig == nullptr)
    {
        return;
    }
    VisitCameraRows(reload,
                    [this](const TMapTableColumns* row)
                    {
                        ReadRigSets(row);
                        return false;
                    });
}

// Copies one table row into the rig. The caller must have checked that the rig exists, as nothing
// here does.
void KYNCameraGameVehicle::ReadRigSets(const TMapTableColumns* row)
{
    // Where a column is missing, a set takes the default or, down the chain, the value read just before.
    float sign = 1.0f;
    Column(row, u"yaw_sign_correction", sign);
    rig->SetYawSignCorrection(sign);

    float influence = 1.0f;
    Column(row, u"set_0_speed_influence_on_dir", influence);
    rig->SetSpeedInfluenceOnDir(0, influence);
    // Back to the default, so the value of set 0 does not pass to set 1. There is no such line
    // before set 2, which inherits from set 1: with only set 1 given as 0.5, the sets get 1.0, 0.5
    // and 0.5.
    influence = 1.0f;
    Column(row, u"set_1_speed_influence_on_dir", influence);
    rig->SetSpeedInfluenceOnDir(1, influence);
    Column(row, u"set_2_speed_influence_on_dir", influence);
    rig->SetSpeedInfluenceOnDir(2, influence);

    const float relaxationDefaults[kSetCount] = {3.5f, 4.5f, 3.5f};
    const char16_t* relaxationColumns[kSetCount] = {u"set_0_angular_relaxation", u"set_1_angular_relaxation",
                                                    u"set_2_angular_relaxation"};
    const char16_t* upColumns[kSetCount] = {u"set_0_position_up_offset", u"set_1_position_up_offset",
                                            u"set_2_position_up_offset"};
    const char16_t* forwardColumns[kSetCount] = {
        u"set_0_position_forward_offset", u"set_1_position_forward_offset", u"set_2_position_forward_offset"};
    for (uint32_t set = 0; set < kSetCount; ++set)
    {
        float relaxation = relaxationDefaults[set];
        Column(row, relaxationColumns[set], relaxation);
        rig->SetAngularRelaxation(set, relaxation);
        float upOffset = 8.0f;
        float forwardOffset = -25.0f;
        Column(row, upColumns[set], upOffset);
        Column(row, forwardColumns[set], forwardOffset);
        rig->SetPositionOffset(set, NiPoint3(0.0f, upOffset, forwardOffset));
    }

    const char16_t* lookUpColumns[2] = {u"set_1_look_up_offset", u"set_2_look_up_offset"};
    const char16_t* lookForwardColumns[2] = {u"set_1_look_forward_offset", u"set_2_look_forward_offset"};
    for (uint32_t i = 0; i < 2; ++i)
    {
        float lookUp = 2.5f;
        float lookForward = 2.5f;
        Column(row, lookUpColumns[i], lookUp);
        Column(row, lookForwardColumns[i], lookForward);
        // The index is shifted by one because the column arrays start at set 1.
        rig->SetLookAtOffset(i + 1, NiPoint3(0.0f, lookUp, lookForward));
    }

    float fieldOfView = 60.0f;
    Column(row, u"set_0_FOV", fieldOfView);
    rig->SetFOV(0, fieldOfView);
    // Set 2 shares this default through the chain. If only the set 1 column is present, with 70,
    // both sets get 70; if neither is, both get 82.5.
    fieldOfView = 82.5f;
    Column(row, u"set_1_FOV", fieldOfView);
    rig->SetFOV(1, fieldOfView);
    Column(row, u"set_2_FOV", fieldOfView);
    rig->SetFOV(2, fieldOfView);

    float maxYaw = 0.3f;
    Column(row, u"set_0_max_yaw_angle", maxYaw);
    rig->SetMaxYawAngle(0, maxYaw);
    Column(row, u"set_1_max_yaw_angle", maxYaw);
    rig->SetMaxYawAngle(1, maxYaw);
    Column(row, u"set_2_max_yaw_angle", maxYaw);
    rig->SetMaxYawAngle(2, maxYaw);

    // The fade columns are booleans handed on as the rig's blend times in milliseconds: a set that fades
    // blends over 1 ms, one that does not switches on the next update.
    bool fade = false;
    GetDBValueBool(row, kCameraTable, u"set_1_fade_in_camera_set_change", fade);
    rig->SetFadeInTime(1, static_cast<int32_t>(fade));
    GetDBValueBool(row, kCameraTable, u"set_1_fade_out_camera_set_change", fade);
    rig->SetFadeOutTime(1, static_cast<int32_t>(fade));
    GetDBValueBool(row, kCameraTable, u"set_2_fade_in_camera_set_change", fade);
    rig->SetFadeInTime(2, static_cast<int32_t>(fade));
    GetDBValueBool(row, kCameraTable, u"set_2_fade_out_camera_set_change", fade);
    rig->SetFadeOutTime(2, static_cast<int32_t>(fade));
}

// Rebuilds the three axes from the view line and the current up, so up must be assigned before the
// call. The order matters: right needs the old up, and the new up is then made perpendicular to
// forward. With forward (0, 0, 1) and up (0, 1, 0), right becomes (-1, 0, 0) and up stays (0, 1,
// 0).
void KYNCameraGameVehicle::LookAt(const NiPoint3& eye, const NiPoint3& target)
{
    // The camera keeps the roll of the up it was given instead of world up.
    forward = Normalized(target - eye);
    right = forward.Cross(up);
    up = right.Cross(forward);
}

// Returns true so that a case can return it directly: the message counts as handled although no
// rig was there to act on it, and a query's fields stay as the sender left them.
bool KYNCameraGameVehicle::NoRig(const char16_t* warning)
{
    GetKynLogger().Log(warning, 3);
    return true;
}

bool KYNCameraGameVehicle::iSendMessage(BaseMessage* message)
{
    switch (message->msgID)
    {
    case CameraMsg3007::kID:
        if (rig == nullptr)
        {
            return NoRig(u"Attempting to SwitchCameraSet with no HavokCamera");
        }
        rig->SwitchCameraSet(static_cast<uint32_t>(static_cast<CameraMsg3007&>(*message).set));
        return true;
    case CameraMsg3016::kID:
    {
        auto& ask = static_cast<CameraMsg3016&>(*message);
        if (rig == nullptr)
        {
            return NoRig(u"Attempting to GetAngularRelaxation with no HavokCamera");
        }
        ask.angularRelaxation = rig->GetAngularRelaxation(static_cast<uint32_t>(ask.set));
        return true;
    }
    case CameraMsg3033::kID:
    {
        auto& ask = static_cast<CameraMsg3033&>(*message);
        if (rig == nullptr)
        {
            return NoRig(u"Attempting to GetLookAtOffset with no HavokCamera");
        }
        rig->GetLookAtOffset(static_cast<uint32_t>(ask.set), ask.x, ask.y, ask.z);
        return true;
    }
    case CameraMsg3055::kID:
    {
        const auto& set = static_cast<CameraMsg3055&>(*message);
        if (rig == nullptr)
        {
            return NoRig(u"Attempting to SetAngularRelaxation with no HavokCamera");
        }
        rig->SetAngularRelaxation(static_cast<uint32_t>(set.set), set.angularRelaxation);
        return true;
    }
    case CameraMsg3065::kID:
    {
        const auto& set = static_cast<CameraMsg3065&>(*message);
        if (rig == nullptr)
        {
            return NoRig(u"Attempting to SetLookAtOffset with no HavokCamera");
        }
        rig->SetLookAtOffset(static_cast<uint32_t>(set.set), NiPoint3(set.x, set.y, set.z));
        return true;
    }
    case CameraInputDeltaMsg::kID:
    {
        const auto& input = static_cast<CameraInputDeltaMsg&>(*message);
        if (std::fabs(input.yawInput) > kTiny)
        {
            // Yaw or pitch input switches the next Run to the manual path. Zoom input below does
            // not, since both paths apply the zoom themselves.
            manualThisFrame = true;
            YawBy(input.yawInput, false);
        }
        if (std::fabs(input.pitchInput) > kTiny)
        {
            manualThisFrame = true;
            PitchBy(input.pitchInput, false);
        }
        if (std::fabs(input.zoomInput) > kTiny)
        {
            ZoomBy(input.zoomInput);
        }
        return true;
    }
    default:
        return KYNGameplayCamera::iSendMessage(message);
    }
}

// Moves the distance in use part of the way to the requested zoom. With a zoom of 10, a distance
// of 4 and a factor of 0.5, successive calls give 7 and then 8.5. The clamp needs minZoom to be no
// greater than maxZoom.
void KYNCameraGameVehicle::ZoomGlide(float dt)
{
    zoom = std::clamp(zoom, minZoom, maxZoom);
    if (glidedDistance != zoom)
    {
        glidedDistance += (zoom - glidedDistance) * RateFactor(dt, tuning.zoom_return_modifier);
    }
}

void KYNCameraGameVehicle::Run(float frameTime)
{
    PerfProfileScope scope("KYNCameraGameVehicle::Run");
    KYNGameplayCamera::Run(frameTime);
    // Returning here leaves the manual flag set, so input received without a target still counts
    // on the first Run that has one.
    if (targetId == 0 || rig == nullptr)
    {
        return;
    }
    if (!manualThisFrame)
    {
        // Asked even of a vehicle that does not answer: the rig then works on the messages' own values.
        GameMsgWrapper<GetRotation> turn(targetId);
        SendToObject(turn);
        GameMsgWrapper<GetLinearVelocity> linear(targetId);
        SendToObject(linear);
        GameMsgWrapper<GetAngularVelocity> angular(targetId);
        SendToObject(angular);
        VehicleCameraRig::CameraInput input;
        input.translation = targetPosition;
        // The quaternion constructor takes w first, unlike the order x, y, z, w.
        NiQuaternion(turn.msg.w, turn.msg.x, turn.msg.y, turn.msg.z).ToRotation(input.rotation);
        input.linearVelocity = linear.msg.linVelocity;
        input.angularVelocity = angular.msg.angVelocity;
        input.stepLength = frameTime;
        float rigFieldOfView = 0.0f;
        rig->UpdateSetBlend(rigFieldOfView);
        VehicleCameraRig::CameraOutput output;
        rig->CalculateCamera(input, output);
        // ProcessObjectViewCollisions reads focusPoint and LookAt reads up, so both are stored
        // before those calls.
        focusPoint = output.lookAt;
        up = output.up;
        ZoomGlide(frameTime);
        // The zoom moves the camera further back along the view line.
        NiPoint3 cameraPosition = output.position - Normalized(focusPoint - output.position) * glidedDistance;
        ProcessObjectViewCollisions(cameraPosition, kViewCollisionFilter, frameTime);
        position = cameraPosition;
        SetBaseFieldOfView(rigFieldOfView);
    }
    else
    {
        focusPoint = targetPosition + NiPoint3(0.0f, kManualFocusHeight, 0.0f);
        // Column 2 of the vehicle's rotation serves as the view direction and column 1 as its up,
        // so manual yaw is relative to the vehicle's heading.
        NiPoint3 dir = targetRotation.GetCol(2);
        ZoomGlide(frameTime);
        if (std::fabs(yaw) > kTiny)
        {
            NiMatrix3 turn;
            turn.MakeRotation(-yaw, Normalized(targetRotation.GetCol(1)));
            dir = turn * dir;
        }
        // The pitch is a vertical offset of the direction here, not an angle.
        dir.y -= pitch;
        dir = Normalized(dir);
        NiPoint3 cameraPosition = focusPoint - dir * glidedDistance;
        ProcessObjectViewCollisions(cameraPosition, kViewCollisionFilter, frameTime);
        position = cameraPosition;
        up = targetRotation.GetCol(1);
    }
    // Runs after the collision step, because the view line has to start from the corrected
    // position.
    LookAt(position, focusPoint);
    if (HasEffects())
    {
        RunPoseFlow(frameTime);
    }
    else
    {
        SetRotate(NiMatrix3(forward, up, right));
        SetTranslate(position);
        SetScale(1.0f);
        Update(0.0f);
    }
    // Measured to the focus point, not to the target's position, and after collisions have
    // shortened the distance.
    targetDistanceSquared = (position - focusPoint).SqrLength();
    previousTargetPosition = targetPosition;
    previousTargetOrientation = targetOrientation;
    // Manual control lasts for one Run; without new yaw or pitch input the next one goes back to
    // the rig.
    manualThisFrame = false;
    yawInput = 0.0f;
    verticalLock = true;
}

// Corrects the camera position in place, then selects the objects to fade between it and the focus
// point. The caller must have set focusPoint for this frame.
void KYNCameraGameVehicle::ProcessObjectViewCollisions(NiPoint3& cameraPosition, uint32_t filter, float dt)
{
    PerfProfileScope scope("ProcessObjectViewCollisions");
    // A camera this close is left where it is, and the fade list keeps its contents from the
    // previous call.
    if ((focusPoint - cameraPosition).SqrLength() < tuning.fade_player_min_range)
    {
        return;
    }
    NiPoint3 collision = cameraPosition;
    FadeAnswer blocker;
    const bool blocked = FirstBlockingHit(focusPoint, cameraPosition, filter, collision, blocker);
    // The terrain test starts from the point the blocking test produced, so the lift applies to
    // the already shortened view line.
    const bool lifted = ProcessTerrainCollision(collision, dt);
    cameraPosition = collision;
    if (blocked && !lifted)
    {
        // Pulls the camera toward the focus point by a fraction of the remaining distance: with
        // padding 0.1, a camera 10 away ends up 9 away. A lifted camera keeps its point, as
        // sliding it along the line would change the height just set.
        cameraPosition -= (cameraPosition - focusPoint) * tuning.camera_collision_padding;
    }

    PerfProfileScope swapping("ProcessFadeListSwapping");
    std::set<KYNOBJID> inside;
    // Uses the final position, so objects that lie only between the old and the corrected camera
    // point are not collected on their account.
    CreatePyramidToPt(cameraPosition, focusPoint, inside);
    std::set<KYNOBJID> wanted;
    for (KYNOBJID id : inside)
    {
        if (id != 0 && AskPrefersFade(id).prefersFade)
        {
            wanted.insert(id);
        }
    }
    // The set passed on is the full choice for this frame, not just the additions, and it may be
    // empty when nothing is to fade.
    SwapFadeList(fadeList, wanted);
}

// The result tells the caller whether the point was raised, which decides if the collision padding
// applies. The lift is kept in a member, so its value carries over from one frame to the next.
bool KYNCameraGameVehicle::ProcessTerrainCollision(NiPoint3& point, float dt)
{
    // A height of exactly 0 is no ground under a vehicle.
    return LiftOverTerrain(point, true, dt, terrainLift);
}
