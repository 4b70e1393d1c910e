/*
 * Moves the avatar and its camera in first person. Each step first checks whether the camera has
 * drawn far enough away to return to the previous scheme; if not, it reads the keys, derives speed
 * and unlock flags, fills the yaw and velocity outputs and messages the camera. The order matters:
 * the speed lookup reads flags set by UpdateFirstPersonState, which itself needs the cancelled
 * move keys, and both cursor and pitch handling read mAnyCameraUnlock.
 */
#include "kyngame/KYNControlSchemeFPS.h"

#include "kyngame/KYNUserControlServices.h"

#include "gamemessages/CastActiveSkill.h"
#include "gamemessages/ClientUse.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetPlayerInteraction.h"
#include "gamemessages/RequestUse.h"
#include "kyncamera/CameraInputDeltaMsg.h"
#include "kyncamera/CameraMsg3038.h"
#include "kyncamera/CameraMsg3043.h"
#include "kyncamera/CameraMsg3045.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kynutil/KynFrameTimer.h"

#include <cmath>

// Shared by all objects of this class, so the minimum interval between uses also holds when first
// person is left and entered again with a new object.
uint32_t KYNControlSchemeFPS::sLastUseTimeMs = 0;

KYNControlSchemeFPS::KYNControlSchemeFPS(KYNGameObject* controlledObject, KYNUserControlServices* userControl)
    : KYNControlScheme(controlledObject, userControl)
{
    RegisterActions();
}

KYNControlSchemeFPS::~KYNControlSchemeFPS() = default;

void KYNControlSchemeFPS::RegisterActions()
{
    using namespace ControlAction;
    for (uint8_t action : {CAMERA_UNLOCK_WALK, CAMERA_UNLOCK, CAMERA_UNLOCK_VERT, FORWARD_DIR, BACKWARD_DIR,
                           WALK_MODIFIER, ROTATE_LEFT, ROTATE_RIGHT, CAMERA_ZOOM_IN, CAMERA_ZOOM_OUT,
                           CAMERA_PITCH_DOWN, CAMERA_PITCH_UP, STRAFE_LEFT, STRAFE_RIGHT})
    {
        RegisterAction(action);
    }
    KYNControlScheme::RegisterActions();
}

void KYNControlSchemeFPS::ProcessControlScheme(float dt)
{
    if (CheckWhetherToGetOutOfFPS())
    {
        // This object is being replaced.
        return;
    }
    UpdateMoveKeys();
    UpdateFirstPersonState();
    UpdateCameraUnlockKeys();
    HandleMouseAndCursor();
    ProcessKeyboardRotation();
    const float speed = GetMovementSpeed();
    SetStrafeVelocity(speed);
    SetForwardVelocity(speed);
    ProcessJump();
    ProcessActions();
    HandleCameraMovement(dt);
}

bool KYNControlSchemeFPS::CheckWhetherToGetOutOfFPS()
{
    // Tested before the distance, so the toggle also acts in the step that leaves first person.
    if (mUserControl != nullptr && Pressed(ControlAction::CAMERA_TOGGLE_ATTACH))
    {
        mUserControl->ToggleFreeCamera();
    }
    // Entering needs a squared distance below 3.9, so the two tests leave a band where nothing changes.
    if (mUserControl == nullptr || std::sqrt(FocalPointDistanceSquared()) <= 4.0f + 0.1f)
    {
        return false;
    }
    // No member is touched after this call, because it replaces the running scheme; the true
    // result makes the caller stop as well.
    mUserControl->SetupControlScheme(mUserControl->GetPreviousControlScheme(), true);
    return true;
}

void KYNControlSchemeFPS::UpdateMoveKeys()
{
    using namespace ControlAction;
    auto& keys = mFirstPersonFlags;
    keys[kForwardKey] = Pressed(FORWARD_DIR);
    keys[kBackKey] = Pressed(BACKWARD_DIR);
    keys[kLeftKey] = Pressed(STRAFE_LEFT);
    keys[kRightKey] = Pressed(STRAFE_RIGHT);
    // Opposite keys cancel here, before any speed is derived. With forward, back and left down
    // only left remains, so the avatar strafes without the diagonal factor.
    if (keys[kForwardKey] && keys[kBackKey])
    {
        keys[kForwardKey] = false;
        keys[kBackKey] = false;
    }
    if (keys[kLeftKey] && keys[kRightKey])
    {
        keys[kLeftKey] = false;
        keys[kRightKey] = false;
    }
}

void KYNControlSchemeFPS::UpdateFirstPersonState()
{
    const auto& keys = mFirstPersonFlags;
    mSideways = keys[kLeftKey] || keys[kRightKey];
    mForwardSpeedKey = keys[kForwardKey];
    mBackSpeedKey = !mForwardSpeedKey && keys[kBackKey];
    mDiagonal = (mForwardSpeedKey || mBackSpeedKey) && mSideways;
    // Comes after mDiagonal is set, so this button changes which speed is looked up but does not
    // bring in the diagonal factor. The direction still comes from the move keys.
    if (Held(ControlAction::CAMERA_UNLOCK_WALK))
    {
        mForwardSpeedKey = true;
    }
}

void KYNControlSchemeFPS::UpdateCameraUnlockKeys()
{
    using namespace ControlAction;
    // These three are worked out afresh in each step, so a released key drops its mode at once.
    mCameraUnlock = false;
    mCameraUnlockVert = false;
    mCameraUnlockWalk = false;
    // Held is the poll handler's held state, which only a mouse button kept down sets.
    if (Held(CAMERA_UNLOCK))
    {
        mCameraUnlock = true;
        mAnyCameraUnlock = true;
    }
    if (Pressed(CAMERA_UNLOCK_VERT))
    {
        mAnyCameraUnlock = true;
        // Both keys together replace the plain unlock by the walk mode; the vertical key alone
        // sets only its own flag.
        if (mCameraUnlock)
        {
            mCameraUnlock = false;
            mCameraUnlockWalk = true;
        }
        else
        {
            mCameraUnlockVert = true;
        }
    }
    if (Held(CAMERA_UNLOCK_WALK))
    {
        mCameraUnlockWalk = true;
        mAnyCameraUnlock = true;
    }
}

void KYNControlSchemeFPS::HandleMouseAndCursor()
{
    if (mAnyCameraUnlock)
    {
        SaveCursorOnce();
        // The sign is reversed: a mouse x of 3 with a scalar of 0.1 gives a yaw of -0.3.
        mOutputs.yawDelta = -Mouse().x * mTuning.rotationScalar;
        return;
    }
    RestoreCursor();
    if (mUserControl != nullptr)
    {
        mUserControl->SetCursorVisible(true);
    }
}

void KYNControlSchemeFPS::ProcessKeyboardRotation()
{
    const bool left = Pressed(ControlAction::ROTATE_LEFT);
    const bool right = Pressed(ControlAction::ROTATE_RIGHT);
    // With both rotate keys down neither branch applies, so they cancel.
    if (left && !right)
    {
        mOutputs.yawDeltaAbs += mTuning.rotationSpeedBase;
    }
    else if (right && !left)
    {
        mOutputs.yawDeltaAbs -= mTuning.rotationSpeedBase;
    }
}

float KYNControlSchemeFPS::GetMovementSpeed()
{
    const bool running = !Pressed(ControlAction::WALK_MODIFIER);
    const float speed = SpeedFromTable(mForwardSpeedKey, mBackSpeedKey, mSideways, running);
    // The factor is one over the square root of two. At speed 1 both axes get about 0.7071, and
    // their combined length is 1 again instead of 1.41.
    return mDiagonal ? speed * 0.70710677f : speed;
}

void KYNControlSchemeFPS::SetStrafeVelocity(float speed)
{
    const auto& keys = mFirstPersonFlags;
    // Left is positive. UpdateMoveKeys has already cleared a left and right pair, so testing right
    // first favours neither.
    mOutputs.strafeVelocity = keys[kRightKey] ? -speed : (keys[kLeftKey] ? speed : 0.0f);
}

void KYNControlSchemeFPS::SetForwardVelocity(float speed)
{
    const auto& keys = mFirstPersonFlags;
    mOutputs.forwardVelocity = keys[kForwardKey] ? speed : (keys[kBackKey] ? -speed : 0.0f);
}

void KYNControlSchemeFPS::ProcessActions()
{
    CheckForSkillCast();
}

void KYNControlSchemeFPS::CheckForSkillCast()
{
    using namespace ControlAction;
    // A click of the unlock button rather than a hold also uses.
    const bool click = Pressed(CAMERA_UNLOCK) && !Held(CAMERA_UNLOCK);
    if (!Pressed(CAST_SKILL) && !click)
    {
        return;
    }
    GetPlayerInteraction interaction;
    SendToControlled(interaction);
    // With nothing to interact with, the press casts the active skill; the use interval does not
    // limit this path.
    if (interaction.interaction == 0)
    {
        CastActiveSkill cast;
        SendToControlled(cast);
        return;
    }
    const uint32_t now = mFrameTimer->GetTimeMs();
    // Unsigned subtraction stays right when the millisecond counter wraps: from 4294967290 to 10
    // it gives 16. A press at exactly the interval is still dropped, and dropped presses do not
    // cast a skill instead.
    if (now - sLastUseTimeMs <= kUseIntervalMs)
    {
        return;
    }
    sLastUseTimeMs = now;
    // Both sides are told: the player which object it uses, then that object who uses it.
    RequestUse use;
    use.object = interaction.interaction;
    SendToControlled(use);
    GameMsgWrapper<ClientUse> used(interaction.interaction);
    used.msg.user = ControlledID();
    SendToInterface(KYN_INTERFACE_GAMEOBJ, used);
}

void KYNControlSchemeFPS::HandleCameraMovement(float dt)
{
    using namespace ControlAction;
    const int32_t active = BaseCameraMessage::kActiveCamera;
    CameraMsg3038 mouseRotation;
    SendToCamera(mouseRotation, active);
    // The zoom keys have the opposite sense of the other schemes'; the wheel has the same.
    const float zoom = WheelAndKeyZoom(dt, CAMERA_ZOOM_OUT, CAMERA_ZOOM_IN);
    bool keyPitch = false;
    float pitch = KeyboardPitch(dt, keyPitch);
    // As in the third-person schemes, a camera that follows the player reports so with its position switch.
    if (!mouseRotation.positionLockToPlayer || mAnyCameraUnlock)
    {
        // Mouse pitch replaces the key pitch instead of adding to it, while keyPitch stays as it
        // was for the switch sent below.
        pitch = Mouse().y * mTuning.mouseYMoveModifier;
    }
    if (std::fabs(pitch) > kInputEpsilon || std::fabs(zoom) > kInputEpsilon)
    {
        // The avatar itself turns through the yaw output.
        CameraInputDeltaMsg delta;
        delta.pitchInput = pitch;
        delta.zoomInput = zoom;
        SendToCamera(delta, active);
    }
    CameraMsg3045 turnWithPlayer;
    turnWithPlayer.value = false;
    SendToCamera(turnWithPlayer, active);
    // The horizontal switch is only ever turned off here; steps without an unlock or pitch key
    // send nothing about it.
    if (mAnyCameraUnlock || keyPitch)
    {
        CameraMsg3043 horizontal;
        horizontal.value = false;
        SendToCamera(horizontal, active);
    }
}
