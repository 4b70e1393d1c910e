#pragma once

#include "kyngame/KYNComponent.h"
#include "kyngame/components/physics/PhysFrameStats.h"

#include "gamemessages/GameIds.h"
#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiQuaternion.h"

#include <cstdint>
#include <functional>
#include <string>

class GFxValue;
class KYNInterfaceTable;
class hkpCollidable;

// Base of every physics component of an object: it keeps the object's authoritative transform, answers the
// transform queries, reads the physics block of the replica stream, reconciles server-driven objects with the
// server's state, sends movement packets for the objects this client drives, tells the minimap of moves and
// colours the object in the physics visual debugger. The derived components own the bodies.
class KYNBasePhysComponent : public KYNComponent
{
public:
    // Reconciliation constants.
    static constexpr float kHeartbeatAtRest = 6.0f;
    static constexpr float kHeartbeatMoving = 1.0f;
    static constexpr float kHeartbeatJitter = 0.2f;
    static constexpr float kPositionTolerance = 0.3f;
    static constexpr float kVelocityTolerance = 10.0f;
    static constexpr float kRotationTolerance = 0.995f;
    static constexpr uint32_t kPredictionAgeLimitMs = 6400;
    static constexpr float kPredictionStepLimit = 0.3f;
    static constexpr float kTerrainClearance = 0.05f;
    static constexpr float kRestVelocitySquared = 1e-4f;
    static constexpr float kSmallestNormalFloat = 1.1754944e-38f;
    // The world packet that carries a client-driven object's state.
    static constexpr uint16_t kWorldConnectionType = 4;
    static constexpr uint32_t kMovePacketID = 22;
    static constexpr uint32_t kMovePacketHeaderBytes = 7;

    // The minimap's kinds of object.
    enum MinimapObjectType : int32_t
    {
        MINIMAP_NONE = 0,
        MINIMAP_LOCAL_PLAYER = 1,
        MINIMAP_MISSION_GIVER = 2,
        MINIMAP_VENDOR = 3,
        MINIMAP_TEAMMATE = 4,
        MINIMAP_SHOOTING_GALLERY = 5
    };

    // The rotation arrives x, y, z, w. Null table: the owner's, or the process's before there is an owner.
    KYNBasePhysComponent(int32_t componentID, const NiPoint3& position, float rotationX, float rotationY,
                         float rotationZ, float rotationW, bool answersTransformMessages,
                         KYNInterfaceTable* table = nullptr);
    ~KYNBasePhysComponent() override;

    bool iSendMessage(GameMessageBase& message) override;
    bool LoadDataFromTemplate(bool reload) override;
    bool LoadConfigData(const KynNameValue& configData) override;
    void Unserialize(BitStream& stream, bool initialUpdate) override;
    void OnEnterScope() override;
    void OnLeaveScope() override;
    void Startup(KYNGameObject* owner) override;
    void Run(uint32_t timeMs, float frameTime) override;
    void Shutdown() override;

    // The operations every physics component adds.
    virtual void AddToPhysicsWorld() = 0;
    virtual void RemoveFromPhysicsWorld() = 0;
    virtual const NiPoint3& GetPhysicsPosition() const { return mPosition; }
    virtual bool CanBeInPhysicsWorld() const { return !mOutOfScope && !mKeptOutOfWorld; }
    virtual void WritePhysicsState(const PhysFrameStats& stats, BitStream& stream) const;
    virtual bool ReadPhysicsState(BitStream& stream, PhysFrameStats& stats) const;
    virtual void physQMAttributesPush(GameMessageBase&) {}
    virtual void physQMAttributesPull(GameMessageBase&) {}
    virtual void physQMControlsPull(GameMessageBase&) {}

    void StorePosition(const NiPoint3& position);
    void StoreRotation(const NiQuaternion& rotation);
    // SetPosition, SetRotation, SetLinearVelocity or SetAngularVelocity as a component with a body of its own
    // takes it: a value that differs from the current one is stored (a rotation normalised; one without a
    // length, or not a number, refused with one line) and, unless the message ignores the dirty flags, the
    // sent state is taken again. True when the value changed, for the body to follow the stored value.
    bool StoreTransformMessage(GameMessageBase& message);
    // An object this client made (0x04000000 in the bits 0xFFFFC000 keeps of its id's upper half) below the
    // ground is put that high above the ground under it; true when it moved.
    bool LiftClientMadeObject(float height, bool useGeometry);
    // A false flag leaves the old object id in place.
    void SetLocalSpaceObject(bool inLocalSpace, KYNOBJID objectID);

    // Reconciliation and movement packets.
    bool SendMovePacket(bool force);
    bool CompareCurrentStatsToExpectedStats();
    void SnapshotSentStats(bool fromServer);
    void ApplyServerState(const PhysFrameStats& stats, float lookAhead);
    bool PredictFrameStats(const PhysFrameStats& source, PhysFrameStats& destination, float startTime,
                           float extraTime);
    bool CorrectTowardServerState(float dt, const NiPoint3& currentPosition, NiPoint3& velocity,
                                  NiPoint3& angularVelocity, NiQuaternion& rotation, float rotationTolerance,
                                  float positionTolerance, bool commit);
    bool PushPointAboveTerrain(NiPoint3* point, NiPoint3* velocity, float referenceHeight);

    // Debugger colours, the object report and the editor hooks.
    bool GetDesiredDebuggerColor(int32_t& red, int32_t& green, int32_t& blue, int32_t& alpha, bool fallback);
    void SetDesiredDebuggerColor(int32_t red, int32_t green, int32_t blue, int32_t alpha);
    void ApplyDefaultDebuggerColor();
    void ProcessDebuggerText();
    bool msgGetObjectReportInfo(GameMessageBase& message, bool phantom);
    bool msgQMAttributesPush(GameMessageBase& message);
    bool msgQMAttributesPull(GameMessageBase& message);
    bool msgQMControlsPull(GameMessageBase& message);

    bool msgMoveObject(GameMessageBase& message);
    bool msgRotateObject(GameMessageBase& message);
    bool msgSetPositionToLocalPos(GameMessageBase& message);

    const NiPoint3& GetPosition() const { return mPosition; }
    const NiQuaternion& GetRotation() const { return mRotation; }
    const NiPoint3& GetLinearVelocity() const { return mLinearVelocity; }
    const NiPoint3& GetAngularVelocity() const { return mAngularVelocity; }
    bool IsSupported() const { return mSupported; }
    bool IsMovePacketPending() const { return mMovePacketPending; }
    bool HasServerState() const { return mServerStateReceived; }
    void ClearServerStateReceived() { mServerStateReceived = false; }
    float GetClock() const { return CarriedClock(mClock); }
    uint32_t GetClockMs() const;
    float GetGravityScale() const { return mGravityScale; }
    float GetVelocityScale() const { return mVelocityScale; }
    bool IsScaleChanged() const { return mScaleChanged; }
    bool AnswersTransformMessages() const { return mAnswersTransformMessages; }
    bool IsCreatePhysics() const { return mCreatePhysics; }
    float GetSnapDistance() const { return mSnapDistance; }
    const PhysFrameStats& GetSentStats() const { return mSentStats; }
    const PhysFrameStats& GetServerStats() const { return mServerStats; }
    uint32_t GetSentStatsTime() const { return mSentStatsTime; }
    bool IsMinimapPositionUpdatePending() const { return mMinimapPositionUpdatePending; }
    const hkpCollidable* GetCollidable() const { return mCollidable; }
    void GetDebuggerColor(int32_t& red, int32_t& green, int32_t& blue, int32_t& alpha) const;
    // The current state as one record.
    PhysFrameStats GetCurrentStats() const;

protected:
    KYNInterfaceTable& Table() const;
    // After a run that changed nothing but the clock: rests (see KYNComponent::Rest) while the base's run
    // would do no more than move its clock on (not in a carrier's space, answering the transform queries
    // itself, no minimap notice pending, no debugger text), until `wakeCount` moves off `seenCount`.
    bool RestWithClock(uint64_t (*wakeCount)(), uint64_t seenCount);
    void ResumeFromRest(float clock) override;
    // The questions the base answers from its stored transform alone (position, rotation, velocities, the
    // axes), which leave a resting component at rest.
    static bool IsTransformQuery(int32_t messageID);
    // The world's gravity, zero when nobody answers.
    NiPoint3 GetWorldGravity() const;
    // The ground below (x, z) from height y; false when nobody answered.
    bool GetGroundHeight(float x, float y, float z, bool useGeometry, bool fromHigh, float& ground) const;
    bool IsLocallyControlled() const;
    // A state holding a float that is not a number or infinite is refused with one line.
    bool RefuseNonFinite(const PhysFrameStats& stats) const;
    void SetCollidable(const hkpCollidable* collidable) { mCollidable = collidable; }
    void SetDebuggerTextEnabled(bool enabled) { mDebuggerTextEnabled = enabled; }
    void SetDebuggerText(const std::string& text) { mDebuggerText = text; }
    void SetScaleChanged(bool changed) { mScaleChanged = changed; }
    void SetGravityScaleValue(float scale) { mGravityScale = scale; }
    void SetVelocityScaleValue(float scale) { mVelocityScale = scale; }
    // The transform written without the minimap's notice of a move.
    void SetPositionValue(const NiPoint3& position) { mPosition = position; }
    void SetRotationValue(const NiQuaternion& rotation) { mRotation = rotation; }
    void SetLinearVelocityValue(const NiPoint3& velocity) { mLinearVelocity = velocity; }
    void SetAngularVelocityValue(const NiPoint3& velocity) { mAngularVelocity = velocity; }
    void SetSupportedValue(bool supported) { mSupported = supported; }
    void SetPhysicsActiveValue(bool active) { mPhysicsActive = active; }
    void SetSnapDistanceValue(float distance) { mSnapDistance = distance; }
    void SetMinMovePacketIntervalMs(uint32_t interval) { mMinMovePacketIntervalMs = interval; }
    bool IsPhysicsActiveValue() const { return mPhysicsActive; }
    // What a component holding one volume answers alike: GetBoundingInfo (radius and height, and the corners
    // `corners` fills; it answers false, leaving the bounds untouched, while there is no volume),
    // SetCollisionGroup (a change handed to `applyGroup`), GetCollisionGroup, ActivatePhysics and
    // HasComponentType of `componentType`. False for any other message.
    bool AnswerVolumeMessage(GameMessageBase& message, int32_t componentType, float radius, float height,
                             int32_t& collisionGroup, const std::function<bool(float box[6])>& corners,
                             const std::function<void(uint32_t group)>& applyGroup);

private:
    bool AskTransform(KYNOBJID objectID, NiPoint3& position, NiPoint3& velocity) const;
    void SendMinimapUpdate(bool remove);
    // True when the owner's template, through the game-object interface, lists the component type.
    bool TemplateHasComponentType(int32_t componentType) const;
    bool OwnerAnswersComponentType(int32_t componentType) const;
    void HandleDebuggerColorRequest(GameMessageBase& message);

    // What a frame's run reads and stores of every object (the transform, the clock, the minimap and
    // debugger marks), side by side and first, so that the run reads only the component's first two lines,
    // the ones the game object's run asks for ahead.
    NiPoint3 mPosition;
    NiQuaternion mRotation;
    bool mOutOfScope = false;
    bool mKeptOutOfWorld = false;
    bool mMovePacketPending = false;
    bool mDebuggerTextEnabled = false;
    bool mSendsMinimapPositionUpdates = false;
    bool mMinimapPositionUpdatePending = false;
    bool mSendsMinimapRotationUpdates = false;
    bool mMinimapRotationUpdatePending = false;
    NiPoint3 mLinearVelocity;
    NiPoint3 mAngularVelocity;
    bool mSupported = true;
    bool mInLocalSpace = false;
    // Also called "has server stats" by the derived components.
    bool mServerStateReceived = false;
    bool mAnswersTransformMessages;
    float mClock = 0.0f;
    uint32_t mClockMs = 0;
    uint32_t mLastMovePacketTime = 0;
    KYNOBJID mLocalSpaceObjectID = 0;
    NiPoint3 mLocalPosition;
    NiPoint3 mLocalLinearVelocity;
    uint32_t mServerStatsTime = 0;
    uint32_t mServerStatsArrivalTime = 0;
    uint32_t mSentStatsTime = 0;
    bool mScaleChanged = false;
    float mGravityScale = 1.0f;
    float mVelocityScale = 1.0f;
    bool mCreatePhysics = true;
    bool mPhysicsActive = true;
    float mSnapDistance = 15.0f;
    uint32_t mMinMovePacketIntervalMs = 200;
    PhysFrameStats mSentStats;
    PhysFrameStats mServerStats;
    int32_t mMinimapObjectType = MINIMAP_NONE;
    const hkpCollidable* mCollidable = nullptr;
    std::string mDebuggerText;
    int32_t mDebuggerColor[4] = {0, 0, 0, 0};
    KYNInterfaceTable* mTable;
};
