#pragma once

#include "gamemessages/GameIds.h"
#include "kynutil/BrickInfo.h"
#include "platform/engine/NiMatrix3.h"
#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiQuaternion.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class BrickVisualization;
class GFxValue;
class KYNGameObjProxy;
class KYNInterfaceTable;
class ResMgrRequestResourceMsg;

// The world-side keeper of one object's brick model: finds and reads the model file of the object's template,
// weighs its bricks from SmashableElements, creates and deletes one client object per brick, and owns the
// visualisation that moves them. Main thread only.
class KynQBXMLHelper
{
public:
    // Values of SetVisualizationStyle.
    static constexpr int32_t kStyleOther = 0;
    static constexpr int32_t kStyleFadeUp = 1;
    static constexpr int32_t kStyleSwirl = 2;
    static constexpr int32_t kStyleArc = 3;

    static constexpr const char kDefaultModelPath[] = "brickModels/default.qbxml";
    static constexpr int32_t kDefaultDropWeight = 10;
    static constexpr uint32_t kQueuedCreationExpiryMs = 15000;
    static constexpr float kDespawnFadeTime = 1.0f;

    // The draw ShuffleBricks permutes with: a non-negative integer per call, as the C library's rand gives.
    using ShuffleDraw = std::function<int32_t()>;

    // Null table: the process's.
    explicit KynQBXMLHelper(KYNInterfaceTable* table = nullptr);
    ~KynQBXMLHelper();
    KynQBXMLHelper(const KynQBXMLHelper&) = delete;
    KynQBXMLHelper& operator=(const KynQBXMLHelper&) = delete;

    void SetOwnerObject(KYNOBJID owner, ZIM ownerTemplate);
    KYNOBJID GetOwnerObject() const { return mOwner; }
    void SetSpawnOrigin(const NiPoint3& origin) { mSpawnOrigin = origin; }
    const NiPoint3& GetSpawnOrigin() const { return mSpawnOrigin; }
    void SetModelRotation(const NiQuaternion& rotation);
    void SetUseModelLayout(bool use) { mUseModelLayout = use; }
    // Replaces the visualisation (the old one deletes its brick objects at once): 2 swirl, 3 arc, any other
    // value fade-up.
    void SetVisualizationStyle(int32_t style);
    BrickVisualization* GetVisualization() const { return mVisualization.get(); }
    int32_t GetVisualizationStyle() const { return mVisualizationStyle; }
    void CancelAllResourceRequests();

    void RequestBrickListForObject(KYNOBJID object);
    void RequestBrickList(ZIM templateID);
    // From the model cache at once (BricksLoaded before the call returns), else through the resource manager.
    void RequestBrickListFromFile(const std::u16string& name);
    static void ResMgrCallback_QBXML_Helper(ResMgrRequestResourceMsg* completion);
    // The bricks of the model file's bytes with their drop weights; bricks weighing 0 or less are left out.
    BrickInfoList& InitializeQBXMLData(BrickInfoList& out, const std::vector<uint8_t>& bytes,
                                       bool clearCache);
    void PreCacheBrickElements();
    // The model file name of a template: "brickModels/<render asset stem>.qbxml", "default" without one.
    std::u16string ModelFileName(ZIM templateID) const;
    const std::u16string& GetModelName() const { return mModelName; }
    float GetLowestY() const { return mLowestY; }
    // The model files asked for and not answered, its own requests and the one it waits for another's read of.
    size_t GetPendingRequestCount() const { return mPending.size() + (mWaitingFor.empty() ? 0 : 1); }

    // The objects of one model read one list, the model cache's, until one of them changes its bricks.
    const BrickInfoList& GetBrickList() const { return mSharedBricks ? *mSharedBricks : mBricks; }
    // The helper's own list for changing, copied from the shared one first if it read that. The reference
    // stays valid for the helper's life.
    BrickInfoList& EditBrickList();
    uint32_t GetBrickCount() const { return static_cast<uint32_t>(GetBrickList().size()); }
    int32_t CountSpawnedBricks() const;
    KYNOBJID GetSpawnedObjectID(uint32_t index) const;
    void SetBrickList(const BrickInfoList& bricks);
    void ClearBrickList();
    void ClearSpawnedFlags();
    void SortBricksByHeight();
    void ShuffleBricks();
    void SetShuffleDraw(ShuffleDraw draw) { mShuffleDraw = std::move(draw); }
    void MarkRandomBricksSpawned(float p);
    void RemoveBrickByID(KYNOBJID id);

    // 0 when nothing was created (index past the end, brick already spawned, or no template for its design).
    KYNOBJID SpawnOne(uint32_t index, bool dropEffect, const NiPoint3& launchVelocity, float explodeFactor,
                      bool lastForever, bool moveable);
    void SpawnFraction(float fraction, bool plain, float explodeFactor, const NiPoint3& launchVelocity);
    void SpawnFractionWithDropEffect(float fraction);
    void SpawnFractionForBuild(float fraction, int32_t keep, bool fromEnd, bool dropEffect);
    void SpawnAllWithDropEffect(uint32_t count, std::vector<KYNOBJID>& ids, float explodeFactor,
                                const NiPoint3& launchVelocity, bool lastForever, bool sortByHeight);
    // Immediate: the objects are deleted now; otherwise they fade out and are deleted a little later. The ids
    // are forgotten at once either way.
    void Despawn(bool immediate);
    NiPoint3 GetBrickSpawnPosition(const BrickInfo& brick, bool scatter, float minX, float maxX, float minZ,
                                   float maxZ) const;
    NiQuaternion GetBrickSpawnRotation(const BrickInfo& brick) const;
    bool msgGetObjectReportInfo(GFxValue& report) const;

    KYNInterfaceTable& GetTable() const;

    // Forgets both process-wide caches (the models read and the drop weights).
    static void ClearCaches();

private:
    // The user value of one model file request; freed once its completion ran or it was cancelled.
    struct RequestRecord
    {
        KynQBXMLHelper* helper = nullptr;
        std::unique_ptr<KYNGameObjProxy> owner;
        std::u16string modelName;
        ~RequestRecord();
    };

    // Asks the resource manager for the model file; answers the request's id.
    int32_t SendModelRequest(const std::u16string& name);
    // Leaves the helpers waiting for another's read of a model file.
    void StopWaiting();
    void OnModelFile(const std::u16string& modelName, const ResMgrRequestResourceMsg& completion);
    void SendBricksLoaded();
    void ShareBrickList(std::shared_ptr<const BrickInfoList> bricks);
    void RecomputeLowestY();
    int32_t DropWeightOf(int32_t designID);
    // Spawns count bricks from the front, or from the back (highest index first).
    void SpawnRange(uint32_t count, bool fromEnd, bool dropEffect, const NiPoint3& velocity, float explode,
                    bool lastForever);
    uint32_t FractionCount(float fraction) const;

    KYNInterfaceTable* mTable;
    std::unique_ptr<BrickVisualization> mVisualization;
    int32_t mVisualizationStyle = kStyleOther;
    std::u16string mModelName;
    // The model cache's list while the bricks are as read, else null and the helper's own in mBricks.
    std::shared_ptr<const BrickInfoList> mSharedBricks;
    BrickInfoList mBricks;
    KYNOBJID mOwner = 0;
    ZIM mOwnerTemplate = -1;
    NiPoint3 mSpawnOrigin = NiPoint3::ZERO;
    NiMatrix3 mModelRotation = NiMatrix3::IDENTITY;
    float mLowestY = 0.0f;
    bool mUseModelLayout = false;
    // Request handle -> its record, while the request is outstanding.
    std::map<int32_t, std::unique_ptr<RequestRecord>> mPending;
    // The model file this helper waits for another helper's read of, or empty.
    std::u16string mWaitingFor;
    ShuffleDraw mShuffleDraw;
};
