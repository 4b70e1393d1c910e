#pragma once

#include "kyngame/KYNComponent.h"

#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiQuaternion.h"

#include <cstdint>
#include <string>

class GameMessageBase;
class KYNInterfaceTable;
class LevelPath;
class LevelPathWaypoint;

// Moves a moving platform along its level path, waypoint by waypoint, by sending its own object the
// transform messages that the physics component applies. The server owns the platform's state: the platform
// keeps still until the server's first resynchronisation, follows the replicated state and catches up by
// prediction after long frames.
class KYNPlatformComponent : public KYNComponent
{
public:
    static constexpr int32_t kComponentType = 25;
    // Only waits longer than this make the platform idle at a waypoint.
    static constexpr float kIdleWaitThreshold = 0.25f;
    static constexpr float kArrivalDistance = 0.25f;
    static constexpr float kShortestWait = 0.1f;
    // A position change of more than 2 units (squared: 4) is a jump that re-places the riders.
    static constexpr float kJumpDistanceSq = 4.0f;
    static constexpr float kResyncFrameTime = 2.0f;
    static constexpr float kPredictFrameTime = 0.5f;
    // 8 degrees: below it a server orientation is turned toward, above it snapped to.
    static constexpr float kSnapAngle = 0.13962634f;
    static constexpr float kServerSpinTime = 5.0f;
    static constexpr float kPi = 3.1415927f;

    struct WaitTimer
    {
        float elapsed = 0.0f;
        float duration = 0.0f;
        bool running = false;
        bool paused = false;
    };

    // The loader passes "attached_path" and "attached_path_start". Null table: the owner's, or the process's
    // before there is an owner.
    KYNPlatformComponent(int32_t componentID, const std::u16string& pathName, uint32_t startIndex,
                         KYNInterfaceTable* table = nullptr);
    ~KYNPlatformComponent() override;

    bool iSendMessage(GameMessageBase& message) override;
    bool LoadConfigData(const KynNameValue& configData) override;
    void Unserialize(BitStream& stream, bool initialUpdate) override;
    void OnEnterScope() override;
    void Startup(KYNGameObject* owner) override;
    void Run(uint32_t timeMs, float frameTime) override;

    bool msgGoToWaypoint(GameMessageBase& message);
    bool msgArrived(GameMessageBase& message);
    bool msgDeparted(GameMessageBase& message);
    bool msgDie(GameMessageBase& message);
    bool msgGetObjectReportInfo(GameMessageBase& message);
    bool msgQMAttributesPush(GameMessageBase& message);
    bool msgQMAttributesPull(GameMessageBase& message);
    bool msgQMControlsPull(GameMessageBase& message);
    bool msgQMGetWantsPath(GameMessageBase& message);

    // The path's next index from i in the current direction; marks the platform finished without a path.
    uint32_t GetNextWaypointIndex(uint32_t index);
    bool ShouldReverseToReach(uint32_t target) const;
    // The prediction over t seconds from a point at a speed on the segment that starts at waypoint i.
    void PredictPath(NiPoint3 position, float speed, uint32_t index, float seconds);

    const LevelPath* GetPath() const { return mPath; }
    const std::u16string& GetPathName() const { return mPathName; }
    uint32_t GetPathIndex() const { return mPathIndex; }
    float GetPercentBetweenPoints() const { return mPercentBetweenPoints; }
    bool IsFinished() const { return mFinished; }
    bool IsIdle() const { return mIdle; }
    bool IsReversed() const { return mReversed; }
    float GetIdleTime() const { return mIdleTime; }
    bool IsWaitingForPhysics() const { return mWaitingForPhysics; }
    bool IsWaitingForServer() const { return mWaitingForServer; }
    bool HasRecalcCooldown() const { return mRecalcCooldown; }
    bool RotatesAtIdle() const { return mRotateAtIdle; }
    const WaitTimer& GetWaitTimer() const { return mWaitTimer; }
    const NiPoint3& GetDesiredPosition() const { return mDesiredPosition; }
    const NiPoint3& GetDirection() const { return mDirection; }
    float GetSpeed() const { return mSpeed; }
    const NiPoint3& GetIdleAngularVelocity() const { return mIdleAngularVelocity; }
    float GetMaxLerpDistSq() const { return mMaxLerpDistSq; }
    uint32_t GetDesiredWaypoint() const { return mDesiredWaypoint; }

private:
    KYNInterfaceTable& Table() const;
    void SendToOwner(GameMessageBase& message) const;
    const LevelPathWaypoint* Waypoint(uint32_t index) const;
    uint32_t WaypointCount() const;
    // False, with a level-3 line and (outside the cool-down) a resynchronisation request, for an index that
    // the path does not have.
    bool AcceptPathIndex(uint32_t index, const char16_t* source);
    void RequestResync();
    void StartCoolDownTimer();

    bool AdvanceWaypoint(uint32_t& index);
    void LoadSegment();
    void BeginSegment(uint32_t index, float waitOverride);
    bool CanMove();
    bool SetupPath();
    void UpdateWaitTimer(float frameTime);
    void UpdateSpeed();
    void UpdateProgress();
    bool CheckArrival(float remaining, const NiPoint3& toTarget);
    void CheckWaypointEvents();
    void SetIdle(bool idle, float wait);
    void StopMovement();
    void StopRotation();
    void SendLinearVelocity(const NiPoint3& velocity);
    void SetDesiredPosition(const NiPoint3& position, bool snap);
    void SendPosition(bool jump);
    void UpdateMovement(bool reload);
    void ReverseDirection();
    void SendArrived(uint32_t index);
    void StartTravelSound();
    void StopTravelSound();
    void PlaySound(const std::u16string& name, bool stop);

    void UnserializeState(BitStream& stream);
    bool ApplyServerState(bool indexChanged, float percent, float idle, bool reversed, bool finished,
                          bool flag6);
    bool OnPlatformResync(GameMessageBase& message);
    void PredictValues(float seconds);
    void PredictIdleRotation(float seconds);
    void ProcessRotation(bool force);
    void ApplyServerOrientation(const NiQuaternion& server);
    NiQuaternion OwnerRotation(bool* answered = nullptr) const;
    void SendRotation(const NiQuaternion& rotation, bool ignoreDirtyFlags) const;
    bool AskAngularVelocity(const NiQuaternion& from, const NiQuaternion& to, float seconds,
                            NiPoint3& velocity) const;
    // The configuration's and the editor's keys: rotations per period and the smoothing distance.
    void ReadSpinAngles(const KynNameValue& values);
    void ReadLerpDistance(const KynNameValue& values);
    void ComputeIdleAngularVelocity();
    const char16_t* ReportName() const;

    KYNInterfaceTable* mTable;
    NiPoint3 mFromPosition;
    float mFromSpeed = 0.0f;
    NiPoint3 mToPosition;
    float mToSpeed = 0.0f;
    float mSegmentLength = 0.0f;
    NiQuaternion mFromRotation = NiQuaternion::IDENTITY;
    NiQuaternion mToRotation = NiQuaternion::IDENTITY;
    WaitTimer mWaitTimer;
    NiPoint3 mDesiredPosition;
    NiPoint3 mDirection;
    float mSpeed = 0.0f;
    // Not owned: the level's path.
    const LevelPath* mPath = nullptr;
    std::u16string mPathName;
    uint32_t mPathIndex;
    float mPercentBetweenPoints = 0.0f;
    bool mFinished = false;
    bool mIdle = false;
    bool mReversed = false;
    float mIdleTime = 0.0f;
    bool mWaitingForPhysics = true;
    bool mJustDeparted = false;
    bool mServerFlag = false;
    bool mHasDesiredWaypoint = false;
    uint32_t mDesiredWaypoint = 0;
    bool mStopAtDesiredWaypoint = false;
    bool mRotateAtIdle = false;
    bool mAngularVelocitySent = false;
    NiPoint3 mIdleAngularVelocity;
    float mRotX = 0.0f;
    float mRotY = 0.0f;
    float mRotZ = 0.0f;
    float mSecondsPerRotation = 0.0f;
    NiPoint3 mSmoothedPosition;
    float mLastFrameTime = 0.0f;
    float mMaxLerpDistSq = 16.0f;
    bool mRecalcCooldown = false;
    bool mConstructed = false;
    bool mWaitingForServer = true;
};
