/*
 * Steers the avatar and camera from a gamepad. Unless the step hands over to first person or finds
 * no pad, it turns the left stick from camera space into a world direction, outputs the yaw toward
 * it and a speed equal to the stick's deflection, then handles buttons, jump and camera.
 * ReadGamepad has to come first, since it fills the stick and the camera rates used later.
 */
#include "kyngame/KYNControlSchemeGamepad.h"

#include "kyngame/KYNUserControlServices.h"

#include "kyncamera/CameraInputDeltaMsg.h"
#include "kyncamera/CameraMsg3080.h"
#include "kynutil/KynMath.h"

#include <cmath>

KYNControlSchemeGamepad::KYNControlSchemeGamepad(KYNGameObject* controlledObject,
                                                 KYNUserControlServices* userControl)
    : KYNControlScheme(controlledObject, userControl)
{
    RegisterActions();
}

KYNControlSchemeGamepad::~KYNControlSchemeGamepad() = default;

void KYNControlSchemeGamepad::RegisterActions()
{
    using namespace ControlAction;
    for (uint8_t action : {CAMERA_SNAP, INTERACT, FACTION_SKILL_KEY})
    {
        RegisterAction(action);
    }
    KYNControlScheme::RegisterActions();
}

void KYNControlSchemeGamepad::ProcessControlScheme(float dt)
{
    if (CheckForSwitchToFPS())
    {
        // This object is being replaced.
        return;
    }
    LockOrUnlockCameraHorz(false);
    // Without a connected pad the rest of the step is skipped, buttons and camera included.
    if (!ReadGamepad())
    {
        return;
    }
    // Taken before the stick is normalized, because it serves as the speed: a half-pushed stick
    // gives 0.5.
    const float length = mStick.Length();
    mStick.Unitize();
    mMoving = length > kInputEpsilon;
    LockOrUnlockCameraRotToPlayer(false);
    if (mMoving)
    {
        NiPoint3 forward;
        NiPoint3 right;
        CameraDirections(BaseCameraMessage::kActiveCamera, forward, right);
        // Dropping the height keeps a camera that looks down from tilting the travel direction;
        // normalizing again restores the full weight of both axes.
        forward.y = 0.0f;
        forward.Unitize();
        right.y = 0.0f;
        right.Unitize();
        const NiPoint3 playerForward = PlayerForward();
        NiPoint3 dir = forward * mStick.z + right * mStick.x;
        dir.Unitize();
        // Up crossed with the direction: for (0, 0, 1) it is (1, 0, 0). It gives the angle below
        // its sign.
        const NiPoint3 side = NiPoint3(0.0f, 1.0f, 0.0f).Cross(dir);
        mOutputs.yawDelta = -SignedAngleAbout(playerForward, dir, side);
        mOutputs.forwardVelocity = length * 1.0f;
        // The camera stops gliding once the avatar faces it within about 18 degrees, where the
        // cosine reaches -0.95.
        StartOrStopGlidingCamera(playerForward.Dot(forward) > -0.95f);
    }
    else
    {
        StartOrStopGlidingCamera(false);
    }
    ProcessActions();
    ProcessJump();
    HandleCameraMovement(dt);
}

bool KYNControlSchemeGamepad::ReadGamepad()
{
    GamePadMoveHandler& pad = Gamepad();
    if (!pad.connected)
    {
        if (mUserControl != nullptr)
        {
            mUserControl->SetCursorVisible(true);
        }
        return false;
    }
    if (mUserControl != nullptr)
    {
        mUserControl->SetCursorVisible(mCursorToggle);
    }
    // Cubed triggers soften small pulls; they stay cubed for the rest of the frame.
    pad.leftTrigger = pad.leftTrigger * pad.leftTrigger * pad.leftTrigger;
    pad.rightTrigger = pad.rightTrigger * pad.rightTrigger * pad.rightTrigger;
    // Stick y becomes world z, so pushing up means away from the camera.
    mStick = NiPoint3(pad.leftX, 0.0f, pad.leftY);
    mCameraYawRate = -pad.rightX * mTuning.gamepadYawRotation;
    mCameraPitchRate = pad.rightY * mTuning.gamepadPitchRotation;
    if (!mInvertedPitch)
    {
        mCameraPitchRate = -mCameraPitchRate;
    }
    mCameraZoomRate = (pad.rightTrigger - pad.leftTrigger) * mTuning.gamepadTrigger;
    return true;
}

void KYNControlSchemeGamepad::ProcessActions()
{
    using namespace ControlAction;
    if (mUserControl == nullptr)
    {
        return;
    }
    if (Pressed(CAST_SKILL))
    {
        mUserControl->RequestSkillCast(false);
    }
    if (Pressed(FACTION_SKILL_KEY))
    {
        mUserControl->OnFactionKeyPressed(false);
    }
    const bool interact = Pressed(INTERACT);
    // mInteractHeld turns the key state into one request and one release per hold, however many
    // steps the hold lasts.
    if (interact && !mInteractHeld)
    {
        mUserControl->RequestInteraction(false, false);
        mInteractHeld = true;
    }
    else if (!interact && mInteractHeld)
    {
        mUserControl->OnInteractReleased(false, false);
        mInteractHeld = false;
    }
}

void KYNControlSchemeGamepad::HandleCameraMovement(float)
{
    // The rates are per frame, not per second.
    const int32_t active = BaseCameraMessage::kActiveCamera;
    if (Pressed(ControlAction::CAMERA_SNAP) && !mMoving)
    {
        CameraMsg3080 snap;
        snap.direction = PlayerForward();
        SendToCamera(snap, active);
    }
    auto significant = [](float value) { return std::fabs(value) > kInputEpsilon ? value : 0.0f; };
    // Small values become exactly 0, so the comparisons with 0 below are reliable. Yaw is negated
    // again when sent, so a rate of -4 goes out as -4.
    const float zoom = significant(-mCameraZoomRate);
    const float pitch = significant(-mCameraPitchRate);
    const float yaw = significant(-mCameraYawRate);
    const bool keyPitch = pitch != 0.0f;
    if (zoom != 0.0f || pitch != 0.0f || yaw != 0.0f)
    {
        CameraInputDeltaMsg delta;
        delta.yawInput = -yaw;
        delta.pitchInput = pitch;
        delta.zoomInput = zoom;
        SendToCamera(delta, active);
    }
    if (keyPitch)
    {
        LockOrUnlockCameraVert(false);
    }
}
