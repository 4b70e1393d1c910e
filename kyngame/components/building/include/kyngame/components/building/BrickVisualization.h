#pragma once

#include "gamemessages/GameIds.h"
#include "kynutil/BrickInfo.h"
#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiQuaternion.h"

#include <cstdint>
#include <memory>

class KYNInterfaceTable;
class KynQBXMLHelper;

// Moves the brick objects a model brick helper spawned so that a player sees the model put together; every
// effect on the world goes out as game messages to the brick objects. The helper owns its visualisation.
class BrickVisualization
{
public:
    static constexpr int32_t kStateStopped = -1;
    static constexpr int32_t kStateIdle = 0;
    static constexpr int32_t kStateRunning = 1;
    static constexpr int32_t kStatePaused = 2;
    static constexpr ZIM kBuildFocusTemplate = 3966;
    // Delays up to this remove a brick at once.
    static constexpr float kImmediateRemoveDelay = 0.1f;

    // Null helper: the visualisation moves nothing.
    explicit BrickVisualization(KynQBXMLHelper* helper);
    virtual ~BrickVisualization();
    BrickVisualization(const BrickVisualization&) = delete;
    BrickVisualization& operator=(const BrickVisualization&) = delete;

    virtual void DoBrickVisualization(float seconds) { (void)seconds; }
    virtual void Pause();
    virtual void Resume();
    virtual void SetVisualizationState(int32_t state);
    virtual void Stop(bool toIdle, bool immediate);
    virtual void ClearBrickInfo() {}
    virtual void PrepareVisualization() {}
    virtual void AddBrickInfo(KYNOBJID brickObject, const NiPoint3& position, const NiQuaternion& rotation,
                              float delay, float duration, bool keepVisible);
    virtual int32_t GetLandedCount() const { return 0; }
    virtual void RecalcPositionInfoForAllSpawnedBricks() {}
    virtual void SetFadeFromFocus(bool fromFocus) { (void)fromFocus; }

    void Start(const NiPoint3& start, const NiPoint3& target, const NiQuaternion& startRotation,
               const NiQuaternion& targetRotation, float duration, KYNOBJID notifyTarget);
    void SetTarget(const NiPoint3& position, const NiQuaternion& rotation);
    void CreateBuildFocusObj();
    // Posts the deletion of a non-zero id.
    void DeleteObject(KYNOBJID id);
    // Deletes every brick object and the build focus object at once.
    void DespawnAll();
    // A brick object made elsewhere joins the visualisation.
    void AddBrickRecord(BrickInfo brick);
    void AddSpawnedBrickObject(KYNOBJID brickObject);
    // Above 0.1 s through a timer that does nothing once this visualisation is gone.
    void RemoveBrickFromVisualization(KYNOBJID brickObject, float delay);

    void SetBuilder(KYNOBJID builder) { mBuilder = builder; }
    void SetKeptCount(int32_t count) { mKeptCount = count; }
    void SetLandingCollisionGroup(int32_t group) { mLandingCollisionGroup = group; }
    int32_t GetState() const { return mState; }
    KYNOBJID GetBuildFocusObject() const { return mBuildFocusObject; }
    const NiPoint3& GetFocusPosition() const { return mFocusPosition; }
    float GetStartStamp() const { return mStartStamp; }
    int32_t GetKeptCount() const { return mKeptCount; }

protected:
    KYNInterfaceTable& Table() const;
    // The helper's bricks to read; null without a helper.
    const BrickInfoList* Bricks() const;
    // The helper's own bricks to change (see KynQBXMLHelper::EditBrickList); null without a helper.
    BrickInfoList* EditBricks() const;
    // The brick's place and rotation in the finished model.
    NiPoint3 PlaceOf(const BrickInfo& brick) const;
    NiQuaternion FinalRotationOf(const BrickInfo& brick) const;
    bool GetObjectPosition(KYNOBJID object, NiPoint3& position) const;
    bool GetObjectRotation(KYNOBJID object, NiQuaternion& rotation) const;
    void SendPosition(KYNOBJID object, const NiPoint3& position) const;
    void SendRotation(KYNOBJID object, const NiQuaternion& rotation) const;
    void SendVelocity(KYNOBJID object, const NiPoint3& velocity) const;
    void SendVisible(KYNOBJID object, bool visible) const;
    void SendMotionState(KYNOBJID object, int32_t motionType) const;
    void PlayLaunchSoundAndEffects(KYNOBJID object) const;
    void PlayLandingSoundAndEffect(KYNOBJID object) const;
    static float Now();

    KynQBXMLHelper* mHelper;
    NiPoint3 mStartPosition = NiPoint3::ZERO;
    NiPoint3 mFocusPosition = NiPoint3::ZERO;
    NiPoint3 mTargetPosition = NiPoint3::ZERO;
    NiQuaternion mStartRotation = NiQuaternion::IDENTITY;
    NiQuaternion mTargetRotation = NiQuaternion::IDENTITY;
    float mDuration = 0.0f;
    float mStartStamp = 0.0f;
    float mPauseStamp = 0.0f;
    KYNOBJID mBuildFocusObject = 0;
    KYNOBJID mBuilder = 0;
    KYNOBJID mNotifyTarget = 0;
    int32_t mKeptCount = -1;
    int32_t mLandingCollisionGroup = -1;
    int32_t mState = kStateStopped;

private:
    // The handle pending removal timers hold: it empties when the visualisation goes.
    std::shared_ptr<BrickVisualization*> mSelf;
};
