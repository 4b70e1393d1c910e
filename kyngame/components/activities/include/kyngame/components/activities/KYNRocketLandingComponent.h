#pragma once

#include "kyngame/components/activities/KYNRocketComponentCommon.h"

#include "gamemessages/GameIds.h"

#include <cstdint>
#include <string>

class BaseMessage;
class GameMessageBase;
class KYNInterfaceTable;

// The arrival of a player who enters the zone by rocket (component type 68, on player objects): a temporary
// rocket of the player's last custom build lands where the player stands with the player inside, under a
// cinematic camera and a chain of expressions for the local player, and leaves the player restored.
class KYNRocketLandingComponent : public KYNRocketLandingComponentCommon
{
public:
    static constexpr int32_t kComponentType = 68;
    static constexpr int32_t kTempRocketTemplate = 6416;
    static constexpr const char16_t* kDefaultParts = u"1:4713;1:4714;1:4715;";
    static constexpr int32_t kSettingsTemplate = 4945;
    static constexpr float kSettingsRadius = 1.0f;
    static constexpr float kDeadlineSeconds = 90.0f;
    static constexpr float kFirstDoneSeconds = 60.0f;
    static constexpr float kDoneMarginSeconds = 5.0f;

    // The stages of a landing; the handlers act only in theirs, so that a landing can follow another.
    enum class Stage
    {
        Idle,
        Preloading,
        Landing,
        TouchingDown,
    };

    // One "animset" of a respawn point's settings: the four animations it chooses.
    struct AnimationSet
    {
        const char16_t* name;
        const char16_t* playerLandStart;
        const char16_t* playerLandEnd;
        const char16_t* rocketLandStart;
        const char16_t* rocketLandEnd;
    };
    // The defaults ("usual", "generic") and the two worlds' transitions.
    static const AnimationSet kAnimationSets[4];

    // Null table: the owner's.
    explicit KYNRocketLandingComponent(int32_t componentID, KYNInterfaceTable* table = nullptr);
    ~KYNRocketLandingComponent() override;

    bool iSendMessage(GameMessageBase& message) override;
    bool LoadConfigData(const KynNameValue& configData) override;
    void Startup(KYNGameObject* owner) override;
    void Run(uint32_t timeMs, float frameTime) override;

    void BeginLandingSequence();
    void FinishLandingSequence();

    Stage GetStage() const { return mStage; }
    bool GetShowSummary() const { return mShowSummary; }
    KYNOBJID GetTempRocketID() const { return mTempRocketID; }
    const std::u16string& GetPlayerLandStartAnim() const { return mPlayerLandStartAnim; }
    const std::u16string& GetPlayerLandEndAnim() const { return mPlayerLandEndAnim; }
    const std::u16string& GetRocketLandStartAnim() const { return mRocketLandStartAnim; }
    const std::u16string& GetRocketLandEndAnim() const { return mRocketLandEndAnim; }
    const std::u16string& GetLandingCamera() const { return mLandingCamera; }
    float GetLandingDeadline() const { return mLandingDeadline; }

private:
    bool onCharacterUnserialized(GameMessageBase& message);
    bool onAddedToWorld(GameMessageBase& message);
    bool onPlayerReady(GameMessageBase& message);
    bool onChildRenderComponentReady(GameMessageBase& message);
    bool onAnimationFinishedPreloading(GameMessageBase& message);
    bool onTimerDone(GameMessageBase& message);
    bool onAnimationComplete(GameMessageBase& message);
    bool onRenderComponentReady(GameMessageBase& message);
    bool notifyAnimationComplete(KYNOBJID notifier, GameMessageBase& message);

    void MakeTimer(float seconds, const std::string& name);
    void CancelTimer(const std::string& name);
    void CreateTempRocket();
    void StartLanding();
    void PreloadPlayerAnimations();
    void SetStun(bool push);
    bool NeedsTransition();
    bool IsLocal() const;

    KYNOBJID PlayerID() const;
    bool SendToPlayer(GameMessageBase& message) const;

    bool mRocketLandStartPreloaded = false;
    bool mRocketLandEndPreloaded = false;
    bool mPlayerLandStartPreloaded = false;
    bool mPlayerLandEndPreloaded = false;
    bool mShowSummary = false;
    KYNOBJID mTempRocketID = 0;
    std::u16string mPlayerLandStartAnim;
    std::u16string mPlayerLandEndAnim;
    std::u16string mRocketLandStartAnim;
    std::u16string mRocketLandEndAnim;
    std::u16string mLandingCamera;
    float mLandingDeadline = 0.0f;
    Stage mStage = Stage::Idle;
};
