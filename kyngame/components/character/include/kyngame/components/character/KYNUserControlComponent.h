#pragma once

#include "kyngame/KYNComponent.h"
#include "kyngame/KYNUserControlServices.h"

#include "gamemessages/GameIds.h"
#include "kyninput/InputEvent.h"
#include "platform/engine/NiPoint3.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class BaseCameraMessage;
class BaseMessage;
class GameMessageBase;
class GFxValue;
class KYNControlScheme;
class KYNGameObject;
class KYNInterfaceTable;
class SystemClock;

// Joins the local player's input to the object the player steers: owns the one control scheme, chooses the
// scheme and its camera, answers the movement queries from the scheme's outputs, turns the skill, interact
// and faction keys into game messages, and carries out the camera and cinematic requests that reach the
// player's object. Only the local player's object has one; it runs from PlayerReady on.
class KYNUserControlComponent : public KYNComponent, public InputEvent, public KYNUserControlServices
{
public:
    // Makes the scheme of an index for the owner and this component; tests stand recording schemes in.
    using SchemeFactory = std::function<std::unique_ptr<KYNControlScheme>(
        int32_t index, KYNGameObject* owner, KYNUserControlServices* component)>;

    static constexpr int32_t kSchemeCount = 10;
    static constexpr int32_t kFreeCameraScheme = 9;
    static constexpr int32_t kDrivingScheme = 5;
    static constexpr int32_t kFirstPersonScheme = 4;
    static constexpr int32_t kNoCamera = -1;
    static constexpr int32_t kCinematicCamera = 10;
    // The client state the component holds on the main state machine while it exists.
    static constexpr int32_t kClientState = 0;
    // Interaction attempts by key or click are at least this far apart (milliseconds).
    static constexpr uint32_t kInteractionSpacingMs = 1001;
    // The emote the player plays toward a wild pet it starts to use.
    static constexpr int32_t kWildPetEmote = 115;

    // One row of the scheme table: the camera type it switches to (kNoCamera: none) and whether it clears
    // the two rotation locks.
    struct SchemeRow
    {
        int32_t camera;
        bool clearsLocks;
    };
    static const std::array<SchemeRow, kSchemeCount> kSchemeTable;

    // Null: the process's interface table; a null factory makes the schemes of KYNControlScheme::Create.
    explicit KYNUserControlComponent(KYNInterfaceTable* table = nullptr, SchemeFactory factory = nullptr);
    ~KYNUserControlComponent() override;

    bool iSendMessage(GameMessageBase& message) override;
    bool LoadDataFromTemplate(bool reload) override;
    void Startup(KYNGameObject* owner) override;
    void Run(uint32_t timeMs, float frameTime) override;
    void Shutdown() override;

    // Input sink.
    void ButtonReleased(uint8_t button, bool fromMouse) override;
    void VirtualActionPressed(uint8_t action, bool fromMouse) override;
    void VirtualActionReleased(uint8_t action, bool fromMouse) override;
    // Input was reset (focus lost): the scheme drops what it holds.
    void InputInterrupted() override;

    // What the schemes ask of the component.
    void SetCursorVisible(bool visible) override { mCursorVisible = visible; }
    bool IsCursorVisible() const override { return mCursorVisible; }
    void SetCenterCursor(bool center) override { mCenterCursor = center; }
    bool IsPlayerForwardLockedToCamera() const override { return mRotationLockedToCamera; }
    bool IsFreeCameraNoMouse() const override { return mFreeCameraNoMouse; }
    void RequestSkillCast(bool fromMouse) override { OnCastSkillPressed(fromMouse); }
    void OnSkillKeyReleased() override { OnCastSkillReleased(); }
    void OnFactionKeyPressed(bool) override { OnFactionKeyPressed(); }
    void OnFactionKeyReleased() override;
    void RequestInteraction(bool fromMouse, bool withPlayer) override { OnInteractPressed(fromMouse, withPlayer); }
    void OnInteractReleased(bool fromMouse, bool withPlayer) override;
    void HandleSkillSelection(uint8_t action) override;
    void SetupControlScheme(int32_t index, bool switchCamera) override;
    int32_t GetControlScheme() const override;
    int32_t GetPreviousControlScheme() const override;
    void ToggleFreeCamera() override { SwitchToFreeCamera(); }

    void ResetControlScheme();
    void SwitchToFreeCamera();
    void ReturnToPreviousScheme();
    void ToggleFreeCameraLock(bool useMouse);

    // Actions.
    void OnCastSkillPressed(bool fromMouse);
    bool OnCastSkillReleased();
    void OnInteractPressed(bool fromMouse, bool withPlayer);
    void OnFactionKeyPressed();
    void TryInteract(bool fromMouse, bool withPlayer);
    void HandleInteractionAttemptWithObject(bool fromMouse, bool petInteraction, KYNOBJID target);

    bool msgLockCameraNetworked(GameMessageBase& message);
    bool msgMoveCameraNetworked(GameMessageBase& message);
    bool msgGetRecentMovementKeys(GameMessageBase& message);
    bool msgTrackRecentMovementKeys(GameMessageBase& message);
    bool msgVehicleGetMovementInputValues(GameMessageBase& message);
    bool msgGetObjectReportInfo(GameMessageBase& message);

    // The camera axes of a view from pos toward lookat: forward, side and up. A view straight up or down
    // takes its side from the world's z axis.
    static void CameraAxes(const NiPoint3& pos, const NiPoint3& lookat, NiPoint3& forward, NiPoint3& side,
                           NiPoint3& up);

    // The millisecond tick of the interaction spacing; null: the system's monotonic clock.
    void SetTickClock(const SystemClock* clock);

    // Shown in the report; while set the free camera is not toggled. Nothing in the client sets it.
    void SetControlsPaused(bool paused) { mControlsPaused = paused; }
    KYNControlScheme* GetScheme() const { return mScheme.get(); }
    bool IsRotationLockedToMouse() const { return mRotationLockedToMouse; }
    bool IsRotationLockedToCamera() const { return mRotationLockedToCamera; }
    bool IsCameraLocked() const { return mCameraLocked; }
    int32_t GetSavedCameraIndex() const { return mSavedCameraIndex; }
    bool IsFreeCameraTogglePending() const { return mFreeCameraTogglePending; }
    bool HasHoverTarget() const { return mHasHoverTarget; }
    KYNOBJID GetHoverTarget() const { return mHoverTarget; }

    // The process-wide choice, kept across components (a new zone, a reloaded character).
    static int32_t GetCurrentSchemeIndex();
    static int32_t GetPreviousSchemeIndex();
    static bool WasSchemeChosenOnce();
    static uint32_t GetLastInteractionTick();

private:
    static uint32_t& LastInteractionTick();
    KYNInterfaceTable& Table() const;
    bool SendTo(int32_t interfaceID, BaseMessage& message) const;
    bool SendToCamera(BaseCameraMessage& message, int32_t camera) const;
    bool SendToOwner(GameMessageBase& message) const;
    bool SendToObject(KYNOBJID target, GameMessageBase& message) const;
    void SendUIMessage(const char* name, GFxValue&& args) const;
    // "ControlInputPressed" with the key, unless the owner's player flag says the UI no longer waits for it.
    void ReportControlInput(int32_t flag, const char16_t* key) const;
    void ShowCursor(bool visible) const;
    void SetPaused(bool paused);
    void ProcessScheme(float frameTime);
    bool PreProcessFreeCameraScheme();
    void CreateSchemeObject(int32_t index);
    void AnswerMovementInputValues(GameMessageBase& message);
    // PlayCinematic, EndCinematic, the camera effects and BeginPetInteraction.
    bool HandleCameraRequest(GameMessageBase& message);
    void ExitCinematic();
    void BuildSchemeNames();
    uint32_t NowMs() const;

    KYNInterfaceTable* mTable;
    SchemeFactory mFactory;
    const SystemClock* mTickClock;

    std::vector<std::u16string> mSchemeNames;
    bool mCenterCursor = false;
    bool mCursorVisible = true;
    bool mRotationLockedToMouse = true;
    bool mRotationLockedToCamera = false;
    bool mControlsPaused = false;
    bool mHasHoverTarget = false;
    KYNOBJID mHoverTarget = 0;
    bool mEndJumpLatch = false;
    bool mFreeCameraTogglePending = false;
    bool mFreeCameraNoMouse = false;
    KYNOBJID mLastClickedObject = 0;
    NiPoint3 mWorldPositionClicked = NiPoint3(0.0f, 0.0f, 0.0f);
    std::unique_ptr<KYNControlScheme> mScheme;
    // Schemes replaced while one of their own calls may still be running (a scheme switching to another):
    // already off the input, deleted once the frame's step is over.
    std::vector<std::unique_ptr<KYNControlScheme>> mReplacedSchemes;
    bool mCameraLocked = false;
    int32_t mSavedCameraIndex = -1;
};
