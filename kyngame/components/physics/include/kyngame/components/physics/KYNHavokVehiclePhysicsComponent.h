#pragma once

#include "kyngame/components/physics/AudioTimer.h"
#include "kyngame/components/physics/KYNBasePhysComponent.h"

#include "database/TMapMappedObjects.h"
#include "kynutil/Guid.h"
#include "kynutil/KynNameValue.h"
#include "platform/engine/NiNode.h"

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

class PeHavokVehicleBase;
class PeRigidBodyBase;

// The physics of a racing car: a kit vehicle with four ray-cast wheels, tuned by the car's VehiclePhysics row
// and built from its physics file, which keeps the object on its chassis and moves four wheel objects with
// the kit's wheels. The car the local player drives is simulated here from the driver's input and reported
// to the server in movement packets; any other car follows its replicated input and is pulled toward the
// server's state. It wrecks on hard crashes and when it lies on its side, plays its effects and sounds and
// seats its driver.
class KYNHavokVehiclePhysicsComponent : public KYNBasePhysComponent
{
public:
    static constexpr int32_t kComponentType = 30;
    static constexpr uint32_t kMovePacketIntervalMs = 66;
    static constexpr int32_t kDefaultCollisionGroup = 23;
    static constexpr float kDefaultSpawnHeight = 2.0f;
    static constexpr int32_t kNoGauge = -999;
    static constexpr KYNOBJID kNoRacingObject = (KYNOBJID(0x3FFF) << 32) | 0xFFFFFFFEull;
    static constexpr float kDefaultRotationTolerance = 0.0005f;
    static constexpr float kDefaultPositionTolerance = 2.0f;
    // The share of the chassis speed the game's speedometer shows.
    static constexpr float kGameSpeedFactor = 0.5714286f;
    static constexpr uint32_t kSpeedWindowMs = 750;
    static constexpr float kMinimumSnapDistance = 15.0f;
    static constexpr float kSlowSpeed = 1.25f;
    static constexpr uint32_t kParkingDelayMs = 2000;
    static constexpr double kGaugeScale = 100.0;
    static constexpr float kTiltLimit = 0.70710677f;
    static constexpr uint32_t kTiltTimeMs = 1000;
    static constexpr uint32_t kWreckSpacingMs = 3000;
    static constexpr float kCollideNodeShare = 0.95f;
    static constexpr float kCollideEffectSpeed = 5.0f;
    static constexpr int32_t kDeathCollisionGroup = 10;
    static constexpr float kSkidThreshold = 5.0f;
    static constexpr float kDustSpeed = 1.25f;
    static constexpr int32_t kWheelCount = 4;
    static constexpr int32_t kFrontWheelTemplate = 6898;
    static constexpr int32_t kRearWheelTemplate = 6899;
    static constexpr int32_t kWheelReadyMotionType = 4;
    static constexpr int32_t kDrivingControlScheme = 5;
    static constexpr int32_t kBlinkEffectType = 4;
    static constexpr int32_t kTreadSurfaces = 15;
    static constexpr const char* kAttachPoint = "mannik_attach_point";

    // The rotation arrives x, y, z, w. Null table: the owner's, or the process's before there is an owner.
    KYNHavokVehiclePhysicsComponent(int32_t componentID, const NiPoint3& position, float rotationX,
                                    float rotationY, float rotationZ, float rotationW,
                                    KYNInterfaceTable* table = nullptr);
    ~KYNHavokVehiclePhysicsComponent() override;

    bool iSendMessage(GameMessageBase& message) override;
    bool LoadDataFromTemplate(bool loadTable) override;
    bool LoadConfigData(const KynNameValue& configData) override;
    void Unserialize(BitStream& stream, bool initialUpdate) override;
    void OnEnterScope() override;
    void OnLeaveScope() override;
    void Startup(KYNGameObject* owner) override;
    void Run(uint32_t timeMs, float frameTime) override;
    void Shutdown() override;
    void AddToPhysicsWorld() override;
    void RemoveFromPhysicsWorld() override;
    void WritePhysicsState(const PhysFrameStats& stats, BitStream& stream) const override;
    bool ReadPhysicsState(BitStream& stream, PhysFrameStats& stats) const override;

    virtual bool msgEnterStandbyMode(GameMessageBase& message);
    virtual bool msgLeaveStandbyMode(GameMessageBase& message);
    virtual bool AlwaysTrue() { return true; }
    virtual float GetEngineRPM() const;
    virtual float GetAudioRPM() const;
    virtual float GetThrottleFactor() const;
    virtual bool AreWheelsSupported() const;
    virtual float GetSpeedFactor() const;
    virtual float GetSkidFactor() const { return mSkidFactor; }
    virtual float GetPreviousSkidFactor() const { return mPrevSkidFactor; }
    virtual bool IsReversing() const;
    virtual int32_t GetSurfaceType() const;
    virtual void UpdateAudio(float dt);
    virtual void PlayCollisionAudio(float closingSpeed);

    // Creation of the controller and the wheels.
    bool CreateAndSetupVehicle(PeRigidBodyBase* data);
    void CreateAllWheels(int32_t count, bool force);
    void DeleteAllWheels();
    bool HandleWheelPhysicsReady(KYNOBJID wheelID, GameMessageBase& message);

    // The frame.
    void UpdateControlledObject(float dt);
    void UpdateRemoteObject(float dt);
    void syncAllWheels(float dt);
    // Adds the speed at the time to the window and drops what is older than the window; the window's
    // average speed.
    float UpdateSpeedWindow(float speed, uint32_t timeMs);

    // Collisions, wreck and recovery.
    bool CheckUpsideDown();
    bool CanWreck();
    void Wreck(float force);
    bool CreateCollideNode(const NiPoint3& position, KYNOBJID objectHit, uint32_t pointID);
    void updateCollideEffects();

    // Effects and sounds.
    void updateEffects();
    void updateBoostEffects();
    void updatePowerslideEffects();
    void updateDrivingDustEffects();
    void updateWheelVisibility(bool visible, float fadeTime);
    bool IsInScope() const;
    bool IsPossessed() const;
    bool PlayAudioEvent(const Guid& event) const;
    bool StopAudioEvent(const Guid& event, bool allowFadeOut) const;
    bool SetAudioParameter(const char* name, float value) const;
    void StopLoopingAudio() const;
    // "tiredustConcrete", "tiredustSand", "tiredustWood", "tiredustDirt" for surfaces 1 to 4, else empty.
    static const char* GetTireDustEffectType(int32_t surface);

    // The driver.
    void attachPlayer(KYNOBJID driverID);
    void detachPlayer(KYNOBJID driverID);

    // The ids of the messages Startup registers, in its order.
    static std::vector<int32_t> RegistrationOrder();

    PeHavokVehicleBase* GetVehicleBase() const { return mVehicleBase.get(); }
    const KynNameValue& GetTuning() const { return mTuning; }
    const std::vector<KYNOBJID>& GetWheelIDs() const { return mWheelIDs; }
    const Guid& GetStartEvent() const { return mStartEvent; }
    const Guid& GetEngineEvent() const { return mEngineEvent; }
    const Guid& GetTreadEvent(int32_t surface) const { return mTreadEvents[static_cast<size_t>(surface)]; }
    float GetHeavyHitSpeed() const { return mHeavyHitSpeed; }
    const AudioTimer& GetHeavyHitTimer() const { return mHeavyHitTimer; }
    const AudioTimer& GetLightLandTimer() const { return mLightLandTimer; }
    int32_t GetSavedControlScheme() const { return mSavedControlScheme; }
    int32_t GetChassisCollisionGroup() const { return mChassisCollisionGroup; }
    bool IsUnoccupied() const { return mUnoccupied; }
    bool IsInputLocked() const { return mInputLocked; }
    float GetSpawnHeight() const { return mSpawnHeight; }
    float GetSpeed() const { return mSpeed; }
    float GetMaxGameSpeed() const { return mMaxGameSpeed; }
    float GetMaxGameSpeedWithBoost() const { return mMaxGameSpeedWithBoost; }
    int32_t GetLastGaugeSpeed() const { return mLastGaugeSpeed; }
    uint32_t GetUpsideDownSinceMs() const { return mUpsideDownSinceMs; }
    uint32_t GetLastWreckMs() const { return mLastWreckMs; }
    uint32_t GetLastInputMs() const { return mLastInputMs; }
    KYNOBJID GetCollideObjectID() const { return mCollideObjectID; }
    float GetRemoteInputX() const { return mRemoteInputX; }
    float GetRemoteInputY() const { return mRemoteInputY; }
    bool GetRemotePowerslide() const { return mRemotePowerslide; }
    bool GetRemoteBoost() const { return mRemoteBoost; }
    float GetPositionTolerance() const { return mPositionTolerance; }
    float GetWreckSpeed() const { return mWreckSpeed; }
    float GetWreckCosMinAngle() const { return mWreckCosMinAngle; }
    bool IsCollideEffectOn() const { return mCollideEffectOn; }
    bool IsBoostEffectOn() const { return mBoostEffectOn; }
    size_t GetSpeedHistorySize() const { return mSpeedHistory.size(); }
    // The contact points kept for an object (0 for an untracked object) and the object a point is mapped to.
    size_t GetContactCount(KYNOBJID objectID) const;
    bool IsContactPointMapped(uint32_t pointID) const { return mObjectByContactPoint.count(pointID) != 0; }
    size_t GetTrackedObjectCount() const { return mContactsByObject.size(); }
    NiNode* GetCollideNode(KYNOBJID objectID) const;

private:
    struct Registrations;
    struct Contacts
    {
        NiNodePtr node;
        std::map<uint32_t, NiPoint3> points;
    };
    struct SpeedSample
    {
        float speed;
        uint32_t timeMs;
    };

    void ReadAudioSettings(const TMapTableColumns* row);
    // The speeds, heights and controller values that follow from the tuning set.
    void DeriveFromTuning();
    void RequestPhysicsFile();
    bool HandleTransform(GameMessageBase& message);
    void Teleport(GameMessageBase& message);
    bool HKXLoaded(GameMessageBase& message);
    void ChangePossession(KYNOBJID ownerID);
    void CollisionPointAdded(GameMessageBase& message);
    void CollisionPointRemoved(GameMessageBase& message);
    void Die();
    void Resurrect();
    void SendDebugCollision(float closingSpeed, bool removedSameFrame) const;
    void SendGauge(const char* service, const char* member, double value) const;
    void SetControlScheme(KYNOBJID driverID, int32_t scheme) const;
    // The effect names of the collide effect of an object.
    static std::string CollideEffectName(KYNOBJID objectID);
    void PlayOwnerEffect(const std::string& name, const std::u16string& effectType) const;
    void StopOwnerEffect(const std::string& name) const;
    // The controller and its kit vehicle with a chassis; null when any is missing.
    PeHavokVehicleBase* RunningVehicle() const;

    bool msgSetCollisionGroup(GameMessageBase& message);
    bool msgVehicleGetDebugInfo(GameMessageBase& message);
    bool msgVehicleImaginationSetMax(GameMessageBase& message);
    bool msgVehicleImaginationGetMax(GameMessageBase& message);
    bool msgVehicleImaginationSetCurrent(GameMessageBase& message);
    bool msgVehicleImaginationGetCurrent(GameMessageBase& message);
    bool msgVehicleImaginationRefilTank(GameMessageBase& message);
    bool msgVehicleImaginationAdjust(GameMessageBase& message);
    bool msgVehicleSetPowerslideMethod(GameMessageBase& message);
    bool msgVehicleSetPowerslideLockWheels(GameMessageBase& message);
    bool msgVehicleSkillCostGetCurrent(GameMessageBase& message);
    bool msgVehicleApplyStatChange(GameMessageBase& message);

    Guid mStartEvent;
    Guid mEngineEvent;
    std::array<Guid, kTreadSurfaces> mTreadEvents;
    Guid mSkidEvent;
    Guid mLightHitEvent;
    float mLightHitSpeed = 0.0f;
    AudioTimer mLightHitTimer;
    Guid mHeavyHitEvent;
    float mHeavyHitSpeed = 0.0f;
    AudioTimer mHeavyHitTimer;
    Guid mLightLandEvent;
    AudioTimer mLightLandTimer;
    Guid mHeavyLandEvent;
    AudioTimer mHeavyLandTimer;
    // The controller reads the tuning set for as long as it lives, so it is declared after it.
    KynNameValue mTuning;
    std::u16string mHkxFilename;
    std::unique_ptr<PeRigidBodyBase> mLoadedPhysicsData;
    std::unique_ptr<PeHavokVehicleBase> mVehicleBase;
    KYNOBJID mDriverID = 0;
    int32_t mSavedControlScheme = 0;
    int32_t mChassisCollisionGroup = kDefaultCollisionGroup;
    bool mPhysicsActive = false;
    bool mUnoccupied = true;
    bool mInputLocked = false;
    float mSpawnHeight = kDefaultSpawnHeight;
    float mSpeed = 0.0f;
    float mGameSpeed = 0.0f;
    float mMaxGameSpeed = 0.0f;
    float mMaxGameSpeedWithBoost = 0.0f;
    float mSkidFactor = 0.0f;
    float mPrevSkidFactor = 0.0f;
    int32_t mLastGaugeSpeed = kNoGauge;
    int32_t mLastGaugeImagination = kNoGauge;
    uint32_t mUpsideDownSinceMs = 0;
    uint32_t mLastWreckMs = 0;
    uint32_t mLastInputMs = 0;
    KYNOBJID mRacingObjectID = kNoRacingObject;
    KYNOBJID mCollideObjectID = 0;
    // Written by the replica reader, which the base calls as a reader of the stream.
    mutable float mRemoteInputX = 0.0f;
    mutable float mRemoteInputY = 0.0f;
    mutable bool mRemotePowerslide = false;
    mutable bool mRemoteBoost = false;
    float mRotationTolerance = kDefaultRotationTolerance;
    float mPositionTolerance = kDefaultPositionTolerance;
    float mWreckSpeed = 0.0f;
    float mWreckCosMinAngle = 0.0f;
    std::vector<KYNOBJID> mWheelIDs;
    bool mCollideEffectOn = false;
    bool mPowerslideEffectOn = false;
    bool mBoostEffectOn = false;
    bool mDrivingDustOn = false;
    int32_t mDustSurfaceType = 0;
    int32_t mTreadSurfaceType = 0;
    bool mWasSupported = true;
    bool mDebugCollisions = false;
    float mDebugMinTolerance = 0.0f;
    std::map<KYNOBJID, Contacts> mContactsByObject;
    std::map<uint32_t, KYNOBJID> mObjectByContactPoint;
    std::deque<SpeedSample> mSpeedHistory;
};
