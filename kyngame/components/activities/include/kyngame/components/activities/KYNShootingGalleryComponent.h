#pragma once

#include "kyngame/components/activities/KYNActivityComponent.h"
#include "kyninput/InputEvent.h"

#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiQuaternion.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class BaseMessage;

// The client side of a shooting gallery (component type 19): the activity the local player enters through a
// message box, the gallery's camera, the hidden HUD and the mouse as the cannon's aim while inside, the
// reticule under the cursor, firing on a left click and the score of each hit as floating text; other
// players' galleries show the replicated aim and the idle animation.
class KYNShootingGalleryComponent : public KYNActivityComponent, public InputEvent
{
public:
    static constexpr int32_t kComponentType = 19;
    static constexpr float kPickPriority = 0.65f;
    // The pick type of GetPriorityPickListType and the gallery's GetCurrentActivity answer.
    static constexpr int32_t kPickType = 9;
    static constexpr int32_t kGalleryActivity = 2;
    static constexpr int32_t kCameraIndex = 8;
    static constexpr int32_t kReticuleTemplate = 1906;
    // A start box answered less than this many milliseconds ago is not shown again.
    static constexpr uint32_t kStartBoxSpacingMs = 500;
    static constexpr float kAimReportSeconds = 0.2f;
    static constexpr float kRayLength = 1000.0f;
    static constexpr uint32_t kRayMask = 0x4000500;

    // An unsigned 32-bit millisecond tick; differences of two ticks are taken unsigned, across a wrap.
    using TickSource = std::function<uint32_t()>;

    // The object loader passes the registry's component id as both ids. Null table: the owner's.
    explicit KYNShootingGalleryComponent(int32_t componentID = -1, KYNInterfaceTable* table = nullptr);
    ~KYNShootingGalleryComponent() override;

    bool iSendMessage(GameMessageBase& message) override;
    bool LoadConfigData(const KynNameValue& configData) override;
    void Unserialize(BitStream& stream, bool initialUpdate) override;
    void OnLeaveScope() override;
    void Startup(KYNGameObject* owner) override;
    void Run(uint32_t timeMs, float frameTime) override;
    void Shutdown() override;
    float GetBaseFloat() override { return kPickPriority; }
    int32_t CalculateActivityRating(KYNOBJID userID) override;
    bool msgActivityStart(GameMessageBase& message) override;
    bool msgActivityStop(GameMessageBase& message) override;
    virtual bool msgGetInteraction(GameMessageBase& message);

    // The input sink, registered while the local player is inside.
    void KeyPressed(uint8_t key) override;
    void KeyReleased(uint8_t key) override;
    void ButtonPressed(uint8_t button, bool fromMouse) override;
    void InputInterrupted() override;

    // Reads the replica; false when the stream was refused or cut short, in which case nothing of the part
    // that was cut is applied.
    bool ReadReplica(BitStream& stream, bool initialUpdate);
    // True when the local player's current activity is the gallery.
    bool InActivityMode() const;
    bool Fire();

    // The start countdown's view of the gallery: waiting for the start is the paused state, and the
    // activity's start time is the time limit.
    bool IsWaitingForStart() const { return mPaused; }
    void SetWaitingForStart(bool waiting) { mPaused = waiting; }
    // What the start countdown's timer reaches the gallery through; cut when the gallery shuts down or goes.
    const std::shared_ptr<KYNShootingGalleryComponent*>& GetStartTimerLink();
    float GetActivityStartTime() const { return mTimeLimit; }
    void SetActivityStartTime(float time) { mTimeLimit = time; }

    void SetTickSource(TickSource source) { mTickSource = std::move(source); }

    KYNOBJID GetCurrentUser() const { return mCurrentUser; }
    double GetProjectileVelocity() const { return mProjectileVelocity; }
    double GetCooldown() const { return mCooldown; }
    double GetMinimumDistance() const { return mMinimumDistance; }
    const NiPoint3& GetMuzzlePosition() const { return mMuzzlePosition; }
    const NiPoint3& GetCameraPosition() const { return mCameraPosition; }
    const NiPoint3& GetCameraLookAt() const { return mCameraLookAt; }
    float GetCameraFieldOfView() const { return mCameraFieldOfView; }
    const NiPoint3& GetFacing() const { return mFacing; }
    float GetAngle() const { return mAngle; }
    float GetTimeLimit() const { return mTimeLimit; }
    bool IsPaused() const { return mPaused; }
    bool IsInActivity() const { return mInActivity; }
    bool IsAimValid() const { return mAimValid; }
    bool IsCoolingDown() const { return mCoolingDown; }
    bool IsMessageBoxOpen() const { return mMessageBoxOpen; }
    int32_t GetReticuleState() const { return mReticuleState; }
    int32_t GetAppliedReticuleState() const { return mAppliedReticuleState; }
    const std::array<KYNOBJID, 3>& GetReticules() const { return mReticules; }
    const std::u16string& GetInRangeEffectType() const { return mInRangeEffectType; }

private:
    bool msgMessageBoxRespond(GameMessageBase& message);
    bool msgActivityEnter(GameMessageBase& message);
    bool msgActivityExit(GameMessageBase& message);
    bool msgOpenActivityStartDialog(GameMessageBase& message);
    bool msgNotifyClientShootingGalleryScore(GameMessageBase& message);
    bool msgSetShootingGalleryReticuleEffect(GameMessageBase& message);

    uint32_t Tick() const;
    KYNOBJID OwnerID() const;
    KYNOBJID LocalPlayer() const;
    int32_t CurrentActivityOf(KYNOBJID id) const;
    bool SendToInterface(int32_t interfaceID, BaseMessage& message) const;
    void SendToOwner(GameMessageBase& message) const;
    void PlayOwnerEffect(const char16_t* effectType) const;
    NiPoint3 OwnerPosition() const;
    NiQuaternion OwnerRotation() const;
    NiPoint3 OwnerForward() const;
    bool ObjectPosition(KYNOBJID id, NiPoint3& position) const;
    void SendMessageBox(const char16_t* textKey, const char16_t* identifier) const;

    void ShowCancelActivityMsgBox();
    void CloseActivityMessageBox();
    void CancelActivity();
    void ResetEffectTypes();
    void EnableActivityInputMode(bool on);
    void EnableActivityCamera(bool on);
    void DisableUI(bool hide);
    void CleanUpGallery();

    void HandleClientAim();
    bool UpdateSGParams(const NiPoint3& target);
    void UpdateSGForward();
    void UpdateCannonOrientation();
    void SetupAiming(const NiPoint3& position, const NiQuaternion& rotation);
    void UpdateReticuleEffect(bool moved, const NiPoint3& position, const NiQuaternion& rotation);
    void RemoveAiming();
    void DisplayFloatingText(const std::u16string& text, const NiPoint3& position, int32_t colour) const;

    KYNOBJID mCurrentUser = 0;
    double mProjectileVelocity = 0.0;
    double mCooldown = 1000.0;
    double mLastMessageBoxAnswer = 0.0;
    NiPoint3 mMuzzlePosition;
    double mMinimumDistance = 0.0;
    bool mPaused = false;
    // Cut when the gallery shuts down or goes, while the timer may still be waiting in the game-object
    // interface with the object alive.
    std::shared_ptr<KYNShootingGalleryComponent*> mStartTimerLink;
    bool mInActivity = false;
    std::array<KYNOBJID, 3> mReticules{};
    bool mAimValid = false;
    NiPoint3 mCameraPosition;
    NiPoint3 mCameraLookAt;
    float mCameraFieldOfView = 0.0f;
    int32_t mProjectileSkill = 0;
    NiPoint3 mFacing;
    float mAngle = 0.0f;
    float mAimReportClock = 0.0f;
    uint32_t mLastShotTick = 0;
    bool mCoolingDown = false;
    int32_t mReticuleState = -1;
    int32_t mAppliedReticuleState = -1;
    float mTimeLimit = -1.0f;
    bool mMessageBoxOpen = false;
    std::u16string mInRangeEffectType;
    std::u16string mCooldownEffectType;
    std::array<bool, 3> mHeldKeys{};
    TickSource mTickSource;
};
