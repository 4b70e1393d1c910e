#pragma once

#include "kyngame/components/activities/KYNRocketComponentCommon.h"
#include "kyninput/InputEvent.h"

#include "gamemessages/GameIds.h"

#include <cstdint>
#include <set>
#include <string>

class BaseMessage;
class GameMessageBase;
class KYNInterfaceTable;

// A rocket launch pad (component type 67): on every client that sees it, it plays a player's launch as the
// server starts it (the rocket equipped, set down on the pad, the player climbing in, the flight), and for
// the local player asks the server for the zone change at the end, after the zone summary when the pad says
// so.
class KYNRocketLaunchComponent : public KYNRocketLaunchComponentCommon, public InputEvent
{
public:
    static constexpr int32_t kComponentType = 67;
    static constexpr float kPickPriority = 0.44f;
    static constexpr int32_t kPickType = 15;
    // Another player's launch that has not set its rocket down this long after the start ends.
    static constexpr float kPreloadGiveUpSeconds = 30.0f;

    // The rocket models and animations every pad preloads when it enters the world, in request order.
    static const char* const kPreloads[18];

    // Null table: the owner's.
    explicit KYNRocketLaunchComponent(int32_t componentID, KYNInterfaceTable* table = nullptr);
    ~KYNRocketLaunchComponent() override;

    bool iSendMessage(GameMessageBase& message) override;
    bool LoadConfigData(const KynNameValue& configData) override;
    void Startup(KYNGameObject* owner) override;
    void Run(uint32_t, float) override {}
    float GetBaseFloat() override { return kPickPriority; }

    // The escape key ends the launch; nothing registers the sink, so the server's cancel is the one in use.
    void KeyPressed(uint8_t key) override;

    void Cleanup();

    int32_t GetGMLevel() const { return mGMLevel; }
    const std::u16string& GetRocketAnim() const { return mRocketAnim; }
    const std::u16string& GetRocketEndAnim() const { return mRocketEndAnim; }
    const std::u16string& GetPlayerAnim() const { return mPlayerAnim; }
    KYNOBJID GetActiveUserID() const { return mActiveUserID; }
    KYNOBJID GetPlayerID() const { return mPlayerID; }
    int32_t GetPreloadCount() const { return mPreloadCount; }
    int32_t GetZoneParam() const { return mZoneParam; }
    bool IsAttached() const { return mIsAttached; }
    const std::set<std::string>& GetPendingTimers() const { return mPendingTimers; }

    // The key a timer of this pad goes by: the name, "|" and the id as an unsigned decimal.
    static std::string TimerKey(const std::string& name, KYNOBJID id);

private:
    bool onAddedToWorld(GameMessageBase& message);
    bool onFireEventClientSide(GameMessageBase& message);
    bool onAnimationFinishedPreloading(GameMessageBase& message);
    bool onTimerDone(GameMessageBase& message);
    bool onZoneSummaryDismissed(GameMessageBase& message);
    bool onGetPriorityPickListType(GameMessageBase& message);
    bool onQMAttributesPush(GameMessageBase& message);
    bool onQMAttributesPull(GameMessageBase& message);
    bool onQMControlsPull(GameMessageBase& message);
    bool notifyChildRenderComponentReady(KYNOBJID notifier, GameMessageBase& message);
    bool notifyAnimationComplete(KYNOBJID notifier, GameMessageBase& message);

    void StartLaunch(KYNOBJID sender, KYNOBJID rocket, int64_t param1);
    void CancelLaunch(KYNOBJID sender);
    void MakeTimer(float seconds, const std::string& name, KYNOBJID id);
    void CancelTimer(const std::string& name, KYNOBJID id);
    void BeginTheLaunchSequence();
    void RequestZone(KYNOBJID sender, int32_t param1);
    void PreloadFlight();
    void UndoLaunchChanges();

    KYNOBJID PadID() const;
    KYNOBJID LocalPlayer() const;
    void RequestNotification(KYNOBJID target, int32_t messageID,
                             bool (KYNRocketLaunchComponent::*callback)(KYNOBJID, GameMessageBase&));
    void CancelNotification(KYNOBJID target, int32_t messageID,
                            bool (KYNRocketLaunchComponent::*callback)(KYNOBJID, GameMessageBase&));

    int32_t mTargetZone = 0;
    int32_t mGMLevel = 0;
    bool mPlaySummary = false;
    std::u16string mTargetScene;
    std::u16string mSummaryCamera;
    std::u16string mLaunchCamera;
    std::u16string mRocketAnim;
    std::u16string mRocketEndAnim;
    std::u16string mPlayerAnim;
    std::u16string mPlayerLaunchStartAnim;
    KYNOBJID mActiveUserID = 0;
    KYNOBJID mPlayerID = 0;
    KYNOBJID mRocketID = 0;
    int32_t mPreloadCount = 0;
    int32_t mZoneParam = 0;
    bool mIsAttached = false;
    bool mInputRegistered = false;
    bool mGameStatePushed = false;
    std::set<std::string> mPendingTimers;
    int32_t mSavedZoneParam = 0;
    // Whether this pad ever showed a zone summary, which a dismissal answers.
    bool mSummaryShown = false;
    // What the launch changed on the local player that a cancel gives back.
    bool mStunPushed = false;
    bool mPhysicsTurnedOff = false;
};
