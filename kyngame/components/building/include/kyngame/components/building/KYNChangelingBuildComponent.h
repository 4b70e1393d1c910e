#pragma once

#include "kyngame/KYNComponent.h"

#include "gamemessages/GameIds.h"
#include "kynutil/BrickInfo.h"

#include <cstdint>
#include <memory>

class KYNInterfaceTable;
class KynQBXMLHelper;

// A brick model that turns into another in front of the player: the bricks both models share move into their
// new places, those only the old one has break off, those only the new one has bounce onto the ground, and an
// assembly builds the new model, which a real object of the new template then replaces.
class KYNChangelingBuildComponent : public KYNComponent
{
public:
    static constexpr int32_t kComponentType = 51;
    // The states of the transformation, in the order it passes them.
    static constexpr int32_t kStateCreated = 0;
    static constexpr int32_t kStateLoadingCurrent = 1;
    static constexpr int32_t kStateReady = 2;
    static constexpr int32_t kStateLoadingNew = 3;
    static constexpr int32_t kStatePreparing = 4;
    static constexpr int32_t kStateBrokenOff = 5;
    static constexpr int32_t kStateHandingOver = 6;
    static constexpr int32_t kStateWaitingAssembly = 7;
    static constexpr int32_t kStateAssembling = 8;
    static constexpr float kAssemblyWait = 2.0f;

    // Null table: the owner's, else the process's.
    explicit KYNChangelingBuildComponent(int32_t componentID, KYNInterfaceTable* table = nullptr);
    ~KYNChangelingBuildComponent() override;

    bool LoadDataFromTemplate(bool) override { return false; }
    bool LoadConfigData(const KynNameValue&) override { return false; }
    void Startup(KYNGameObject* owner) override;
    void Run(uint32_t timeMs, float frameTime) override;

    bool msgBricksLoaded(GameMessageBase& message);
    bool msgAddedToWorld(GameMessageBase& message);
    bool msgTransformChangelingBuild(GameMessageBase& message);
    bool msgBuildingComplete(GameMessageBase& message);

    // The share of the n breaking bricks that fly off: the configured percentage, at most the configured
    // count of n.
    float CalculatePercentageToBreakOff(uint32_t count) const;

    int32_t GetState() const { return mState; }
    const BrickInfoList& GetMatchedBricks() const { return mMatchedBricks; }
    const BrickInfoList& GetAddedBricks() const { return mAddedBricks; }
    KynQBXMLHelper& GetNewModel() const { return *mNewModel; }
    float GetAssembleTime() const { return mAssembleTime; }

    // Splits the new model's bricks into those with a counterpart in the old model (same design and first
    // material; each old brick answers once, the first that matches) and those without; the old bricks that
    // answered none are the ones that break off.
    static void MatchBricks(const BrickInfoList& oldBricks, const BrickInfoList& newBricks,
                            BrickInfoList& kept, BrickInfoList& breakOff, BrickInfoList& matched,
                            BrickInfoList& added);

private:
    KYNInterfaceTable& Table() const;
    KYNOBJID OwnerID() const;
    void StartTransformation();
    void HandOverSpawnedBricks();
    void AddAdditionalBricks();
    KYNOBJID CreateBrick(const BrickInfo& brick, bool bounce);
    void StartAssembly();
    KYNOBJID SpawnNewFullModel();
    void PlayBuildingAnimation(bool start);

    KYNInterfaceTable* mTable;
    std::unique_ptr<KynQBXMLHelper> mCurrentModel;
    std::unique_ptr<KynQBXMLHelper> mNewModel;
    float mBreakOffTime = 0.0f;
    float mAssembleTime = 0.0f;
    KYNOBJID mBuilder = 0;
    KYNOBJID mListener = 0;
    ZIM mNewModelTemplate = -1;
    int32_t mState = kStateCreated;
    BrickInfoList mMatchedBricks;
    BrickInfoList mAddedBricks;
    float mAdditionalBricksDelay = 0.0f;
    float mMaxPositionOffset = 0.0f;
};
