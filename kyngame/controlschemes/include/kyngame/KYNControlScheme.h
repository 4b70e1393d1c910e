#pragma once

#include "kyngame/ControlSchemeInput.h"

#include "gamemessages/GameIds.h"
#include "kyninput/InputEvent.h"
#include "kyninput/InputPollHandler.h"
#include "kynutil/KynFrameTimer.h"
#include "platform/engine/NiPoint3.h"

#include <array>
#include <cstdint>
#include <memory>

class BaseCameraMessage;
class BaseMessage;
class GameMessageBase;
class GetMovementInputValues;
class GFxValue;
class KYNGameObject;
class KYNUserControlServices;
class VehicleGetMovementInputValues;

// The tuning values of a scheme: the "ControlSchemes" row of its number and the configuration keys. The
// initial values are the defaults until the first load; a reload passes the current values as defaults.
struct KYNControlSchemeTuning
{
    float rotationScalar = 0.0f;
    float rotationSpeedBase = 0.1f;
    float walkForward = 0.5f;
    float walkBackward = 0.25f;
    float walkStrafe = 0.4166f;
    float walkStrafeForward = 0.5f;
    float walkStrafeBackward = 0.4166f;
    float runBackward = 0.5f;
    float runStrafe = 0.75f;
    float runStrafeForward = 0.7071f;
    float runStrafeBackward = 0.3536f;
    float keyboardZoom = 5000.0f;
    float keyboardPitch = 200.0f;
    float keyboardYaw = 1000.0f;
    float mouseScrollWheel = 2.0f;
    float mouseXMoveModifier = 2.0f;
    float mouseYMoveModifier = 0.85f;
    float gamepadPitchRotation = 0.0f;
    float gamepadYawRotation = 0.0f;
    float gamepadTrigger = 0.0f;
    float freecamSpeedModifier = 0.8f;
    float freecamSlowMultiplier = 0.3f;
    float freecamFastMultiplier = 3.0f;
    float freecamMouseModifier = 0.007f;
    // Height of the camera's focal point above the player's position.
    float cameraFocalPointHeight = 0.0f;
    bool variableJumpHeight = false;
    float freecamMoveSpeed = 50.0f;
    // Radians per second (the configuration gives degrees).
    float freecamRotationSpeed = 90.0f * 3.1415927f / 180.0f;
    float freecamZoomSpeed = 15.0f;
    float freecamAutoRoll = 0.0f;
    float freecamDamping = 0.98f;
    bool freecamInvertPitch = false;
    bool freecamAutoLevel = true;
};

// What a scheme produces in one frame; the user-control component answers GetMovementInputValues (and, in the
// driving scheme, VehicleGetMovementInputValues) from it. jetPackOn and hovering last until the jet pack
// stops.
struct KYNControlSchemeOutputs
{
    float strafeVelocity = 0.0f;
    float forwardVelocity = 0.0f;
    float yawDelta = 0.0f;
    float yawDeltaAbs = 0.0f;
    bool useSmoothedRotation = false;
    bool jumping = false;
    bool jetPackOn = false;
    bool hovering = false;
};

// Base of the local player's control schemes: an input sink that owns the poll handler of its keys, buttons
// and actions, loads its tuning, keeps the movement outputs, the roll timer, the recent-action slots, the
// jump and jet pack, the camera locks and the free camera.
class KYNControlScheme : public InputEvent
{
public:
    // The scheme numbers; the number is also the key of the "ControlSchemes" row.
    enum SchemeNumber : int32_t
    {
        SCHEME_A = 0,
        SCHEME_D = 1,
        SCHEME_GAMEPAD = 2,
        SCHEME_E = 3,
        SCHEME_FPS = 4,
        SCHEME_DRIVING = 5,
        SCHEME_FLYING = 6,
        SCHEME_TAMING_MINIGAME = 7,
        SCHEME_A_MOUSE_CAST = 8,
        SCHEME_UNATTACHED = 9,
    };
    static constexpr int32_t kRecentActionSlots = 5;
    enum RecentAction : int32_t
    {
        RECENT_AWAY_FROM_CAMERA = 0,
        RECENT_TOWARD_CAMERA = 1,
        RECENT_LEFT = 2,
        RECENT_RIGHT = 3,
        RECENT_JUMP = 4,
    };
    static constexpr int32_t kFreeCamera = 4;
    static constexpr float kRollDuration = 0.9f;
    // Input movement of this size or less counts as none.
    static constexpr float kInputEpsilon = 0.00001f;
    static constexpr const char16_t* kFreeCameraLookEffect = u"FREECAM_LOCK_OBJECT";

    // The scheme of a number: 0 A, 1 and 3 D, 2 game pad, 4 first person, 5 driving, 6 flying, 7 taming, 8 A
    // with mouse cast, anything else (9, the free camera, included) D.
    static std::unique_ptr<KYNControlScheme> Create(int32_t number, KYNGameObject* controlledObject,
                                                    KYNUserControlServices* userControl);
    // "SCHEME_A" ... "SCHEME_TAMING_MINIGAME", "" for 8 and for any other number.
    static const char* GetSchemeListName(int32_t number);

    KYNControlScheme(KYNGameObject* controlledObject, KYNUserControlServices* userControl);
    ~KYNControlScheme() override;

    void ButtonPressed(uint8_t button, bool fromMouse) override;
    void VirtualActionReleased(uint8_t action, bool fromMouse) override;

    virtual void RegisterActions();
    virtual void ReleaseAllActions();
    virtual void ProcessControlScheme(float dt) = 0;
    virtual void OnFreeCameraEnded() {}
    virtual void UpdateMoveKeys() {}
    virtual void UpdateCameraUnlockKeys() {}
    virtual void UpdateFirstPersonState() {}
    virtual void HandleCameraMovement(float) {}
    virtual void HandleMouseAndCursor() {}
    virtual void ProcessActions() {}
    virtual void ProcessJump();
    virtual void ProcessJumpOrJetPack();
    virtual void ProcessJetPack();
    virtual void TurnOnJetPack();
    virtual void TurnOffJetPack();
    virtual void SetStrafeVelocity(float speed);
    virtual void SetForwardVelocity(float speed);
    virtual float GetMovementSpeed();
    virtual void ProcessKeyboardRotation();
    virtual bool AppendReportInfo(GFxValue& report);

    // The operations the user-control component calls are virtual, so that its tests can stand a recording
    // scheme in for a real one.
    virtual void ClearOutputs();
    void Reset();
    virtual void SetActive(bool active);
    virtual void PollDevices();
    virtual void LoadDataFromTemplate(bool reload);

    void RegisterMouseButton(uint8_t button);
    void RegisterAction(uint8_t action);
    void SetActionOneShot(uint8_t action, bool oneShot);

    void UpdateRollTimer(float dt);
    void SendRoll(float rotationYaw, float velocityForward, float velocityLeft, float duration);

    void StampRecentAction(int32_t slot);
    virtual bool WasActionRecent(int32_t slot, float seconds) const;
    void SetRecentActionTracking(int32_t slot, bool enabled);
    virtual void SetRecentActionTrackingAll(const std::array<bool, kRecentActionSlots>& enabled);

    bool LockOrUnlockCameraVert(bool lock);
    bool LockOrUnlockCameraHorz(bool lock);
    bool LockOrUnlockCameraRotToPlayer(bool lock);
    bool StartOrStopGlidingCamera(bool glide);

    virtual void SwitchToUnattachedMode();
    virtual void ToggleFreeCameraLockObject(bool useMouse);
    virtual void ProcessFreeCamera(float dt);
    void ProcessFreeCameraGamepad(float dt);

    // The component's answers to GetMovementInputValues and VehicleGetMovementInputValues.
    virtual void FillMovementInputValues(GetMovementInputValues& values) const;
    virtual void FillVehicleMovementInputValues(VehicleGetMovementInputValues& values);

    // SetJetPackMode and SetJetPackTime, copied in by the component. Withdrawing a running jet pack stops it.
    virtual void SetJetPackMode(bool use, bool doHover, int32_t effectId);
    virtual void SetJetPackTime(int32_t time) { mJetPackTime = static_cast<float>(time); }
    virtual void ToggleAutoRun() { mAutoRun = !mAutoRun; }
    virtual void ToggleCursor() { mCursorToggle = !mCursorToggle; }

    bool IsRollInProgress() const { return mRollInProgress; }
    bool IsRollFinished() const { return mRollFinished; }
    bool IsAutoRun() const { return mAutoRun; }
    bool HasFreeCameraPlayerControl() const { return mFreecamPlayerControl; }
    KYNOBJID GetFreeCameraLockedObject() const { return mFreecamLockedObject; }
    float GetJetPackTime() const { return mJetPackTime; }
    float GetFovBeforeFreeCamera() const { return mFovBeforeFreecam; }
    const NiPoint3& GetFreeCameraVelocity() const { return mFreecamVelocity; }
    InputPollHandler& GetPollHandler() { return *mPollHandler; }
    // The timer of the recent actions and of the first-person use throttle; null: the process's frame timer.
    void SetFrameTimer(const KynFrameTimer* timer)
    {
        mFrameTimer = timer != nullptr ? timer : &GetKynFrameTimer();
    }

    KYNControlSchemeTuning mTuning;
    KYNControlSchemeOutputs mOutputs;

protected:
    InputState* Action(uint8_t action) { return mPollHandler->FindAction(action); }
    bool Pressed(uint8_t action) { return InputPollHandler::IsPressed(Action(action)); }
    bool Held(uint8_t action) { return InputPollHandler::IsHeld(Action(action)); }
    bool RawKeyPressed(uint8_t key) { return InputPollHandler::IsPressed(mPollHandler->FindKey(key)); }
    const MouseMoveHandler& Mouse() const { return mPollHandler->m_mouse; }
    GamePadMoveHandler& Gamepad() { return mPollHandler->m_gamepad; }

    bool SendToInterface(int32_t interfaceID, BaseMessage& message) const;
    bool SendToCamera(BaseCameraMessage& message, int32_t camera) const;
    // Straight to the controlled object's handler.
    bool SendToControlled(GameMessageBase& message) const;
    KYNOBJID ControlledID() const;
    KYNOBJID LocalPlayerID() const;
    bool CameraDirections(int32_t camera, NiPoint3& forward, NiPoint3& right) const;
    NiPoint3 PlayerForward() const;
    // Zoom below 1.5 with the camera within 3.9 squared of the focal point switches to first person.
    bool CheckForSwitchToFPS();
    // The distance between the focal point above the controlled object and the active camera.
    float FocalPointDistanceSquared() const;
    // The speed of the walking and running table; away or toward combined with sideways is not scaled here.
    float SpeedFromTable(bool away, bool toward, bool sideways, bool running) const;
    // The wheel's zoom, then the zoom keys: the first alone zooms by -keyboardZoom x dt, else the second by
    // +.
    float WheelAndKeyZoom(float dt, uint8_t firstKey, uint8_t secondKey);
    // The pitch keys' pitch; keyPitch tells that one was pressed.
    float KeyboardPitch(float dt, bool& keyPitch);
    // Mouse-look keeps the cursor where it began and puts it back there when it ends.
    void SaveCursorOnce();
    void RestoreCursor();
    // The camera keys and the camera step that the driving and flying schemes share.
    void RegisterVehicleCameraActions();
    bool UpdateVehicleCameraUnlockKeys();
    void HandleVehicleCameraMovement(float dt, bool mouseLook);
    // Changes the frame step's label in the profiler for as long as the step runs.
    class ProfileScope
    {
    public:
        explicit ProfileScope(const char* label);
        ~ProfileScope();
        ProfileScope(const ProfileScope&) = delete;
        ProfileScope& operator=(const ProfileScope&) = delete;
    };

    KYNGameObject* mControlledObject;
    KYNUserControlServices* mUserControl;
    std::unique_ptr<InputPollHandler> mPollHandler;
    const KynFrameTimer* mFrameTimer = &GetKynFrameTimer();

    bool mCursorHidden = false;
    int32_t mSavedCursorX = 0;
    int32_t mSavedCursorY = 0;

    bool mJetPackEnabled = false;
    int32_t mJetPackEffectId = 0;
    float mJetPackTime = 0.0f;
    bool mJetPackHoverMode = false;
    bool mJumpHeldThrough = false;

    bool mFreecamPlayerControl = false;
    float mFovBeforeFreecam = 0.0f;
    NiPoint3 mFreecamVelocity = NiPoint3(0.0f, 0.0f, 0.0f);
    NiPoint3 mFreecamAngularVelocity = NiPoint3(0.0f, 0.0f, 0.0f);
    float mFreecamZoomVelocity = 0.0f;
    KYNOBJID mFreecamLockedObject = 0;

    // Forward, back, left and right keys of the first-person scheme.
    std::array<bool, 4> mFirstPersonFlags{};
    bool mCameraUnlock = false;
    bool mCameraUnlockVert = false;
    bool mCameraUnlockWalk = false;
    bool mAnyCameraUnlock = false;
    bool mAutoRun = false;
    bool mCursorToggle = false;
    bool mOrtMode = false;
    bool mOrtAlternate = false;
    bool mInvertedPitch = false;

    std::array<bool, kRecentActionSlots> mRecentActionEnabled{};
    std::array<float, kRecentActionSlots> mRecentActionTime{};

    bool mRollInProgress = false;
    float mRollElapsed = 0.0f;
    float mRollDuration = kRollDuration;
    bool mRollTimerEnabled = false;
    bool mRollFinished = false;

private:
    void SendFreeCameraValue(BaseCameraMessage& message, float& field, float value) const;
    void AppendBaseReport(GFxValue& root) const;
};
