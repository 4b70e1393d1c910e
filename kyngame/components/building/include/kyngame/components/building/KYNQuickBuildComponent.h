#pragma once

#include "kyngame/components/activities/KYNActivityComponent.h"
#include "kyngame/components/building/KYNQuickBuildSettingsManager.h"

#include "gamemessages/GameIds.h"
#include "platform/engine/NiPoint3.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class KYNTranslator;
class KynQBXMLHelper;

// A model that a player assembles in place while standing at its activator: the server runs the build, and
// this side mirrors its state, checks whether the local player may start it and says why not, holds the
// builder still, and shows the pile, the flying bricks, the fade-up, the slam, the icon over the activator,
// the warning of a build about to reset, the builder's place and the build cinematic.
class KYNQuickBuildComponent : public KYNActivityComponent
{
public:
    static constexpr int32_t kComponentType = 48;
    static constexpr float kPickPriority = 0.81f;
    static constexpr int32_t kRewardRating = 10;
    static constexpr ZIM kActivatorTemplate = 6604;

    // Rebuild states as this side treats them; 1 and 3 only hide the model.
    static constexpr int32_t kStateOpen = 0;
    static constexpr int32_t kStateCompleted = 2;
    static constexpr int32_t kStateResetting = 4;
    static constexpr int32_t kStateBuilding = 5;
    static constexpr int32_t kStateIncomplete = 6;

    // An incomplete build resets after this long; its bricks warn during the last kWarningWindow of it.
    static constexpr float kIncompleteResetTime = 10.0f;
    static constexpr float kWarningWindow = 4.0f;
    static constexpr float kFadeUpDelayThreshold = 0.25f;
    static constexpr float kFadeUpTimerLead = 0.75f;
    static constexpr float kPileFraction = 0.2f;
    static constexpr float kTeleportDistance = 5.0f;
    static constexpr int32_t kTeleportFilter = 0x4000449;

    // The settings every quick build of the process shares, read once from the configuration.
    struct ProcessSettings
    {
        bool read = false;
        int32_t maxBouncingBricks = 50;
        float percentBricksThrown = 0.2f;
        bool useFadeUpShader = false;
    };
    static const ProcessSettings& GetProcessSettings();

    // Null table: the owner's; null translator: the process's.
    explicit KYNQuickBuildComponent(int32_t componentID, KYNInterfaceTable* table = nullptr,
                                    KYNTranslator* translator = nullptr);
    ~KYNQuickBuildComponent() override;

    bool LoadDataFromTemplate(bool reload) override;
    bool LoadConfigData(const KynNameValue& configData) override;
    void Unserialize(BitStream& stream, bool initialUpdate) override;
    void OnEnterScope() override;
    void OnLeaveScope() override;
    void Startup(KYNGameObject* owner) override;
    void Run(uint32_t timeMs, float frameTime) override;
    void Shutdown() override;
    // The pick priority; 0 in the world editor, where a build is placed, not picked to be built.
    float GetBaseFloat() override { return mPickPriority; }
    int32_t CalculateActivityRating(KYNOBJID) override { return kRewardRating; }

    bool msgRenderComponentReady(GameMessageBase& message);
    bool msgChildLoaded(GameMessageBase& message);
    bool msgClientUnuse(GameMessageBase& message);
    bool msgBricksLoaded(GameMessageBase& message);
    bool msgEnableRebuild(GameMessageBase& message);
    bool msgMotionEffectComplete(GameMessageBase& message);
    bool msgDelayCreateEffect(GameMessageBase& message);
    bool msgSetPosition(GameMessageBase& message);
    bool msgClientUse(GameMessageBase& message);
    bool msgGetNumSpawnedBricks(GameMessageBase& message);
    bool msgTerminateInteraction(GameMessageBase& message);
    bool msgQuickBuildAttributesPush(GameMessageBase& message);
    bool msgQuickBuildAttributesPull(GameMessageBase& message);
    bool msgQuickBuildControlsPull(GameMessageBase& message);
    bool msgQMPlaceholderToggle(GameMessageBase& message);
    bool msgQMPlaceholderUpdate(GameMessageBase& message);
    bool msgAddedtoWorld(GameMessageBase& message);
    bool msgGetRebuildState(GameMessageBase& message);
    bool msgGetBuildActivator(GameMessageBase& message);
    bool msgCheckUseRequirements(GameMessageBase& message);
    bool msgCheckTargetingRequirements(GameMessageBase& message);
    bool msgGetRequirementsForUse(GameMessageBase& message);
    bool msgHasComponentType(GameMessageBase& message);
    bool msgGetObjectReportInfo(GameMessageBase& message);

    void ProcessStateChange();
    int32_t GetRequiredImagination() const;
    KYNOBJID GetActivityPlayer() const;
    bool ActivityPlayerIsLocalPlayer() const;
    bool UpdateSingleBuildComplete();
    void RemoveActivator();

    // The visible side.
    bool ValidateActivatorPos(const NiPoint3& point);
    void HandleBrickPileInitialization();
    void StartBrickVisualization();
    void SetIncompleteBrickEffect(bool on, float effectTime);
    void SetWarning(bool warning);
    void ProcessRequirementsIcon();
    void TeleportPlayerToActivatorOffset();
    void EndCinematic();

    int32_t GetRebuildState() const { return mRebuildState; }
    int32_t GetImaginationCost() const { return mImaginationCost; }
    bool IsChoiceBuild() const { return mChoiceBuild; }
    float GetEffectDelay() const { return mEffectDelay; }
    KYNOBJID GetActivator() const { return mActivator; }
    float GetIncompleteTime() const { return mIncompleteTime; }
    bool IsRebuildEnabled() const { return mRebuildEnabled; }
    bool IsSingleBuildComplete() const { return mSingleBuildComplete; }
    bool IsBrickWarningOn() const { return mBrickWarningOn; }
    KynQBXMLHelper* GetBrickHelper() const { return mBrickHelper.get(); }
    KYNQuickBuildSettingsManager& GetSettings() { return mSettings; }

private:
    KYNTranslator& Translator() const;
    KYNOBJID OwnerID() const;
    KYNOBJID LocalPlayer() const;
    bool ToObject(KYNOBJID objectID, GameMessageBase& message) const;
    void ToSelf(GameMessageBase& message);
    bool GetObjectPosition(KYNOBJID objectID, NiPoint3& position) const;
    void CreateToolTip(const std::u16string& text, int32_t milliseconds);
    void ApplySingleBuildComplete();
    void SetBricksActive(bool active);
    void SetUpPileWhenReady();
    void SpawnPile();
    void MakePileSettingsAvailable();
    void SetActivatorIcon(int32_t iconType);
    void ResetSecondaryAnimationOf(KYNOBJID objectID);
    void SetVisibleSelf(bool visible);
    // Each group of precondition ids passes when one of them does; false at the first group that fails.
    bool CheckPreconditionText(KYNOBJID player, std::u16string* failedReason);
    std::vector<std::vector<int32_t>> PreconditionGroups() const;
    // Whether the player holds what the build's mission asks (true without a mission).
    bool HasMissionBricks(KYNOBJID user);
    void ReadProcessSettings();

    KYNTranslator* mTranslator;
    float mPickPriority = 0.0f;
    int32_t mRebuildState = 0;
    int32_t mImaginationCost = 1;
    bool mChoiceBuild = false;
    float mEffectDelay = 0.0f;
    KYNOBJID mActivator = 0;
    bool mWarning = false;
    KYNQuickBuildSettingsManager mSettings;
    float mElapsedBuildTime = 0.0f;
    float mIncompleteTime = 0.0f;
    std::unique_ptr<KynQBXMLHelper> mBrickHelper;
    bool mPilePending = false;
    bool mRebuildEnabled = false;
    bool mSingleBuildComplete = false;
    bool mBricksActive = false;
    bool mBrickWarningOn = false;
    bool mIconShown = false;
    KYNOBJID mSlamTarget = 0;
    std::u16string mModelFileName;
    uint32_t mPlacedBrickCount = 0;
    float mLocalIncompleteTime = 0.0f;
};
