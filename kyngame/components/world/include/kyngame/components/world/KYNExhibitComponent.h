#pragma once

#include "kyngame/components/world/KYNSpawnerComponent.h"

#include "gamemessages/BlueprintMetadata.h"
#include "gamemessages/GameIds.h"
#include "kynutil/KynLifetime.h"
#include "platform/engine/NiPoint3.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class GFxValue;
class GameMessageBase;
class KYNInterfaceTable;

// Turns an object into a showcase pedestal for models players built: it asks the server for candidates,
// picks one at random weighted by the owner's relation to the local player (avoiding what the other
// pedestals of its instance show), shows it as a client-side object on the pedestal or on a bone of an
// animated one, and picks again every reset period. The player places models on it, confirms replacements
// and votes through the Flash windows, of which one exhibit at a time holds each.
class KYNExhibitComponent : public KYNSpawnerComponent
{
public:
    static constexpr int32_t kComponentType = 32;
    static constexpr float kPickPriority = 0.4f;
    static constexpr int32_t kPickType = 16;
    static constexpr ZIM kModelTemplate = 14;
    static constexpr ZIM kModelItemTemplate = 6662;
    static constexpr uint32_t kMinResetTime = 30;
    static constexpr uint32_t kMaxResetTime = 1800;
    static constexpr size_t kInstanceNameLength = 32;
    static constexpr size_t kTextLength = 250;
    // A required-bricks text naming more bricks than this lists only the first ones.
    static constexpr size_t kMaxRequiredBricks = 1000;
    static constexpr float kRemovePriority = 1.0f;
    static constexpr const char* kRefreshTimer = "_showcaseRefresh";

    // The relations the candidates come grouped by, in the list's order.
    enum Relation
    {
        Mine,
        BestFriends,
        Friends,
        Guild,
        Public,
        RelationCount
    };

    // The exhibits holding the voting, placement and replacement windows (empty when none); one each.
    struct UIHolders
    {
        KYNOBJID voting = 0;
        KYNOBJID placement = 0;
        KYNOBJID replacement = 0;
    };
    static UIHolders& Holders();

    // Null table: the process's (the owner's once started).
    explicit KYNExhibitComponent(int32_t componentID, KYNInterfaceTable* table = nullptr);
    // Closes the windows it still holds.
    ~KYNExhibitComponent() override;

    bool LoadDataFromTemplate(bool reload) override;
    bool LoadConfigData(const KynNameValue& configData) override;
    void Startup(KYNGameObject* owner) override;
    void Run(uint32_t timeMs, float frameTime) override;
    void Shutdown() override;
    float GetBaseFloat() override { return kPickPriority; }

    // The model and the pedestal (this Part's own).
    bool msgExhibitModelQueryResponse(GameMessageBase& message);
    bool msgExhibitRequeryModels(GameMessageBase& message);
    bool msgTimerDone(GameMessageBase& message);
    bool msgGetPriorityPickListType(GameMessageBase& message);
    bool msgGetInteraction(GameMessageBase& message);
    bool msgIsShowcaseDisplayPedestal(GameMessageBase& message);
    bool msgExhibitGetInfo(GameMessageBase& message);
    bool msgQMAttributesPush(GameMessageBase& message);
    bool msgQMAttributesPull(GameMessageBase& message);
    bool msgQMControlsPull(GameMessageBase& message);

    // Placement, replacement and voting.
    bool onUseItemOnClient(GameMessageBase& message);
    bool msgDoNPCShowcaseModelSubmission(GameMessageBase& message);
    bool onModelPlacementResponse(GameMessageBase& message);
    bool OpenReplacementUI(GameMessageBase& message);
    bool msgClearUIHookExhibitReplacement(GameMessageBase& message);
    bool msgClientUse(GameMessageBase& message);
    bool onExhibitAttemptVote(GameMessageBase& message);
    bool onVoteResponseOnClient(GameMessageBase& message);
    void onExhibitVoteUI(const GFxValue& arguments);
    void onExhibitPlaceUI(const GFxValue& arguments);
    void onConfirmReplaceModelUI(const GFxValue& arguments);

    void QueryCurrentModel();
    void ChooseModel();
    void displayModel();
    void removeModel();
    void setTimer(float seconds);
    void AttachModelToPedestalBone();
    bool proximityOK();
    uint32_t CostToDisplay(KYNOBJID modelID) const;

    void addUIHookPlacement();
    void addUIHookVoting();
    void removeUIHookPlacement();
    void removeUIHookVoting();
    void RemoveUIHookReplacement();
    void closePlacementUI();
    void closeVotingUI();
    void CloseReplacementUI();
    void ShowModelInfo();
    void ShowShowcaseInfo();
    // Each brick's render icons joined by "|", in the list's order.
    std::string GetIconList(const std::vector<ZIM>& bricks);
    // The required bricks text as a list, each ZIM repeated by its count.
    static std::vector<ZIM> ParseRequiredBricks(const std::u16string& text);

    const std::u16string& GetInstanceName() const { return mInstanceName; }
    const std::u16string& GetRequiredBricks() const { return mRequiredBricks; }
    const std::u16string& GetDescription() const { return mDescription; }
    uint32_t GetResetTime() const { return mResetTime; }
    const NiPoint3& GetLargestModelSize() const { return mLargestModelSize; }
    const NiPoint3& GetModelOffset() const { return mModelOffset; }
    KYNOBJID GetModelObject() const { return mModelObject; }
    // Null when none is chosen.
    const BlueprintMetadata* GetChosenModel() const;
    KYNOBJID GetPendingPlacementModel() const { return mPendingPlacementModel; }
    KYNOBJID GetPendingReplacementModel() const { return mPendingReplacementModel; }
    KYNOBJID GetMissionNPC() const { return mMissionNPC; }
    bool IsAttachedToBone() const { return mAttachedToBone; }
    uint32_t GetActiveBone() const { return mActiveBone; }

private:
    KYNInterfaceTable& Table() const;
    KYNOBJID OwnerID() const;
    KYNOBJID LocalPlayer() const;
    void RegisterEditorMessages() override;
    void ReadExhibitKeys(const KynNameValue& values, bool pushed);
    // The checks of a model to place (errors joined by "<br>") and the placement window.
    void PlaceModel(KYNOBJID modelID, const std::u16string& notEnoughCoins, const std::u16string& tooLarge);
    void OpenPlacement(KYNOBJID modelID, const std::u16string& errors, const BlueprintMetadata* metadata);
    bool IsExhibitable(KYNOBJID objectID);
    void ShowTooltip(const std::u16string& text);
    void SendUI(const char* service, GFxValue&& args);
    void AddHandler(const char* name, void (KYNExhibitComponent::*handler)(const GFxValue&));
    void RemoveHandler(const char* name, void (KYNExhibitComponent::*handler)(const GFxValue&));
    void DescribeModel(GFxValue& args, const BlueprintMetadata& model) const;
    NiPoint3 GetPositionOf(KYNOBJID objectID);

    KYNInterfaceTable* mTable;
    std::u16string mInstanceName;
    std::u16string mRequiredBricks;
    std::u16string mForbiddenBricks;
    std::u16string mRequiredBehaviors;
    std::u16string mForbiddenBehaviors;
    uint32_t mRequiredNumberOfBricks = 0;
    std::u16string mDescription;
    std::array<bool, RelationCount> mInclude{};
    uint32_t mDisplayRangeByRank = 100;
    std::u16string mTargetTopModelsInstance;
    float mReputationPerVoteCast = 0.0f;
    float mReputationPerVoteReceived = 0.0f;
    float mReputationPerBattlePromotion = 0.0f;
    // Seconds.
    uint32_t mResetTime = 30;
    // Width, height, length.
    NiPoint3 mLargestModelSize;
    NiPoint3 mModelOffset;
    bool mVotingAllowed = false;
    bool mAllowUnmoderated = false;
    bool mAcceptsDroppedModels = true;
    bool mAnimatedPedestal = false;
    uint32_t mActiveBone = 0;
    KYNOBJID mModelOnBone = 0;
    KYNOBJID mMissionNPC = 0;
    bool mHasEnoughCoins = true;
    bool mModelTooLarge = false;
    bool mModelQueried = false;
    KYNOBJID mPendingPlacementModel = 0;
    KYNOBJID mPendingReplacementModel = 0;
    bool mPlacementHooked = false;
    bool mVotingHooked = false;
    bool mReplacementHooked = false;
    bool mAttachedToBone = false;
    KYNOBJID mModelObject = 0;
    std::array<int32_t, RelationCount> mModelCounts{};
    std::vector<BlueprintMetadata> mModels;
    // Index into the models; -1: none.
    int32_t mChosenModel = -1;
    // Kept from Startup so that the destructor never reaches back into its owner.
    KYNOBJID mOwnerID = 0;
    KynLifetime mUILifetime;
};
