/*
 * Turns held keys and mouse travel into avatar velocities, yaw, rolls and camera messages, one
 * step per call of ProcessControlScheme. A step measures the camera's heading against the
 * avatar's, reads the movement keys, then the camera unlock keys, then the roll key, and derives
 * rotation, speed and heading from the flags these leave behind. That order matters because the
 * later readers override or depend on flags set earlier. Results for the avatar gather in
 * mOutputs, while camera changes go out as messages. mVariant.isSchemeD selects between two
 * layouts sharing this code. Skill, interaction and faction keys go straight from the press and
 * release handlers to mUserControl.
 */
#include "kyngame/KYNControlSchemeA.h"

#include "kyngame/KYNUserControlServices.h"

#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetContactNormals.h"
#include "gamemessages/GetFlag.h"
#include "gamemessages/GetMotionState.h"
#include "kyncamera/CameraInputDeltaMsg.h"
#include "kyncamera/CameraMsg3038.h"
#include "kyncamera/CameraMsg3079.h"
#include "kyncamera/CameraMsg3080.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kynui/UISendMessage.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynMath.h"

#include <cmath>

namespace
{
constexpr float kHalfSqrt2 = 0.70710677f;
// The state GetMotionState answers while the object climbs.
constexpr int32_t kClimbingState = 8;
// The local player's flag that says the UI no longer waits to see the right mouse button used.
constexpr int32_t kRightMouseTaughtFlag = 28;

// Drops the vertical part before normalising, so camera pitch does not shorten the ground
// direction: (0.6, -0.8, 0) becomes (0.6, 0, 0) and then (1, 0, 0).
NiPoint3 Flattened(NiPoint3 direction)
{
    direction.y = 0.0f;
    direction.Unitize();
    return direction;
}
} // namespace

KYNControlSchemeA::KYNControlSchemeA(KYNGameObject* controlledObject, KYNUserControlServices* userControl)
    : KYNControlSchemeA(controlledObject, userControl,
                        Variant{"KYNControlSchemeA::ProcessControlScheme", false})
{
}

KYNControlSchemeA::KYNControlSchemeA(KYNGameObject* controlledObject, KYNUserControlServices* userControl,
                                     const Variant& variant)
    : KYNControlScheme(controlledObject, userControl), mVariant(variant)
{
    // Reads mVariant.isSchemeD, so it has to run after the initialiser list has set mVariant.
    RegisterActions();
}

KYNControlSchemeA::~KYNControlSchemeA() = default;

void KYNControlSchemeA::RegisterActions()
{
    using namespace ControlAction;
    for (uint8_t action : {CAMERA_UNLOCK_WALK, CAMERA_UNLOCK, CAMERA_UNLOCK_VERT, FORWARD_DIR, WALK_MODIFIER,
                           CAMERA_ASCEND, CAMERA_DESCEND, MOVE_LEFT, MOVE_RIGHT, MOVE_TOWARDS, CAMERA_SNAP,
                           CAMERA_PITCH_DOWN, CAMERA_PITCH_UP, MOVE_ROLL})
    {
        RegisterAction(action);
    }
    // Scheme D does not register these three here, so the code that polls them tests isSchemeD
    // first.
    if (!mVariant.isSchemeD)
    {
        for (uint8_t action : {CAMERA_ZOOM_CYCLE, ROTATE_LEFT, ROTATE_RIGHT})
        {
            RegisterAction(action);
        }
    }
    KYNControlScheme::RegisterActions();
    // The zoom actions are not in the lists above, so their one-shot flags are set after the base
    // class has registered its own actions.
    SetActionOneShot(CAMERA_ZOOM_IN, true);
    SetActionOneShot(CAMERA_ZOOM_OUT, true);
    if (!mVariant.isSchemeD)
    {
        SetActionOneShot(CAMERA_ZOOM_CYCLE, true);
    }
}

// Sets the same two one-shot flags as RegisterActions, so zoom keys behave after a free camera as
// they did at construction.
void KYNControlSchemeA::OnFreeCameraEnded()
{
    SetActionOneShot(ControlAction::CAMERA_ZOOM_IN, true);
    SetActionOneShot(ControlAction::CAMERA_ZOOM_OUT, true);
}

// An action handled here also ends auto-run. An unhandled action, a null mUserControl, or the
// carry-place key in scheme D returns early and leaves auto-run going.
void KYNControlSchemeA::VirtualActionPressed(uint8_t action, bool fromMouse)
{
    using namespace ControlAction;
    if (mUserControl == nullptr)
    {
        return;
    }
    switch (action)
    {
    case PROPERTY_CARRY_PLACE:
        if (mVariant.isSchemeD)
        {
            return;
        }
        [[fallthrough]];
    case CAST_SKILL:
        mUserControl->RequestSkillCast(false);
        break;
    case CAST_SKILL_MOUSE:
        mUserControl->RequestSkillCast(true);
        break;
    case INTERACT:
    case INTERACT_WITH_PLAYER:
        mUserControl->RequestInteraction(fromMouse, action == INTERACT_WITH_PLAYER);
        break;
    case FACTION_SKILL_KEY:
        mUserControl->OnFactionKeyPressed(fromMouse);
        break;
    default:
        return;
    }
    mAutoRun = false;
}

void KYNControlSchemeA::VirtualActionReleased(uint8_t action, bool fromMouse)
{
    using namespace ControlAction;
    // The base class sees every release, even when mUserControl is null and nothing below runs.
    KYNControlScheme::VirtualActionReleased(action, fromMouse);
    if (mUserControl == nullptr)
    {
        return;
    }
    switch (action)
    {
    case PROPERTY_CARRY_PLACE:
        if (mVariant.isSchemeD)
        {
            break;
        }
        [[fallthrough]];
    case CAST_SKILL:
    case CAST_SKILL_MOUSE:
        mUserControl->OnSkillKeyReleased();
        break;
    case INTERACT:
    case INTERACT_WITH_PLAYER:
        if (!mVariant.isSchemeD)
        {
            mUserControl->OnInteractReleased(fromMouse, action == INTERACT_WITH_PLAYER);
        }
        break;
    case FACTION_SKILL_KEY:
        mUserControl->OnFactionKeyReleased();
        break;
    default:
        break;
    }
}

void KYNControlSchemeA::ReleaseAllActions()
{
    KYNControlScheme::ReleaseAllActions();
    if (mVariant.isSchemeD || mUserControl == nullptr)
    {
        return;
    }
    mUserControl->OnSkillKeyReleased();
    // mAnyCameraUnlock still holds what the last UpdateCameraUnlockKeys read, so the mouse
    // interaction is released only if an unlock key was down in that step.
    if (mAnyCameraUnlock)
    {
        mUserControl->OnInteractReleased(true, false);
    }
    mUserControl->OnFactionKeyReleased();
}

void KYNControlSchemeA::ProcessControlScheme(float dt)
{
    UpdateRollTimer(dt);
    ProfileScope scope(mVariant.profilerScope);
    // Scheme D carries on without mUserControl, which is why the helpers below test the pointer
    // again before using it.
    if (mUserControl == nullptr && !mVariant.isSchemeD)
    {
        return;
    }
    if (CheckForSwitchToFPS())
    {
        // This object is being replaced.
        return;
    }
    LockOrUnlockCameraHorz(false);
    StoreCameraDirectionVectors();
    ClearMoveFlags();
    UpdateMoveKeys();
    UpdateCameraUnlockKeys();
    UpdateRollKeys();
    // Taken from the unlock keys now but applied near the end of the step. HandleCameraMovement
    // may then lift the vertical lock again for mouse or key pitch.
    const bool lockVertical = !mCameraUnlockVert && !mCameraUnlockWalk;
    HandleMouseAndCursor();
    ProcessKeyboardRotation();
    // Needs the final mRotating, which HandleMouseAndCursor resets and may set, and
    // ProcessKeyboardRotation may change afterwards.
    LockOrUnlockCameraRotToPlayer(mRotating);
    // The camera glides back behind the avatar unless the avatar faces it almost directly.
    StartOrStopGlidingCamera(!mReadyStance && mPlayerForward.Dot(mCameraForward) > -0.95f);
    if (mMoving)
    {
        const float speed = GetMovementSpeed();
        if (!mReadyStance)
        {
            SetStrafeVelocity(speed);
            SetForwardVelocity(speed);
        }
        // Scheme D can have the avatar's heading tied to the camera; turning it toward the travel
        // direction would then work against that lock.
        const bool headingFree =
            !mVariant.isSchemeD || mUserControl == nullptr || !mUserControl->IsPlayerForwardLockedToCamera();
        // Ready stance enters even while the mouse rotates, because MoveRelativeToCamera is also
        // where the roll is sent.
        if ((!mMouseRotating || mReadyStance) && headingFree)
        {
            MoveRelativeToCamera();
            // Straight travel away from or toward the camera overrides the glide chosen above;
            // with a sideways key held that choice stands.
            if (!mMovingLeft && !mMovingRight)
            {
                StartOrStopGlidingCamera(false);
            }
        }
    }
    mOutputs.useSmoothedRotation = !mRotating;
    LockOrUnlockCameraVert(lockVertical);
    ProcessJumpOrJetPack();
    HandleCameraMovement(dt);
}

void KYNControlSchemeA::StoreCameraDirectionVectors()
{
    mCameraAngle = 0.0f;
    NiPoint3 forward;
    NiPoint3 right;
    CameraDirections(BaseCameraMessage::kActiveCamera, forward, right);
    mCameraForward = Flattened(forward);
    mCameraRight = Flattened(right);
    mPlayerForward = PlayerForward();
    // Signed angle from the avatar's heading to the camera's. Adding it to yawDelta lines the
    // avatar up with the camera, and the roll uses it to change frames.
    mCameraAngle = SignedAngleAbout(mPlayerForward, mCameraForward, mCameraRight);
}

void KYNControlSchemeA::ClearMoveFlags()
{
    mAwayFromCamera = false;
    mTowardCamera = false;
    mMovingLeft = false;
    mMovingRight = false;
}

void KYNControlSchemeA::UpdateMoveKeys()
{
    using namespace ControlAction;
    mMoving = false;
    mAwayFromCamera = Pressed(FORWARD_DIR);
    mTowardCamera = Pressed(MOVE_TOWARDS);
    mMovingLeft = Pressed(MOVE_LEFT);
    mMovingRight = Pressed(MOVE_RIGHT);
    if (mAwayFromCamera || mTowardCamera)
    {
        mAutoRun = false;
    }
    if (mVariant.isSchemeD)
    {
        // Indexed by the RECENT_ slots, so the order here must match theirs.
        const bool keys[] = {mAwayFromCamera, mTowardCamera, mMovingLeft, mMovingRight};
        for (int32_t slot = RECENT_AWAY_FROM_CAMERA; slot <= RECENT_RIGHT; ++slot)
        {
            if (keys[slot])
            {
                StampRecentAction(slot);
            }
        }
    }
    else
    {
        // When both keys of a pair are held, only the away or the left slot is stamped, unlike
        // scheme D, which stamps each held key.
        if (mAwayFromCamera || mTowardCamera)
        {
            StampRecentAction(mAwayFromCamera ? RECENT_AWAY_FROM_CAMERA : RECENT_TOWARD_CAMERA);
        }
        if (mMovingLeft || mMovingRight)
        {
            StampRecentAction(mMovingLeft ? RECENT_LEFT : RECENT_RIGHT);
        }
    }
    // Runs after the stamping and the auto-run check, so a cancelled pair still counts as recent
    // input and holding both forward and back still ends auto-run.
    CancelOpposingMoves();
    mMoving = mAwayFromCamera || mTowardCamera || mMovingLeft || mMovingRight;

    GetMotionState motion;
    SendToControlled(motion);
    GetContactNormals contacts;
    SendToControlled(contacts);
    // The empty test comes first so that front() is never called without a contact. A first normal
    // with y of -1.0 gives 1.0 and is not steep; one with y of -0.7 gives 0.7, below 0.8, and is.
    const bool steep = contacts.normals.empty() || -contacts.normals.front().y < 0.8f;
    mClimbing = motion.state == kClimbingState && steep;
}

void KYNControlSchemeA::CancelOpposingMoves()
{
    if (mAwayFromCamera && mTowardCamera)
    {
        mAwayFromCamera = false;
        mTowardCamera = false;
    }
    if (mMovingLeft && mMovingRight)
    {
        mMovingLeft = false;
        mMovingRight = false;
    }
}

void KYNControlSchemeA::UpdateCameraUnlockKeys()
{
    using namespace ControlAction;
    mCameraUnlock = false;
    mCameraUnlockVert = false;
    mCameraUnlockWalk = false;
    mMouseRotating = false;
    mCameraUnlockWalk = Pressed(CAMERA_UNLOCK_WALK);
    mCameraUnlock = Pressed(CAMERA_UNLOCK);
    // The walk unlock takes precedence, so these two flags are never both set.
    mCameraUnlockVert = !mCameraUnlockWalk && Pressed(CAMERA_UNLOCK_VERT);
    mAnyCameraUnlock = mCameraUnlockWalk || mCameraUnlock || mCameraUnlockVert;
    mMouseTravelX += std::fabs(Mouse().x);
    mMouseTravelY += std::fabs(Mouse().y);
    // Overrides what UpdateMoveKeys decided. If the toward key is held too, both flags are true,
    // and the branches in SetForwardVelocity and MoveRelativeToCamera that test away first make
    // the avatar go forward.
    if (mCameraUnlockWalk)
    {
        mMoving = true;
        mAwayFromCamera = true;
        mMouseRotating = true;
    }
    else if (mCameraUnlockVert)
    {
        mMouseRotating = true;
    }
    // Travel adds up absolute movement, so 3 units right and 3 back left count as 6 and pass the
    // limit of 5. Until then the press does not turn the avatar. Once set, the flag stays until
    // the mouse stops rotating.
    if (mMouseRotating && !mVariant.isSchemeD && (mMouseTravelX > 5.0f || mMouseTravelY > 5.0f))
    {
        mMouseDragged = true;
    }
    if (!mMouseRotating)
    {
        mMouseDragged = false;
        mMouseTravelX = 0.0f;
        mMouseTravelY = 0.0f;
    }
    if (mAutoRun)
    {
        mMoving = true;
        mAwayFromCamera = true;
    }
}

void KYNControlSchemeA::UpdateRollKeys()
{
    mReadyStance = Pressed(ControlAction::MOVE_ROLL);
    // A new roll is requested only while none is in progress; holding the key through a roll keeps
    // the stance without asking again.
    mRollRequested = mReadyStance && !mRollInProgress;
}

void KYNControlSchemeA::HandleMouseAndCursor()
{
    mRotating = false;
    // Outside scheme D a press without enough travel leaves the avatar's heading and the cursor
    // alone, although HandleCameraMovement may already turn the camera.
    const bool turnsAvatar = mMouseRotating && (mVariant.isSchemeD || mMouseDragged);
    if (!turnsAvatar)
    {
        RestoreCursor();
        // While the avatar is turned with the mouse the flag stays clear, so the cursor hides.
        if (mUserControl != nullptr)
        {
            mUserControl->SetCursorVisible(true);
        }
        return;
    }
    SaveCursorOnce();
    // In ready stance the cursor is still saved, but the mouse adds no yaw to the avatar.
    if (mReadyStance)
    {
        return;
    }
    mRotating = true;
    // The camera angle brings the avatar onto the camera's heading and the mouse term turns it
    // further: with an angle of 0.2 and no mouse movement, 0.2 is added.
    mOutputs.yawDelta += -Mouse().x * mTuning.rotationScalar + mCameraAngle;
    if (std::fabs(Mouse().x) > kInputEpsilon)
    {
        GameMsgWrapper<GetFlag> taught(LocalPlayerID());
        taught.msg.iFlagID = kRightMouseTaughtFlag;
        SendToInterface(KYN_INTERFACE_GAMEOBJ, taught);
        // The message repeats on each step with horizontal mouse movement until the flag is set.
        if (!taught.msg.bFlag)
        {
            UISendMessage pressed;
            pressed.FromServiceName("ControlInputPressed");
            pressed.args.SetObject();
            pressed.args.GetOrCreateMember("key").SetStringW(u"RIGHTMOUSE");
            SendToInterface(KYN_INTERFACE_UI, pressed);
        }
    }
}

void KYNControlSchemeA::ProcessKeyboardRotation()
{
    using namespace ControlAction;
    if (mVariant.isSchemeD)
    {
        KYNControlScheme::ProcessKeyboardRotation();
        return;
    }
    if (mReadyStance)
    {
        return;
    }
    // The keys turn the avatar when it stands still or travels straight away from the camera.
    // While it moves toward the camera, MoveRelativeToCamera reads the same keys as diagonals
    // instead.
    if ((mRotating || mMoving) && !(mAwayFromCamera && !mMovingLeft && !mMovingRight))
    {
        return;
    }
    const bool left = Pressed(ROTATE_LEFT);
    const bool right = Pressed(ROTATE_RIGHT);
    if (left == right)
    {
        mRotating = false;
        return;
    }
    mOutputs.yawDeltaAbs += left ? mTuning.rotationSpeedBase : -mTuning.rotationSpeedBase;
    mOutputs.yawDelta += mCameraAngle;
    mRotating = true;
}

float KYNControlSchemeA::GetMovementSpeed()
{
    const bool running = !Pressed(ControlAction::WALK_MODIFIER);
    if (!mCameraUnlockWalk && !mCameraUnlockVert)
    {
        return running ? 1.0f : mTuning.walkForward;
    }
    const bool sideways = mMovingLeft || mMovingRight;
    float speed = SpeedFromTable(mAwayFromCamera, mTowardCamera, sideways, running);
    // Forward and strafe velocity both receive this speed, so a diagonal would otherwise be about
    // 1.41 times as fast.
    if (sideways && (mAwayFromCamera || mTowardCamera))
    {
        speed *= kHalfSqrt2;
    }
    return speed;
}

void KYNControlSchemeA::SetStrafeVelocity(float speed)
{
    mOutputs.strafeVelocity = 0.0f;
    // Without an unlock key or climbing, sideways keys turn the avatar instead of making it
    // strafe, so the strafe stays zero. Left is positive.
    if (!mCameraUnlockWalk && !mCameraUnlockVert && !mClimbing)
    {
        return;
    }
    if (mMovingLeft)
    {
        mOutputs.strafeVelocity = speed;
    }
    else if (mMovingRight)
    {
        mOutputs.strafeVelocity = -speed;
    }
}

void KYNControlSchemeA::SetForwardVelocity(float speed)
{
    if (!mMoving)
    {
        return;
    }
    if (!mMouseRotating && !mClimbing)
    {
        // The avatar runs along its heading, which MoveRelativeToCamera turns toward the travel.
        mOutputs.forwardVelocity = speed;
    }
    else if (mAwayFromCamera)
    {
        mOutputs.forwardVelocity = speed;
    }
    else if (mTowardCamera)
    {
        mOutputs.forwardVelocity = -speed;
    }
}

void KYNControlSchemeA::MoveRelativeToCamera()
{
    using namespace ControlAction;
    NiPoint3 dir(0.0f, 0.0f, 0.0f);
    // Stays perpendicular to dir, on its right, through every branch, since SignedAngleAbout takes
    // its sign from it. Away plus left gives dir = forward - right and side = right + forward,
    // whose dot product is zero for unit vectors.
    NiPoint3 side(0.0f, 0.0f, 0.0f);
    float forward = -1.5f;
    float left = 0.0f;
    bool turnTaken = false;
    if (mAwayFromCamera)
    {
        dir += mCameraForward;
        side += mCameraRight;
        forward = 1.5f;
    }
    else if (mTowardCamera)
    {
        dir -= mCameraForward;
        side -= mCameraRight;
        if (!mVariant.isSchemeD && Pressed(ROTATE_LEFT))
        {
            dir -= mCameraRight;
            side += mCameraForward;
            left = 1.5f;
            turnTaken = true;
        }
        else if (!mVariant.isSchemeD && Pressed(ROTATE_RIGHT))
        {
            dir += mCameraRight;
            side -= mCameraForward;
            left = -1.5f;
            turnTaken = true;
        }
    }
    else
    {
        forward = 0.0f;
    }
    // A rotate key used with the toward key has already supplied the sideways part, so the strafe
    // keys are ignored for this step.
    if (!turnTaken)
    {
        if (mMovingLeft)
        {
            dir -= mCameraRight;
            side += mCameraForward;
            left = 1.5f;
        }
        else if (mMovingRight)
        {
            dir += mCameraRight;
            side -= mCameraForward;
            left = -1.5f;
        }
    }
    if (mRollRequested)
    {
        if (forward != 0.0f && left != 0.0f)
        {
            forward *= kHalfSqrt2;
            left *= kHalfSqrt2;
        }
        // Turns the camera-relative roll into the avatar's frame. At angle 0 a forward roll stays
        // (1.5, 0); with the camera a quarter turn away, at pi/2, it becomes (0, 1.5).
        const float c = std::cos(mCameraAngle);
        const float s = std::sin(mCameraAngle);
        SendRoll(0.0f, -s * left + c * forward, c * left + s * forward, 0.5f);
        return;
    }
    // Holding the stance during a running roll must not change the heading.
    if (mReadyStance)
    {
        return;
    }
    dir.Unitize();
    side.Unitize();
    // The avatar turns toward the direction of travel.
    mOutputs.yawDelta += SignedAngleAbout(mPlayerForward, dir, side);
}

void KYNControlSchemeA::HandleCameraMovement(float dt)
{
    using namespace ControlAction;
    const int32_t active = BaseCameraMessage::kActiveCamera;
    if (Pressed(CAMERA_SNAP) && !mMoving)
    {
        CameraMsg3080 snap;
        snap.direction = PlayerForward();
        SendToCamera(snap, active);
    }
    float yaw = 0.0f;
    float pitch = 0.0f;
    float zoom = 0.0f;
    bool cycle = false;
    bool keyPitch = false;
    CameraMsg3038 mouseRotation;
    // Sent as a query: positionLockToPlayer is read from the reply further down.
    SendToCamera(mouseRotation, active);
    if (!mVariant.isSchemeD && Pressed(CAMERA_ZOOM_CYCLE))
    {
        cycle = true;
    }
    else
    {
        zoom = WheelAndKeyZoom(dt, CAMERA_ZOOM_IN, CAMERA_ZOOM_OUT);
    }
    CameraMsg3079 zooming;
    zooming.value = std::fabs(zoom) > kInputEpsilon;
    SendToCamera(zooming, active);
    pitch = KeyboardPitch(dt, keyPitch);
    if (mVariant.isSchemeD)
    {
        const bool rotateLeft = Pressed(CAMERA_ROTATE_LEFT);
        const bool rotateRight = Pressed(CAMERA_ROTATE_RIGHT);
        if (rotateLeft && !rotateRight)
        {
            yaw -= mTuning.keyboardYaw * dt;
        }
        else if (rotateRight)
        {
            yaw += mTuning.keyboardYaw * dt;
        }
    }
    // The horizontal lock cannot say it: this step has just cleared it. Every camera that follows the player
    // keeps its position-to-player switch on, and that switch is there only to be reported here.
    if (mouseRotation.positionLockToPlayer && mMouseRotating)
    {
        // Replaces any yaw from the keys, while mouse pitch yields to a held pitch key. The
        // keyboard yaw is a rate scaled by dt; mouse movement is used without it.
        yaw = Mouse().x * mTuning.mouseXMoveModifier;
        if (!keyPitch)
        {
            pitch = Mouse().y * mTuning.mouseYMoveModifier;
        }
    }
    // Nothing is sent for an idle step. The zoom cycle needs its own test because it leaves zoom
    // at zero.
    if (cycle || std::fabs(yaw) > kInputEpsilon || std::fabs(pitch) > kInputEpsilon ||
        std::fabs(zoom) > kInputEpsilon)
    {
        CameraInputDeltaMsg delta;
        delta.yawInput = -yaw;
        delta.pitchInput = pitch;
        delta.zoomInput = zoom;
        if (!mVariant.isSchemeD)
        {
            delta.stepZoomInput = 0.5f;
            delta.useStepZoom = cycle;
        }
        SendToCamera(delta, active);
    }
    // Comes after the lock set in ProcessControlScheme, so pitch from the keys can move the camera
    // even when no unlock key is held.
    if (mMouseRotating || keyPitch)
    {
        LockOrUnlockCameraVert(false);
    }
}

bool KYNControlSchemeA::AppendReportInfo(GFxValue& report)
{
    KYNControlScheme::AppendReportInfo(report);
    // Scheme D adds nothing beyond the base report. Otherwise the values are those left by the
    // latest step, so "Is moving" also covers auto-run.
    if (mVariant.isSchemeD)
    {
        return true;
    }
    GFxValue& scheme = report.GetOrCreateMember("Control Scheme");
    scheme.GetOrCreateMember("Scheme Name").SetString("Scheme A");
    const std::pair<const char*, bool> flags[] = {
        {"Is moving", mMoving},
        {"Is running toward the camera", mTowardCamera},
        {"Is running away from the camera", mAwayFromCamera},
        {"Is rotating", mRotating},
        {"Is rotating using the mouse", mMouseRotating},
        {"Is climbing", mClimbing},
        {"Is in ready stance", mReadyStance},
        {"Is running left of the camera", mMovingLeft},
        {"Is running right of the camera", mMovingRight},
    };
    for (const auto& [label, value] : flags)
    {
        scheme.GetOrCreateMember(label).SetBoolean(value);
    }
    scheme.GetOrCreateMember("Angle between player forward and camera (radians)").SetNumber(mCameraAngle);
    return true;
}
