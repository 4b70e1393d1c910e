/*
 * Holds what the control schemes share: it registers and reads keys, mouse and pad, keeps the
 * movement outputs that others ask for, and steers the cameras by messages. Create picks a class
 * by scheme number; the base constructor runs Reset, which clears the outputs, loads the tuning
 * and activates input, and the destructor deactivates it. Each frame a scheme fills mOutputs
 * through helpers such as ProcessJump, and the Fill methods copy them into a reply. The free
 * camera is a path of its own, where ProcessFreeCamera drives a separate camera and keeps its
 * velocities between frames.
 */
#include "kyngame/KYNControlScheme.h"

#include "kyngame/KYNControlFlight.h"
#include "kyngame/KYNControlSchemeA.h"
#include "kyngame/KYNControlSchemeAMouseCast.h"
#include "kyngame/KYNControlSchemeD.h"
#include "kyngame/KYNControlSchemeDriving.h"
#include "kyngame/KYNControlSchemeFPS.h"
#include "kyngame/KYNControlSchemeGamepad.h"
#include "kyngame/KYNControlSchemeTaming.h"
#include "kyngame/KYNUserControlServices.h"

#include "client/GetCfgDataMsg.h"
#include "database/KYNDBRowAccessors.h"
#include "gamemessages/ForceMovement.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetMovementInputValues.h"
#include "gamemessages/GetPlayerForward.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/PlayFXEffect.h"
#include "gamemessages/StopFXEffect.h"
#include "gamemessages/VehicleGetMovementInputValues.h"
#include "kyncamera/CameraGetTransformMsg.h"
#include "kyncamera/CameraInputDeltaMsg.h"
#include "kyncamera/CameraMsg3002.h"
#include "kyncamera/CameraMsg3004.h"
#include "kyncamera/CameraMsg3010.h"
#include "kyncamera/CameraMsg3013.h"
#include "kyncamera/CameraMsg3025.h"
#include "kyncamera/CameraMsg3026.h"
#include "kyncamera/CameraMsg3030.h"
#include "kyncamera/CameraMsg3034.h"
#include "kyncamera/CameraMsg3040.h"
#include "kyncamera/CameraMsg3043.h"
#include "kyncamera/CameraMsg3045.h"
#include "kyncamera/CameraMsg3046.h"
#include "kyncamera/CameraMsg3047.h"
#include "kyncamera/CameraMsg3052.h"
#include "kyncamera/CameraMsg3053.h"
#include "kyncamera/CameraMsg3061.h"
#include "kyncamera/CameraMsg3064.h"
#include "kyncamera/CameraMsg3067.h"
#include "kyncamera/CameraMsg3079.h"
#include "kyncamera/CameraMsg3080.h"
#include "kyncamera/CameraMsg3081.h"
#include "kyncamera/CameraMsg3087.h"
#include "kyncamera/CameraMsg3090.h"
#include "kyncamera/CameraSetActiveMsg.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNMsg5001.h"
#include "kyngame/KYNMsg5004.h"
#include "kyninput/InputMsg6010.h"
#include "kyninput/InputMsg6011.h"
#include "kyninput/InputMsg6012.h"
#include "kyninput/InputMsg6032.h"
#include "kyninput/InputMsg6033.h"
#include "kyninterface/BaseCameraMessage.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynAngles.h"
#include "kynutil/KynFrameTimer.h"
#include "kynutil/KynMath.h"
#include "kynutil/KynNameValue.h"
#include "kynutil/KynWorldUtils.h"
#include "kynutil/PerfProfiler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// The "ControlSchemes" columns, each read into its tuning value when the row has it.
struct TuningColumn
{
    const char16_t* column;
    float KYNControlSchemeTuning::*field;
};
// There is no column for running forward, because SpeedFromTable and the report both use a fixed
// 1.0 for it; the other speeds are set against that value.
constexpr TuningColumn kTuningColumns[] = {
    {u"rotation_speed", &KYNControlSchemeTuning::rotationSpeedBase},
    {u"walk_forward_speed", &KYNControlSchemeTuning::walkForward},
    {u"walk_backward_speed", &KYNControlSchemeTuning::walkBackward},
    {u"walk_strafe_speed", &KYNControlSchemeTuning::walkStrafe},
    {u"walk_strafe_forward_speed", &KYNControlSchemeTuning::walkStrafeForward},
    {u"walk_strafe_backward_speed", &KYNControlSchemeTuning::walkStrafeBackward},
    {u"run_backward_speed", &KYNControlSchemeTuning::runBackward},
    {u"run_strafe_speed", &KYNControlSchemeTuning::runStrafe},
    {u"run_strafe_forward_speed", &KYNControlSchemeTuning::runStrafeForward},
    {u"run_strafe_backward_speed", &KYNControlSchemeTuning::runStrafeBackward},
    {u"keyboard_zoom_sensitivity", &KYNControlSchemeTuning::keyboardZoom},
    {u"keyboard_pitch_sensitivity", &KYNControlSchemeTuning::keyboardPitch},
    {u"keyboard_yaw_sensitivity", &KYNControlSchemeTuning::keyboardYaw},
    {u"mouse_zoom_wheel_sensitivity", &KYNControlSchemeTuning::mouseScrollWheel},
    {u"x_mouse_move_sensitivity_modifier", &KYNControlSchemeTuning::mouseXMoveModifier},
    {u"y_mouse_move_sensitivity_modifier", &KYNControlSchemeTuning::mouseYMoveModifier},
    {u"gamepad_pitch_rot_sensitivity", &KYNControlSchemeTuning::gamepadPitchRotation},
    {u"gamepad_yaw_rot_sensitivity", &KYNControlSchemeTuning::gamepadYawRotation},
    {u"gamepad_trigger_sensitivity", &KYNControlSchemeTuning::gamepadTrigger},
    {u"freecam_speed_modifier", &KYNControlSchemeTuning::freecamSpeedModifier},
    {u"freecam_slow_speed_multiplier", &KYNControlSchemeTuning::freecamSlowMultiplier},
    {u"freecam_fast_speed_multiplier", &KYNControlSchemeTuning::freecamFastMultiplier},
    {u"freecam_mouse_modifier", &KYNControlSchemeTuning::freecamMouseModifier},
};

// The configuration keys: a float or a bool field, asked with the field's current value as the default
// (MOUSESCALAR always with 0), scaled when stored and clamped.
struct TuningKey
{
    const char16_t* key;
    // Each row sets exactly one of floatField and boolField and leaves the other null;
    // LoadDataFromTemplate tests boolField to tell which kind it has.
    float KYNControlSchemeTuning::*floatField;
    bool KYNControlSchemeTuning::*boolField;
    // When true the request starts from 0 instead of the current value, so a value from an earlier
    // load does not carry over into a reload.
    bool fixedDefault;
    // The stored value is the configured one times scale. With kRadiansPerDegree a configured 90
    // is stored as about 1.571. It must not be 0, since the default is divided by it.
    float scale;
    // low and high bound the stored value, after scaling. Bool rows do not use them.
    float low;
    float high;
};
// Just under the largest float, so the clamp leaves ordinary values as they are.
constexpr float kNoLimit = 3.4e38f;
constexpr TuningKey kTuningKeys[] = {
    {u"MOUSESCALAR", &KYNControlSchemeTuning::rotationScalar, nullptr, true, 1.0f, -kNoLimit, kNoLimit},
    {u"CAMERA_FOCAL_PT_NEW", &KYNControlSchemeTuning::cameraFocalPointHeight, nullptr, false, 1.0f, -kNoLimit,
     kNoLimit},
    {u"VARIABLE_JUMP_HEIGHT", nullptr, &KYNControlSchemeTuning::variableJumpHeight, false, 1.0f, 0.0f, 0.0f},
    {u"GAMEPAD_FREECAM_MOVEMENT_SPEED", &KYNControlSchemeTuning::freecamMoveSpeed, nullptr, false, 1.0f,
     -kNoLimit, kNoLimit},
    {u"GAMEPAD_FREECAM_ROTATION_SPEED", &KYNControlSchemeTuning::freecamRotationSpeed, nullptr, false,
     kRadiansPerDegree, -kNoLimit, kNoLimit},
    {u"GAMEPAD_FREECAM_ZOOM_SPEED", &KYNControlSchemeTuning::freecamZoomSpeed, nullptr, false, 1.0f,
     -kNoLimit, kNoLimit},
    {u"GAMEPAD_FREECAM_AUTO_ROLL", &KYNControlSchemeTuning::freecamAutoRoll, nullptr, false, 1.0f, -kNoLimit,
     kNoLimit},
    {u"GAMEPAD_FREECAM_DAMPING", &KYNControlSchemeTuning::freecamDamping, nullptr, false, 1.0f, 0.0f, 0.999f},
    {u"GAMEPAD_FREECAM_INVERT_PITCH", nullptr, &KYNControlSchemeTuning::freecamInvertPitch, false, 1.0f, 0.0f,
     0.0f},
    {u"GAMEPAD_FREECAM_AUTO_LEVEL", nullptr, &KYNControlSchemeTuning::freecamAutoLevel, false, 1.0f, 0.0f,
     0.0f},
};

// Indexed by scheme number, so the order must follow the numbering. The mouse-cast scheme, number
// 8, lies past the end and gets an empty name.
constexpr const char* kSchemeListNames[] = {
    "SCHEME_A",   "SCHEME_D",       "SCHEME_GAMEPAD", "SCHEME_E",
    "SCHEME_FPS", "SCHEME_DRIVING", "SCHEME_FLYING",  "SCHEME_TAMING_MINIGAME"};
} // namespace

// Builds the scheme for a number and hands its ownership to the caller. The result is already
// active and registered for input, because the base constructor runs Reset. A number without a
// case, negative ones included, gives KYNControlSchemeD, so the result is not null.
std::unique_ptr<KYNControlScheme> KYNControlScheme::Create(int32_t number, KYNGameObject* controlledObject,
                                                           KYNUserControlServices* userControl)
{
    switch (number)
    {
    case SCHEME_A:
        return std::make_unique<KYNControlSchemeA>(controlledObject, userControl);
    case SCHEME_GAMEPAD:
        return std::make_unique<KYNControlSchemeGamepad>(controlledObject, userControl);
    case SCHEME_FPS:
        return std::make_unique<KYNControlSchemeFPS>(controlledObject, userControl);
    case SCHEME_DRIVING:
        return std::make_unique<KYNControlSchemeDriving>(controlledObject, userControl);
    case SCHEME_FLYING:
        return std::make_unique<KYNControlFlight>(controlledObject, userControl);
    case SCHEME_TAMING_MINIGAME:
        return std::make_unique<KYNControlSchemeTaming>(controlledObject, userControl);
    case SCHEME_A_MOUSE_CAST:
        return std::make_unique<KYNControlSchemeAMouseCast>(controlledObject, userControl);
    default:
        return std::make_unique<KYNControlSchemeD>(controlledObject, userControl);
    }
}

const char* KYNControlScheme::GetSchemeListName(int32_t number)
{
    const auto count = static_cast<int32_t>(std::size(kSchemeListNames));
    return number >= 0 && number < count ? kSchemeListNames[number] : "";
}

KYNControlScheme::KYNControlScheme(KYNGameObject* controlledObject, KYNUserControlServices* userControl)
    : InputEvent(false, false, false), mControlledObject(controlledObject), mUserControl(userControl),
      mPollHandler(std::make_unique<InputPollHandler>())
{
    // A virtual call made during this constructor runs the base version, since the derived part
    // does not exist yet. Registering a scheme's own actions is therefore left to the derived
    // constructor, as KYNControlFlight does.
    Reset();
}

KYNControlScheme::~KYNControlScheme()
{
    // Done in the body, while mPollHandler still exists; SetActive uses it to release and
    // deactivate.
    SetActive(false);
}

// Leaves jetPackOn and hovering alone: a jet pack flight lasts over many frames and is ended by
// ProcessJetPack or SetJetPackMode, so clearing them here would cut it off.
void KYNControlScheme::ClearOutputs()
{
    mOutputs.strafeVelocity = 0.0f;
    mOutputs.forwardVelocity = 0.0f;
    mOutputs.yawDelta = 0.0f;
    mOutputs.yawDeltaAbs = 0.0f;
    mOutputs.useSmoothedRotation = false;
    mOutputs.jumping = false;
    mAnyCameraUnlock = false;
}

// Brings the scheme to its starting state. The tuning is loaded before input is activated, so the
// first key that arrives already meets the loaded values.
void KYNControlScheme::Reset()
{
    ClearOutputs();
    mFirstPersonFlags.fill(false);
    mCameraUnlock = false;
    mCameraUnlockVert = false;
    mCameraUnlockWalk = false;
    LoadDataFromTemplate(true);
    SetActive(true);
    mRollDuration = std::max(kRollDuration, 0.1f);
    mRollTimerEnabled = true;
    // Finished is the idle state of a roll: FillMovementInputValues reports rolling as the
    // opposite of this flag, and UpdateRollTimer counts only while it is false.
    mRollFinished = true;
}

void KYNControlScheme::SetActive(bool active)
{
    if (active)
    {
        mPollHandler->Activate();
        RegisterSelf();
        return;
    }
    // Held input is let go first, while the scheme is still registered, so that no key stays down
    // after it has been switched off.
    ReleaseAllActions();
    mPollHandler->ReleaseAll();
    mPollHandler->Deactivate();
    UnregisterSelf();
}

void KYNControlScheme::PollDevices()
{
    mPollHandler->PollDevices();
}

// Loads in three steps: the jet pack time, the table row of the current scheme, and the
// configuration keys. The table columns and the keys fill different tuning fields, so neither
// overrides the other. A row that is not found leaves its fields as they were.
void KYNControlScheme::LoadDataFromTemplate(bool reload)
{
    KYNMsg5001 world;
    world.tableName = u"WorldConfig";
    world.reload = reload;
    if (SendToInterface(KYN_INTERFACE_GAMEOBJ, world) && world.row != nullptr)
    {
        GetDBValueFloat(world.row, u"WorldConfig", u"flight_fuel_ratio", mJetPackTime);
    }
    if (mUserControl != nullptr)
    {
        KYNMsg5001 schemes;
        schemes.tableName = u"ControlSchemes";
        schemes.keyColumn = u"control_scheme";
        schemes.reload = reload;
        // The row is chosen by the number the owner reports, not by the class of this object. As
        // the constructor loads too, the owner must already hold the new number when it creates a
        // scheme, or the row of the old one is read.
        schemes.key = mUserControl->GetControlScheme();
        if (SendToInterface(KYN_INTERFACE_GAMEOBJ, schemes) && schemes.row != nullptr)
        {
            for (const TuningColumn& column : kTuningColumns)
            {
                GetDBValueFloat(schemes.row, u"ControlSchemes", column.column, mTuning.*column.field);
            }
        }
    }
    // One message serves both ways: the first loop puts in the defaults, the interface may replace
    // them, and the second loop reads every key back. A key that nobody replaces returns its own
    // default.
    GetCfgDataMsg settings;
    for (const TuningKey& key : kTuningKeys)
    {
        if (key.boolField != nullptr)
        {
            settings.cfgData.SetBool(key.key, mTuning.*key.boolField);
        }
        else
        {
            // Divides by scale to get back to the unit of the configuration, so that the
            // multiplication below restores the same value: 1.571 radians goes out as 90 degrees
            // and comes back as 1.571.
            settings.cfgData.SetFloat(key.key, key.fixedDefault ? 0.0f : mTuning.*key.floatField / key.scale);
        }
    }
    SendToInterface(KYN_INTERFACE_CONFIG, settings);
    for (const TuningKey& key : kTuningKeys)
    {
        if (key.boolField != nullptr)
        {
            mTuning.*key.boolField = settings.cfgData.GetBool(key.key);
        }
        else
        {
            // The clamp matters for the damping, which stays at or below 0.999. At 1.0 the blend
            // in ProcessFreeCameraGamepad would keep the old velocity forever and the sticks would
            // have no effect.
            mTuning.*key.floatField =
                std::clamp(settings.cfgData.GetFloat(key.key) * key.scale, key.low, key.high);
        }
    }
}

void KYNControlScheme::RegisterMouseButton(uint8_t button)
{
    // Ignores codes that are not mouse buttons. The test relies on MouseLeft being the lowest of
    // the button codes and MouseMiddle the highest, with MouseRight between them.
    if (button >= ControlKey::MouseLeft && button <= ControlKey::MouseMiddle)
    {
        mPollHandler->RegisterButton(button);
    }
}

void KYNControlScheme::RegisterAction(uint8_t action)
{
    mPollHandler->RegisterAction(action);
}

void KYNControlScheme::SetActionOneShot(uint8_t action, bool oneShot)
{
    InputPollHandler::SetOneShot(Action(action), oneShot);
}

// Registers the input that the shared code reads. All actions used by ProcessFreeCamera and
// ProcessFreeCameraGamepad are in this list, so a derived scheme that registers its own must also
// call this, as KYNControlFlight does, to keep the free camera working.
void KYNControlScheme::RegisterActions()
{
    using namespace ControlAction;
    RegisterMouseButton(ControlKey::MouseLeft);
    RegisterMouseButton(ControlKey::MouseMiddle);
    RegisterMouseButton(ControlKey::MouseRight);
    for (uint8_t key : {ControlKey::F9, ControlKey::F2, ControlKey::F3})
    {
        mPollHandler->RegisterKey(key);
    }
    for (uint8_t action : {ORT_MODIFIER,
                           CAMERA_UNLOCK_VERT,
                           FORWARD_DIR,
                           BACKWARD_DIR,
                           WALK_MODIFIER,
                           CAMERA_ROTATE_LEFT,
                           CAMERA_ROTATE_RIGHT,
                           CAMERA_ASCEND,
                           CAMERA_DESCEND,
                           STRAFE_LEFT,
                           STRAFE_RIGHT,
                           CAMERA_ZOOM_IN,
                           CAMERA_ZOOM_OUT,
                           CAMERA_ZOOM_RESET,
                           CAMERA_ROLL_LEFT,
                           CAMERA_ROLL_RIGHT,
                           CAMERA_QUICK_STOP,
                           CAMERA_ROLL_LEVEL,
                           JUMP,
                           CAMERA_TOGGLE_ATTACH,
                           CAST_SKILL,
                           CAST_SKILL_MOUSE})
    {
        RegisterAction(action);
    }
    // Comes after the registration, because the one-shot flag is set on the state that Action
    // looks up for an action. The jet pack code switches the flag of JUMP off and on again while
    // it runs.
    for (uint8_t action : {JUMP, CAMERA_TOGGLE_ATTACH, CAST_SKILL})
    {
        SetActionOneShot(action, true);
    }
    // ProcessFreeCamera flips mFreecamPlayerControl whenever F9 reads as pressed; without one-shot
    // a held key would flip it every frame.
    InputPollHandler::SetOneShot(mPollHandler->FindKey(ControlKey::F9), true);
}

void KYNControlScheme::ReleaseAllActions()
{
    mPollHandler->ReleaseAll();
}

// Advances a running roll and ends it when its time is up. It also refreshes mOrtMode and
// mOrtAlternate, which ButtonPressed reads, so it has to run every frame even when no roll is
// under way.
void KYNControlScheme::UpdateRollTimer(float dt)
{
    if (mRollTimerEnabled && !mRollFinished)
    {
        mRollElapsed += dt;
        if (mRollElapsed >= mRollDuration)
        {
            mRollInProgress = false;
            mRollFinished = true;
            mRollElapsed = 0.0f;
        }
    }
    const bool alternate = RawKeyPressed(ControlKey::F3);
    // The modifier is needed together with F2 or F3. F3 also selects the alternate form, which
    // reaches the click message as ignoreGroup30; with F2 alone that field stays 0.
    mOrtMode = Pressed(ControlAction::ORT_MODIFIER) && (RawKeyPressed(ControlKey::F2) || alternate);
    mOrtAlternate = alternate;
}

// Sends one forced movement to the controlled object and starts the roll timer. A request made
// while a roll is running is dropped, so rolls do not pile up.
void KYNControlScheme::SendRoll(float rotationYaw, float velocityForward, float velocityLeft, float duration)
{
    if (mRollInProgress)
    {
        return;
    }
    ForceMovement roll;
    roll.fRotationYaw = rotationYaw;
    roll.fVelocityForward = velocityForward;
    roll.fVelocityLeft = velocityLeft;
    roll.fDuration = duration;
    SendToControlled(roll);
    mRollFinished = false;
    mRollInProgress = true;
}

void KYNControlScheme::StampRecentAction(int32_t slot)
{
    // A slot that is out of range or not tracked is ignored, so callers can stamp without checking
    // first.
    if (slot >= 0 && slot < kRecentActionSlots && mRecentActionEnabled[slot])
    {
        mRecentActionTime[slot] = mFrameTimer->GetTimeSeconds();
    }
}

// Tells whether the slot was stamped less than the given seconds ago. With a stamp at 10.0 and the
// clock at 10.3, a window of 0.5 gives true and one of 0.2 gives false. A stored time near 0
// stands for no stamp at all.
bool KYNControlScheme::WasActionRecent(int32_t slot, float seconds) const
{
    if (slot < 0 || slot >= kRecentActionSlots || !mRecentActionEnabled[slot] ||
        mRecentActionTime[slot] <= 0.00001f || seconds < 0.0f)
    {
        return false;
    }
    return seconds > mFrameTimer->GetTimeSeconds() - mRecentActionTime[slot];
}

void KYNControlScheme::SetRecentActionTracking(int32_t slot, bool enabled)
{
    if (slot < 0 || slot >= kRecentActionSlots)
    {
        return;
    }
    mRecentActionEnabled[slot] = enabled;
    if (!enabled)
    {
        // Forgets the old stamp, so that tracking switched on again later does not report a press
        // from before it was switched off.
        mRecentActionTime[slot] = 0.0f;
    }
}

void KYNControlScheme::SetRecentActionTrackingAll(const std::array<bool, kRecentActionSlots>& enabled)
{
    for (int32_t slot = 0; slot < kRecentActionSlots; ++slot)
    {
        SetRecentActionTracking(slot, enabled[slot]);
    }
}

// Outside mOrtMode just the left button does something, sending InputMsg6032. In mOrtMode the left
// and middle buttons both send InputMsg6033, and the middle one sets skipServerInfoRequest. Other
// buttons fall through without effect.
void KYNControlScheme::ButtonPressed(uint8_t button, bool)
{
    if (button == ControlKey::MouseLeft && !mOrtMode)
    {
        InputMsg6032 click;
        SendToInterface(KYN_INTERFACE_INPUT, click);
        return;
    }
    if (button == ControlKey::MouseLeft || (button == ControlKey::MouseMiddle && mOrtMode))
    {
        InputMsg6033 info;
        info.ignoreGroup30 = mOrtAlternate ? 1 : 0;
        info.skipServerInfoRequest = button == ControlKey::MouseMiddle ? 1 : 0;
        SendToInterface(KYN_INTERFACE_INPUT, info);
    }
}

void KYNControlScheme::VirtualActionReleased(uint8_t action, bool)
{
    if (mUserControl != nullptr)
    {
        mUserControl->HandleSkillSelection(action);
    }
}

// The base ignores the speed it is given and writes 0, as do SetForwardVelocity, GetMovementSpeed
// and ProcessKeyboardRotation below. A scheme that moves the avatar through these methods has to
// override them.
void KYNControlScheme::SetStrafeVelocity(float)
{
    mOutputs.strafeVelocity = 0.0f;
}

void KYNControlScheme::SetForwardVelocity(float)
{
    mOutputs.forwardVelocity = 0.0f;
}

float KYNControlScheme::GetMovementSpeed()
{
    return 0.0f;
}

void KYNControlScheme::ProcessKeyboardRotation()
{
    mOutputs.yawDeltaAbs = 0.0f;
}

// Copies the outputs as the last processing left them. It neither reads input nor clears anything,
// so asking twice in a frame gives the same answer.
void KYNControlScheme::FillMovementInputValues(GetMovementInputValues& values) const
{
    values.fDeltaRotationYaw = mOutputs.yawDelta;
    values.fDeltaRotationYawAbs = mOutputs.yawDeltaAbs;
    values.fDeltaVelocityLeft = mOutputs.strafeVelocity;
    values.fDeltaVelocityForward = mOutputs.forwardVelocity;
    values.bUseSmoothedRotation = mOutputs.useSmoothedRotation;
    values.bJump = mOutputs.jumping;
    values.bJetPack = mOutputs.jetPackOn;
    values.bHover = mOutputs.hovering;
    values.bRolling = !mRollFinished;
}

void KYNControlScheme::FillVehicleMovementInputValues(VehicleGetMovementInputValues& values)
{
    // Steering and throttle travel in the strafe and forward outputs, which the scheme has filled
    // before, while the three buttons below are read at the moment of the request.
    values.fInputStateX = mOutputs.strafeVelocity;
    values.fInputStateY = mOutputs.forwardVelocity;
    values.bBoost = Pressed(ControlAction::DRIVING_VEHICLE_BOOST);
    values.bPowerslide = Pressed(ControlAction::DRIVING_VEHICLE_POWERSLIDE);
    values.bReset = Pressed(ControlAction::DRIVING_VEHICLE_RESET);
}

void KYNControlScheme::SetJetPackMode(bool use, bool doHover, int32_t effectId)
{
    // Otherwise nothing would turn a running jet pack off, and the player would fly on without one.
    if (!use && mJetPackEnabled && (mOutputs.jetPackOn || mOutputs.hovering))
    {
        TurnOffJetPack();
    }
    mJetPackEnabled = use;
    // Decides what letting go of jump does in ProcessJetPack: hover when true, switch off when
    // false. An effect ID of 0 or less flies without a visual effect.
    mJetPackHoverMode = doHover;
    mJetPackEffectId = effectId;
}

bool KYNControlScheme::SendToInterface(int32_t interfaceID, BaseMessage& message) const
{
    return GetKYNInterfaceTable().SendInterfaceMessage(interfaceID, &message, KYN_MSG_SITE);
}

bool KYNControlScheme::SendToCamera(BaseCameraMessage& message, int32_t camera) const
{
    // The index is written into the message itself, so the same message object can be sent to
    // another camera by calling this again.
    message.cameraIndex = camera;
    return SendToInterface(KYN_INTERFACE_CAMERA, message);
}

// Returns false without a controlled object or when nothing handled the message. The message then
// keeps its default fields, and those are what PlayerForward and FocalPointDistanceSquared go on
// to use.
bool KYNControlScheme::SendToControlled(GameMessageBase& message) const
{
    return mControlledObject != nullptr && mControlledObject->iSendMessage(message) > 0;
}

KYNOBJID KYNControlScheme::ControlledID() const
{
    return mControlledObject != nullptr ? mControlledObject->GetObjectID() : 0;
}

KYNOBJID KYNControlScheme::LocalPlayerID() const
{
    KYNMsg5004 player;
    SendToInterface(KYN_INTERFACE_GAMEOBJ, player);
    return player.localCharacterID;
}

// Both vectors are written even when the camera does not answer, in which case they hold the
// defaults of the message; the return value tells the two cases apart.
bool KYNControlScheme::CameraDirections(int32_t camera, NiPoint3& forward, NiPoint3& right) const
{
    CameraMsg3025 axes;
    const bool answered = SendToCamera(axes, camera);
    // The first vector is the camera's forward direction, the second its right direction.
    forward = axes.forward;
    right = axes.right;
    return answered;
}

NiPoint3 KYNControlScheme::PlayerForward() const
{
    GetPlayerForward ask;
    SendToControlled(ask);
    return ask.fwd;
}

// Measures from the active camera to a point cameraFocalPointHeight above the position of the
// controlled object. The result is squared, which spares the root, so a limit compared with it has
// to be squared as well.
float KYNControlScheme::FocalPointDistanceSquared() const
{
    GetPosition position;
    SendToControlled(position);
    NiPoint3 focalPoint = position.pos;
    focalPoint.y += mTuning.cameraFocalPointHeight;
    CameraGetTransformMsg camera;
    SendToCamera(camera, BaseCameraMessage::kActiveCamera);
    return (camera.transform.m_Translate - focalPoint).SqrLength();
}

bool KYNControlScheme::CheckForSwitchToFPS()
{
    CameraMsg3026 zoom;
    SendToCamera(zoom, BaseCameraMessage::kActiveCamera);
    // Without an owner there is nobody to switch schemes, so the test ends here along with the
    // case of a camera zoomed too far out.
    if (zoom.zoom >= 1.5f || mUserControl == nullptr)
    {
        return false;
    }
    // The limit is 3.9 squared, a distance of about 1.97 units. Taking 0.1 off 4 keeps it below
    // the 4.1 at which KYNControlSchemeFPS goes back, so the two schemes do not swap to and fro at
    // the border.
    if (FocalPointDistanceSquared() >= 4.0f - 0.1f)
    {
        return false;
    }
    // This call replaces and deletes the current scheme. After it no member may be touched, and a
    // caller that gets true must return at once.
    mUserControl->SetupControlScheme(SCHEME_FPS, true);
    return true;
}

bool KYNControlScheme::AppendReportInfo(GFxValue& report)
{
    AppendBaseReport(report);
    return true;
}

// Writes the state of the scheme into a tree for display. The rows form a table so that a new
// value needs one line: a node, a label, a kind and a function that reads it. The loop then finds
// or creates the node and stores the value by kind.
void KYNControlScheme::AppendBaseReport(GFxValue& root) const
{
    // One row per label: the node below "Control Scheme Base" ("" for the node itself) and the value.
    enum class Kind
    {
        Number,
        Boolean,
        Text,
    };
    struct ReportRow
    {
        const char* node;
        const char* label;
        Kind kind;
        // Returns a double for Boolean rows too, where anything but 0 means true. It is null in
        // the Text row, so that kind must not call it.
        double (*number)(const KYNControlScheme&);
    };
    constexpr const char* kSpeed = "Movement Speed Info";
    constexpr const char* kSensitivity = "Input Sensitivity Info";
    constexpr const char* kFreeCamera = "Input to Free Camera Info";
    constexpr const char* kGamepad = "Gamepad Specific Info";
    using S = const KYNControlScheme&;
    static const ReportRow kRows[] = {
        {"", "Rotation Scalar", Kind::Number, [](S s) -> double { return s.mTuning.rotationScalar; }},
        {"", "Rotation Speed Base", Kind::Number, [](S s) -> double { return s.mTuning.rotationSpeedBase; }},
        {kSpeed, "Walk Forward", Kind::Number, [](S s) -> double { return s.mTuning.walkForward; }},
        {kSpeed, "Walk Backward", Kind::Number, [](S s) -> double { return s.mTuning.walkBackward; }},
        {kSpeed, "Walk Strafe", Kind::Number, [](S s) -> double { return s.mTuning.walkStrafe; }},
        {kSpeed, "Walk Strafe Forward", Kind::Number,
         [](S s) -> double { return s.mTuning.walkStrafeForward; }},
        {kSpeed, "Walk Strafe Backward", Kind::Number,
         [](S s) -> double { return s.mTuning.walkStrafeBackward; }},
        {kSpeed, "Run Forward", Kind::Number, [](S) -> double { return 1.0; }},
        {kSpeed, "Run Backward", Kind::Number, [](S s) -> double { return s.mTuning.runBackward; }},
        {kSpeed, "Run Strafe", Kind::Number, [](S s) -> double { return s.mTuning.runStrafe; }},
        {kSpeed, "Run Strafe Forward", Kind::Number,
         [](S s) -> double { return s.mTuning.runStrafeForward; }},
        {kSpeed, "Run Strafe Backward", Kind::Number,
         [](S s) -> double { return s.mTuning.runStrafeBackward; }},
        {kSensitivity, "Keyboard Zoom", Kind::Number, [](S s) -> double { return s.mTuning.keyboardZoom; }},
        {kSensitivity, "Keyboard Pitch", Kind::Number, [](S s) -> double { return s.mTuning.keyboardPitch; }},
        {kSensitivity, "Keyboard Yaw", Kind::Number, [](S s) -> double { return s.mTuning.keyboardYaw; }},
        {kSensitivity, "Mouse Scroll Wheel", Kind::Number,
         [](S s) -> double { return s.mTuning.mouseScrollWheel; }},
        {kSensitivity, "Mouse X Move Modifier", Kind::Number,
         [](S s) -> double { return s.mTuning.mouseXMoveModifier; }},
        {kSensitivity, "Mouse Y Move Modifier", Kind::Number,
         [](S s) -> double { return s.mTuning.mouseYMoveModifier; }},
        {kSensitivity, "Gamepad Pitch Rotation", Kind::Number,
         [](S s) -> double { return s.mTuning.gamepadPitchRotation; }},
        {kSensitivity, "Gamepad Yaw Rotation", Kind::Number,
         [](S s) -> double { return s.mTuning.gamepadYawRotation; }},
        {kSensitivity, "Gamepad Trigger", Kind::Number,
         [](S s) -> double { return s.mTuning.gamepadTrigger; }},
        {kFreeCamera, "Speed Modifier", Kind::Number,
         [](S s) -> double { return s.mTuning.freecamSpeedModifier; }},
        {kFreeCamera, "Speed Modifier (slow)", Kind::Number,
         [](S s) -> double { return s.mTuning.freecamSlowMultiplier; }},
        {kFreeCamera, "Speed Modifier (fast)", Kind::Number,
         [](S s) -> double { return s.mTuning.freecamFastMultiplier; }},
        {kFreeCamera, "Mouse Modifier", Kind::Number,
         [](S s) -> double { return s.mTuning.freecamMouseModifier; }},
        {kGamepad, "Freecam Movement Speed (units/sec)", Kind::Number,
         [](S s) -> double { return s.mTuning.freecamMoveSpeed; }},
        {kGamepad, "Freecam Rotation Speed (radians/sec)", Kind::Number,
         [](S s) -> double { return s.mTuning.freecamRotationSpeed; }},
        {kGamepad, "Freecam Zoom Speed (degrees/sec, FOV)", Kind::Number,
         [](S s) -> double { return s.mTuning.freecamZoomSpeed; }},
        {kGamepad, "Freecam Auto Roll", Kind::Number,
         [](S s) -> double { return s.mTuning.freecamAutoRoll; }},
        {kGamepad, "Freecam Auto Level", Kind::Boolean,
         [](S s) -> double { return s.mTuning.freecamAutoLevel; }},
        {kGamepad, "Freecam Damping (0-1)", Kind::Number,
         [](S s) -> double { return s.mTuning.freecamDamping; }},
        {kGamepad, "Invert Pitch", Kind::Boolean, [](S s) -> double { return s.mTuning.freecamInvertPitch; }},
        {kGamepad, "FOV before switch to Freecam", Kind::Number,
         [](S s) -> double { return s.mFovBeforeFreecam; }},
        {kGamepad, "Object Freecam is locked on to", Kind::Text, nullptr},
        {"", "Jet Pack Enabled", Kind::Boolean, [](S s) -> double { return s.mJetPackEnabled; }},
        {"", "Jet Pack Time", Kind::Number, [](S s) -> double { return s.mJetPackTime; }},
        {"", "Player is in auto-run", Kind::Boolean, [](S s) -> double { return s.mAutoRun; }},
        {"", "Player using rotation smoothing", Kind::Boolean,
         [](S s) -> double { return s.mOutputs.useSmoothedRotation; }},
        {"", "Player jumping", Kind::Boolean, [](S s) -> double { return s.mOutputs.jumping; }},
        {"", "Player using jet pack", Kind::Boolean, [](S s) -> double { return s.mOutputs.jetPackOn; }},
        {"", "Scheme allows a variable jump height", Kind::Boolean,
         [](S s) -> double { return s.mTuning.variableJumpHeight; }},
        {"", "Has inverted pitch controls", Kind::Boolean, [](S s) -> double { return s.mInvertedPitch; }},
    };
    GFxValue& base = root.GetOrCreateMember("Control Scheme Base");
    for (const ReportRow& row : kRows)
    {
        GFxValue* node = &base;
        // The gamepad node sits inside the free camera node, two levels below the base, so it
        // needs a path of its own; the other named nodes hang directly under the base.
        if (std::strcmp(row.node, kGamepad) == 0)
        {
            node = &base.GetOrCreateMember(kFreeCamera).GetOrCreateMember(kGamepad);
        }
        else if (row.node[0] != '\0')
        {
            node = &base.GetOrCreateMember(row.node);
        }
        GFxValue& value = node->GetOrCreateMember(row.label);
        switch (row.kind)
        {
        case Kind::Number:
            value.SetNumber(row.number(*this));
            break;
        case Kind::Boolean:
            value.SetBoolean(row.number(*this) != 0.0);
            break;
        case Kind::Text:
            // Stored as text because a double holds whole numbers exactly only up to 2^53, and a
            // 64-bit ID can be larger.
            value.SetUInt64AsString(mFreecamLockedObject);
            break;
        }
    }
}

void KYNControlScheme::ProcessJump()
{
    mOutputs.jumping = Pressed(ControlAction::JUMP);
    if (mOutputs.jumping)
    {
        // The stamp is renewed in every frame in which jump reads as pressed, so WasActionRecent
        // measures from the last of them.
        StampRecentAction(RECENT_JUMP);
    }
}

void KYNControlScheme::ProcessJumpOrJetPack()
{
    if (mJetPackEnabled)
    {
        ProcessJetPack();
    }
    else
    {
        ProcessJump();
    }
}

// Runs the jet pack from the jump key. A press starts it. On release it stops, or starts to hover
// if hover mode is on. While hovering, a second press is noted in mJumpHeldThrough and its release
// switches the pack off, so the sequence is press, release, press, release.
void KYNControlScheme::ProcessJetPack()
{
    InputState* jump = Action(ControlAction::JUMP);
    const bool down = InputPollHandler::IsPressed(jump) || InputPollHandler::IsHeld(jump);
    if (down)
    {
        if (!mOutputs.jetPackOn && !mOutputs.hovering)
        {
            TurnOnJetPack();
        }
        else if (mOutputs.hovering && !mJumpHeldThrough)
        {
            // Noted and not acted on yet: the pack goes off when the key is let go, and the flag
            // tells that release from the one that began the hovering.
            mJumpHeldThrough = true;
        }
        return;
    }
    if (mOutputs.hovering && mJumpHeldThrough)
    {
        mJumpHeldThrough = false;
        TurnOffJetPack();
    }
    else if (mOutputs.jetPackOn)
    {
        if (mJetPackHoverMode)
        {
            SetActionOneShot(ControlAction::JUMP, true);
            // jetPackOn stays true while hovering, so this branch runs again in each frame without
            // the key; repeating it changes nothing.
            mOutputs.hovering = true;
        }
        else
        {
            TurnOffJetPack();
        }
    }
}

void KYNControlScheme::TurnOnJetPack()
{
    // Jump must read as down for as long as it is held, because ProcessJetPack takes the first
    // frame without it as the release.
    SetActionOneShot(ControlAction::JUMP, false);
    const KYNOBJID player = LocalPlayerID();
    mOutputs.jetPackOn = true;
    if (mJetPackEffectId > 0)
    {
        GameMsgWrapper<PlayFXEffect> effect(player);
        effect.msg.name = "jetpack";
        effect.msg.effectType = u"jetpack";
        effect.msg.effectID = mJetPackEffectId;
        effect.msg.priority = 1.07f;
        effect.msg.secondary = 0;
        SendToInterface(KYN_INTERFACE_GAMEOBJ, effect);
    }
}

void KYNControlScheme::TurnOffJetPack()
{
    // Gives jump back the one-shot setting from RegisterActions, so that a held key does not go on
    // as repeated jumps.
    SetActionOneShot(ControlAction::JUMP, true);
    mOutputs.jetPackOn = false;
    mOutputs.hovering = false;
    StopFXEffect stop;
    // The same name that TurnOnJetPack gave the effect. It is sent even if no effect was started.
    stop.name = "jetpack";
    SendToControlled(stop);
}

bool KYNControlScheme::LockOrUnlockCameraVert(bool lock)
{
    CameraMsg3046 message;
    message.value = lock;
    return SendToCamera(message, BaseCameraMessage::kActiveCamera);
}

bool KYNControlScheme::LockOrUnlockCameraHorz(bool lock)
{
    CameraMsg3043 message;
    message.value = lock;
    return SendToCamera(message, BaseCameraMessage::kActiveCamera);
}

bool KYNControlScheme::LockOrUnlockCameraRotToPlayer(bool lock)
{
    CameraMsg3045 message;
    message.value = lock;
    return SendToCamera(message, BaseCameraMessage::kActiveCamera);
}

bool KYNControlScheme::StartOrStopGlidingCamera(bool glide)
{
    CameraMsg3064 message;
    message.value = glide;
    return SendToCamera(message, BaseCameraMessage::kActiveCamera);
}

// Hands the view over to the free camera. Any earlier object lock is dropped, both the stored ID
// and the look effect on the camera, so the flight begins unlocked.
void KYNControlScheme::SwitchToUnattachedMode()
{
    // The free camera gets the active camera as its source before CameraSetActiveMsg is sent;
    // afterwards the active camera would be the free camera itself.
    CameraMsg3010 takeOver;
    takeOver.sourceIndex = BaseCameraMessage::kActiveCamera;
    SendToCamera(takeOver, kFreeCamera);
    mFreecamLockedObject = 0;
    CameraMsg3013 removeLook;
    removeLook.name = kFreeCameraLookEffect;
    SendToCamera(removeLook, kFreeCamera);
    CameraMsg3030 fov;
    SendToCamera(fov, kFreeCamera);
    // Kept so that CAMERA_ZOOM_RESET can bring back the field of view the flight began with.
    mFovBeforeFreecam = fov.fieldOfView;
    CameraSetActiveMsg activate;
    SendToCamera(activate, kFreeCamera);
    // ProcessFreeCameraGamepad applies a zoom speed for as long as these actions are pressed, so
    // they have to report a held key and not just the first press.
    SetActionOneShot(ControlAction::CAMERA_ZOOM_IN, false);
    SetActionOneShot(ControlAction::CAMERA_ZOOM_OUT, false);
}

// Locks the free camera to an object or releases it. With the mouse, the object under the cursor
// becomes the new target even if another was locked. Without it, a ray along the view is cast when
// nothing is locked, and an existing lock is released. A ray that hits nothing also ends in a
// release.
void KYNControlScheme::ToggleFreeCameraLockObject(bool useMouse)
{
    constexpr int32_t kLockRayMask = 0x4000204;
    bool hit = false;
    if (useMouse)
    {
        KYNOBJID object = 0;
        hit = KynWorldUtils::RaycastFromMouse(nullptr, nullptr, &object, kLockRayMask);
        if (hit)
        {
            mFreecamLockedObject = object;
        }
    }
    else if (mFreecamLockedObject == 0)
    {
        // The ray starts at the free camera's own position and follows its forward direction, so
        // it picks what is in the middle of the view.
        CameraGetTransformMsg transform;
        SendToCamera(transform, kFreeCamera);
        NiPoint3 forward;
        NiPoint3 right;
        CameraDirections(kFreeCamera, forward, right);
        KYNOBJID object = 0;
        hit = KynWorldUtils::RaycastGeneral(transform.transform.m_Translate, forward, nullptr, nullptr,
                                            &object, kLockRayMask);
        if (hit)
        {
            mFreecamLockedObject = object;
        }
    }
    // A hit that yields object ID 0 counts as a miss, since 0 stands for no lock.
    if (hit && mFreecamLockedObject != 0)
    {
        CameraMsg3004 look;
        look.effectType = u"lookAt";
        // The same constant that the CameraMsg3013 messages carry as the name, which is how the
        // effect is found again when the lock ends.
        look.effectId = kFreeCameraLookEffect;
        look.duration = -1.0f;
        look.configData.SetFloat(u"leadIn", 3.0f);
        look.configData.SetUInt64(u"objectID", mFreecamLockedObject);
        SendToCamera(look, kFreeCamera);
        return;
    }
    CameraMsg3013 removeLook;
    removeLook.name = kFreeCameraLookEffect;
    SendToCamera(removeLook, kFreeCamera);
    mFreecamLockedObject = 0;
}

// Sets the field and sends the message that contains it. The caller passes both because the value
// belongs to the concrete message type, and BaseCameraMessage does not know it; field must be a
// member of that same message.
void KYNControlScheme::SendFreeCameraValue(BaseCameraMessage& message, float& field, float value) const
{
    field = value;
    SendToCamera(message, kFreeCamera);
}

// Moves the free camera for one frame: first the keys, then the mouse, then the pad, each sending
// its own changes. F9 switches to controlling the player instead, and then the camera stays where
// it is.
void KYNControlScheme::ProcessFreeCamera(float dt)
{
    using namespace ControlAction;
    UpdateRollTimer(dt);
    float speed = mTuning.freecamSpeedModifier;
    if (RawKeyPressed(ControlKey::F9))
    {
        mFreecamPlayerControl = !mFreecamPlayerControl;
    }
    if (mFreecamPlayerControl)
    {
        if (mUserControl != nullptr)
        {
            // The cursor is shown and no longer centred, so the player can be controlled with it.
            // The return below also skips the pad.
            mUserControl->SetCursorVisible(true);
            mUserControl->SetCenterCursor(false);
        }
        return;
    }
    // The slow key wins when both are held. With a modifier of 10 and a slow factor of 0.5 the
    // speed is 5.
    if (Pressed(WALK_MODIFIER))
    {
        speed *= mTuning.freecamSlowMultiplier;
    }
    else if (Pressed(CAMERA_UNLOCK_VERT))
    {
        speed *= mTuning.freecamFastMultiplier;
    }
    // Key movement is a rate, so it is multiplied by the frame time: a speed of 5 over 0.02
    // seconds gives a step of 0.1.
    const float step = dt * speed;
    // Of each pair only the first pressed action counts.
    auto pair = [this, step](uint8_t first, uint8_t second, BaseCameraMessage& message, float& field)
    {
        if (Pressed(first))
        {
            SendFreeCameraValue(message, field, step);
        }
        else if (Pressed(second))
        {
            SendFreeCameraValue(message, field, -step);
        }
    };
    CameraMsg3090 yaw;
    pair(CAMERA_ROTATE_RIGHT, CAMERA_ROTATE_LEFT, yaw, yaw.value);
    CameraMsg3081 strafe;
    pair(STRAFE_RIGHT, STRAFE_LEFT, strafe, strafe.value);
    CameraMsg3087 forward;
    pair(FORWARD_DIR, BACKWARD_DIR, forward, forward.value);
    CameraMsg3052 rise;
    pair(CAMERA_ASCEND, CAMERA_DESCEND, rise, rise.value);
    if (mUserControl != nullptr && !mUserControl->IsFreeCameraNoMouse())
    {
        // Not multiplied by dt, unlike the keys: the mouse reports how far it moved, which is
        // already an amount for the frame.
        const float turn = speed * mTuning.freecamMouseModifier;
        if (std::fabs(Mouse().x) > kInputEpsilon)
        {
            CameraMsg3090 mouseYaw;
            SendFreeCameraValue(mouseYaw, mouseYaw.value, Mouse().x * turn);
        }
        if (std::fabs(Mouse().y) > kInputEpsilon)
        {
            CameraMsg3047 mousePitch;
            SendFreeCameraValue(mousePitch, mousePitch.value, Mouse().y * turn);
        }
    }
    ProcessFreeCameraGamepad(dt);
}

// Flies the free camera with the pad. The sticks set target speeds, the stored speeds approach
// them in small fixed steps, and the distance covered is sent to the camera. Without a connected
// pad it returns before anything is changed.
void KYNControlScheme::ProcessFreeCameraGamepad(float dt)
{
    using namespace ControlAction;
    InputMsg6012 pad;
    if (!SendToInterface(KYN_INTERFACE_INPUT, pad))
    {
        return;
    }
    // The camera's own scales are saved and set to 1, so that the amounts sent below take effect
    // as computed. They are restored near the end, so no return may be added between the two.
    CameraMsg3034 scales;
    SendToCamera(scales, kFreeCamera);
    CameraMsg3067 unscaled;
    unscaled.moveScale = 1.0f;
    unscaled.rotateScale = 1.0f;
    unscaled.zoomScale = 1.0f;
    SendToCamera(unscaled, kFreeCamera);

    constexpr float kSubStep = 0.016666668f;
    // The damping is a factor per step of 1/60 second, so a frame is cut into whole steps, rounded
    // up: 0.04 seconds is 2.4 steps and runs 3. A dt of 0 runs none and leaves the speeds
    // unchanged.
    const int32_t steps = static_cast<int32_t>(std::ceil(dt / kSubStep));
    if (mFreecamLockedObject != 0)
    {
        CameraMsg3002 resync;
        SendToCamera(resync, kFreeCamera);
    }
    // Cubing keeps the sign and the full range but makes small deflections finer: 0.5 becomes
    // 0.125 while 1 stays 1.
    auto cube = [](float v) { return v * v * v; };
    const float leftX = cube(pad.leftX);
    const float leftY = cube(pad.leftY);
    const float rightX = cube(pad.rightX);
    const float rightY = cube(pad.rightY);
    const float leftTrigger = cube(pad.leftTrigger);
    const float rightTrigger = cube(pad.rightTrigger);

    const float move = mTuning.freecamMoveSpeed;
    const float turn = mTuning.freecamRotationSpeed;
    // x is sideways, y is up and z is ahead. The triggers work against each other, so both fully
    // pressed cancel out.
    const NiPoint3 targetVelocity(leftX * move, (rightTrigger - leftTrigger) * move, leftY * move);
    // x pitch, y yaw, z roll.
    NiPoint3 targetAngular(rightY * turn, rightX * turn, 0.0f);
    if (!mTuning.freecamInvertPitch)
    {
        targetAngular.x = -targetAngular.x;
    }
    if (Pressed(CAMERA_ROLL_LEFT))
    {
        targetAngular.z += turn;
    }
    if (Pressed(CAMERA_ROLL_RIGHT))
    {
        targetAngular.z -= turn;
    }
    float targetZoom = 0.0f;
    if (Pressed(CAMERA_ZOOM_IN))
    {
        targetZoom -= mTuning.freecamZoomSpeed;
    }
    if (Pressed(CAMERA_ZOOM_OUT))
    {
        targetZoom += mTuning.freecamZoomSpeed;
    }
    // Stops the drift by clearing the stored speeds. The targets stay, so a stick still held
    // speeds the camera up again from 0 in the loop below.
    if (Pressed(CAMERA_QUICK_STOP))
    {
        mFreecamVelocity = NiPoint3(0.0f, 0.0f, 0.0f);
        mFreecamAngularVelocity = NiPoint3(0.0f, 0.0f, 0.0f);
        mFreecamZoomVelocity = 0.0f;
    }
    // Taken before the loop, because the banking below depends on how much the yaw speed changes
    // during this frame.
    const float previousYawSpeed = mFreecamAngularVelocity.y;
    const float damping = mTuning.freecamDamping;
    NiPoint3 velocity = mFreecamVelocity;
    NiPoint3 angular = mFreecamAngularVelocity;
    float zoomSpeed = mFreecamZoomVelocity;
    NiPoint3 moved(0.0f, 0.0f, 0.0f);
    NiPoint3 turned(0.0f, 0.0f, 0.0f);
    float zoomed = 0.0f;
    for (int32_t i = 0; i < steps; ++i)
    {
        // Keeps the damping share of the gap to the target. With damping 0.9 and a target of 10, a
        // speed of 0 becomes 1 after one step and 1.9 after two. With damping 0 the target is
        // reached at once.
        velocity = targetVelocity + (velocity - targetVelocity) * damping;
        angular = targetAngular + (angular - targetAngular) * damping;
        zoomSpeed = targetZoom + (zoomSpeed - targetZoom) * damping;
        moved += velocity * kSubStep;
        turned += angular * kSubStep;
        zoomed += zoomSpeed * kSubStep;
    }
    // One message per axis, each with the whole amount covered in this frame and not a speed. Yaw
    // and pitch are sent before the shifts.
    CameraMsg3090 yaw;
    SendFreeCameraValue(yaw, yaw.value, turned.y);
    CameraMsg3047 pitch;
    SendFreeCameraValue(pitch, pitch.value, turned.x);
    CameraMsg3081 sideways;
    SendFreeCameraValue(sideways, sideways.value, moved.x);
    CameraMsg3040 ahead;
    SendFreeCameraValue(ahead, ahead.value, moved.z);
    CameraMsg3052 rise;
    SendFreeCameraValue(rise, rise.value, moved.y);

    NiPoint3 forward;
    NiPoint3 right;
    CameraDirections(kFreeCamera, forward, right);
    // The camera banks into turns, and levels itself while it hardly turns.
    float roll = turned.z - (angular.y - previousYawSpeed) * mTuning.freecamAutoRoll;
    // Five degrees per second in radians. Above this yaw speed the levelling is off, so it does
    // not work against the banking.
    constexpr float kLevelBelow = 0.08726647f;
    if ((mTuning.freecamAutoLevel || Pressed(CAMERA_ROLL_LEVEL)) && std::fabs(angular.y) < kLevelBelow)
    {
        // Levelling is strongest when the camera does not turn and fades to nothing at the limit.
        // right.y is the vertical part of the camera's right direction: it is 0 when the camera is
        // level, so nothing is corrected then.
        roll -= RemapRange(std::fabs(angular.y), 0.0f, kLevelBelow, right.y * dt, 0.0f);
    }
    CameraMsg3053 bank;
    SendFreeCameraValue(bank, bank.value, roll);

    if (Pressed(CAMERA_ZOOM_RESET))
    {
        CameraMsg3061 reset;
        SendFreeCameraValue(reset, reset.fieldOfView, mFovBeforeFreecam);
        // Drops the remaining zoom speed, or the view would drift off the restored value in the
        // next frames.
        zoomSpeed = 0.0f;
    }
    else if (zoomed != 0.0f)
    {
        // The zoom is a change and the message sets a full value, so the current field of view is
        // read first. The sum is held between 5 and 170 degrees.
        CameraMsg3030 fov;
        SendToCamera(fov, kFreeCamera);
        CameraMsg3061 set;
        SendFreeCameraValue(set, set.fieldOfView, std::clamp(fov.fieldOfView + zoomed, 5.0f, 170.0f));
    }
    CameraMsg3067 restore;
    restore.moveScale = scales.moveScale;
    restore.rotateScale = scales.rotateScale;
    restore.zoomScale = scales.zoomScale;
    SendToCamera(restore, kFreeCamera);
    // The speeds are stored for the next frame, which lets the camera glide to a stop after the
    // sticks are released.
    mFreecamVelocity = velocity;
    mFreecamAngularVelocity = angular;
    mFreecamZoomVelocity = zoomSpeed;
}

KYNControlScheme::ProfileScope::ProfileScope(const char* label)
{
    // The scope is pushed here and popped in the destructor, so an early return from the measured
    // block keeps the profiler's stack balanced.
    GetPerfProfiler().PushScope(label);
}

KYNControlScheme::ProfileScope::~ProfileScope()
{
    GetPerfProfiler().PopScope();
}

// Adds the input that the two vehicle camera methods below read. The walking and plain unlock,
// pitch and snap actions are missing from RegisterActions, so a scheme using those methods has to
// call this as well.
void KYNControlScheme::RegisterVehicleCameraActions()
{
    using namespace ControlAction;
    for (uint8_t action : {CAMERA_UNLOCK_WALK, CAMERA_UNLOCK, CAMERA_UNLOCK_VERT, CAMERA_ZOOM_IN,
                           CAMERA_ZOOM_OUT, CAMERA_PITCH_UP, CAMERA_PITCH_DOWN, CAMERA_SNAP})
    {
        RegisterAction(action);
    }
}

// Reads the unlock keys into the flags and returns whether the mouse may turn the camera.
// CAMERA_UNLOCK alone sets mAnyCameraUnlock but returns false; the walking or the vertical unlock
// is needed for true.
bool KYNControlScheme::UpdateVehicleCameraUnlockKeys()
{
    using namespace ControlAction;
    mCameraUnlockWalk = Pressed(CAMERA_UNLOCK_WALK);
    mCameraUnlock = Pressed(CAMERA_UNLOCK);
    mCameraUnlockVert = false;
    if (!mCameraUnlockWalk)
    {
        mCameraUnlockVert = Pressed(CAMERA_UNLOCK_VERT);
        // Both unlock keys together count as the walking unlock alone.
        if (mCameraUnlock && mCameraUnlockVert)
        {
            mCameraUnlock = false;
            mCameraUnlockVert = false;
            mCameraUnlockWalk = true;
        }
    }
    mAnyCameraUnlock = mCameraUnlockWalk || mCameraUnlock || mCameraUnlockVert;
    return mCameraUnlockWalk || mCameraUnlockVert;
}

// Gathers snap, zoom, pitch and yaw for one frame and sends them to the active camera. mouseLook
// is the result of UpdateVehicleCameraUnlockKeys, so the unlock keys must be updated first.
void KYNControlScheme::HandleVehicleCameraMovement(float dt, bool mouseLook)
{
    using namespace ControlAction;
    const int32_t active = BaseCameraMessage::kActiveCamera;
    if (Pressed(CAMERA_SNAP))
    {
        // A zero direction lets the camera choose its own.
        CameraMsg3080 snap;
        SendToCamera(snap, active);
    }
    const float zoom = WheelAndKeyZoom(dt, CAMERA_ZOOM_IN, CAMERA_ZOOM_OUT);
    CameraMsg3079 zooming;
    // Sent in every frame, also as false, so the camera learns when the zooming has ended.
    zooming.value = std::fabs(zoom) > kInputEpsilon;
    SendToCamera(zooming, active);
    bool keyPitch = false;
    float pitch = KeyboardPitch(dt, keyPitch);
    float yaw = 0.0f;
    if (mouseLook)
    {
        yaw = Mouse().x * mTuning.mouseXMoveModifier;
        // A pitch key takes precedence over the vertical mouse movement, so the two do not add up;
        // the mouse still sets the yaw.
        if (!keyPitch)
        {
            pitch = Mouse().y * mTuning.mouseYMoveModifier;
        }
    }
    // While the mouse steers, the message goes out even with all values at 0. Otherwise it is
    // skipped unless something exceeds kInputEpsilon.
    if (mouseLook || std::fabs(yaw) > kInputEpsilon || std::fabs(pitch) > kInputEpsilon ||
        std::fabs(zoom) > kInputEpsilon)
    {
        CameraInputDeltaMsg delta;
        delta.yawInput = -yaw;
        delta.pitchInput = pitch;
        delta.zoomInput = zoom;
        SendToCamera(delta, active);
    }
    if (mouseLook || keyPitch)
    {
        // Unlocked when the player pitches the view by mouse or key, so that a vertical lock does
        // not hold it back.
        LockOrUnlockCameraVert(false);
    }
}

// Picks the speed for a combination of directions. The diagonals are tested first, since a
// single-direction test would catch them too. If away and toward are both set, away wins: running
// away and sideways gives runStrafeForward. No direction gives 0.
float KYNControlScheme::SpeedFromTable(bool away, bool toward, bool sideways, bool running) const
{
    const KYNControlSchemeTuning& t = mTuning;
    if (sideways && away)
    {
        return running ? t.runStrafeForward : t.walkStrafeForward;
    }
    if (sideways && toward)
    {
        return running ? t.runStrafeBackward : t.walkStrafeBackward;
    }
    if (sideways)
    {
        return running ? t.runStrafe : t.walkStrafe;
    }
    if (away)
    {
        return running ? 1.0f : t.walkForward;
    }
    if (toward)
    {
        return running ? t.runBackward : t.walkBackward;
    }
    return 0.0f;
}

// Adds up wheel and keys into one zoom amount. A positive wheel value and the first key lower it,
// the second key raises it, and with both keys held the second wins.
float KYNControlScheme::WheelAndKeyZoom(float dt, uint8_t firstKey, uint8_t secondKey)
{
    float zoom = 0.0f;
    if (std::fabs(Mouse().wheel) > kInputEpsilon)
    {
        // The wheel reports an amount and is not scaled by dt, while the keys below are a rate and
        // are.
        zoom -= Mouse().wheel * mTuning.mouseScrollWheel;
    }
    const bool first = Pressed(firstKey);
    const bool second = Pressed(secondKey);
    if (first && !second)
    {
        zoom -= mTuning.keyboardZoom * dt;
    }
    else if (second)
    {
        zoom += mTuning.keyboardZoom * dt;
    }
    return zoom;
}

// Up gives a negative pitch and down a positive one; with both held, down wins. keyPitch tells the
// caller that a key is in use, so that it can leave out the mouse.
float KYNControlScheme::KeyboardPitch(float dt, bool& keyPitch)
{
    const bool up = Pressed(ControlAction::CAMERA_PITCH_UP);
    const bool down = Pressed(ControlAction::CAMERA_PITCH_DOWN);
    keyPitch = up || down;
    if (up && !down)
    {
        return -mTuning.keyboardPitch * dt;
    }
    return down ? mTuning.keyboardPitch * dt : 0.0f;
}

void KYNControlScheme::SaveCursorOnce()
{
    // The position is saved on the first call alone. Schemes may call this in every frame while
    // the cursor is hidden, and a later save would overwrite the place to return to.
    if (mCursorHidden)
    {
        return;
    }
    InputMsg6010 cursor;
    SendToInterface(KYN_INTERFACE_INPUT, cursor);
    mSavedCursorX = cursor.x;
    mSavedCursorY = cursor.y;
    mCursorHidden = true;
}

// Puts the cursor back where SaveCursorOnce found it. Without a saved position it does nothing,
// and clearing the flag allows the next save.
void KYNControlScheme::RestoreCursor()
{
    if (!mCursorHidden)
    {
        return;
    }
    mCursorHidden = false;
    InputMsg6011 restore;
    restore.x = mSavedCursorX;
    restore.y = mSavedCursorY;
    SendToInterface(KYN_INTERFACE_INPUT, restore);
}
