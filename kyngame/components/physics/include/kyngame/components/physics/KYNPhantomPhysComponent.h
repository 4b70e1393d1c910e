#pragma once

#include "kyngame/components/physics/KYNBasePhysComponent.h"

#include "platform/engine/NiPointer.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>

class PePhantomBase;
class QMPlaceHolderObjectHandle;

// The respawn checkpoint of a volume: a player character entering it is told this point.
struct RespawnVolumeInfo
{
    bool respawnVolume = false;
    std::u16string name;
    NiPoint3 position = NiPoint3(0.0f, 0.0f, 0.0f);
    NiQuaternion rotation = NiQuaternion::IDENTITY;
};

// A non-solid volume of a game object that keeps the set of objects inside it: it pushes, pulls or repels
// them, changes their gravity or friction, limits the gameplay camera while the local player is inside, or
// gives player characters a respawn checkpoint.
class KYNPhantomPhysComponent : public KYNBasePhysComponent
{
public:
    static constexpr int32_t kComponentType = 40;
    static constexpr float kSmallestSize = 0.5f;
    static constexpr ZIM kRespawnPlaceholderTemplate = 4945;
    enum EffectType : int32_t
    {
        EFFECT_NONE = -1,
        EFFECT_PUSH = 0,
        EFFECT_ATTRACT = 1,
        EFFECT_REPULSE = 2,
        EFFECT_GRAVITY = 3,
        EFFECT_FRICTION = 4
    };

    // The rotation arrives w, x, y, z. A primary volume answers the object's transform messages; any other
    // follows its owner. Null table: the owner's, or the process's before there is an owner.
    KYNPhantomPhysComponent(int32_t componentID, const NiPoint3& position, float rotationW, float rotationX,
                            float rotationY, float rotationZ, float scale, const std::u16string& physicsPath,
                            bool primary, KYNInterfaceTable* table = nullptr);
    ~KYNPhantomPhysComponent() override;

    bool iSendMessage(GameMessageBase& message) override;
    bool LoadDataFromTemplate(bool addToWorld) override;
    bool LoadConfigData(const KynNameValue& configData) override;
    void Unserialize(BitStream& stream, bool initialUpdate) override;
    void Startup(KYNGameObject* owner) override;
    void Run(uint32_t timeMs, float frameTime) override;
    void AddToPhysicsWorld() override;
    void RemoveFromPhysicsWorld() override;
    void physQMAttributesPush(GameMessageBase& message) override;
    void physQMAttributesPull(GameMessageBase& message) override;
    void physQMControlsPull(GameMessageBase& message) override;

    // Effects.
    void SetEffectActive(bool on);
    void HandleEffectStart(KYNOBJID objectID);
    void HandleEffectEnd(KYNOBJID objectID);
    void ProcessPhysicsEffects(float frameTime);
    void ProcessPushEffect();
    void ProcessAttractEffect();
    void ProcessRepulseEffect();
    // 1 at or inside the minimum distance, 0 at or beyond the maximum, linear between.
    float DistanceFactor(float distance) const;

    // Camera volumes and the respawn checkpoint.
    void HandleCameraBehaviorStart(KYNOBJID objectID);
    void HandleCameraBehaviorEnd(KYNOBJID objectID);
    void ProcessCameraBehavior();
    void SetRespawnVolume(bool on, bool forced);
    bool msgQMPlaceholderToggle(GameMessageBase& message);
    bool msgQMPlaceholderUpdate(GameMessageBase& message);
    bool msgGetObjectReportInfo(GameMessageBase& message);

    PePhantomBase* GetPhantom() const { return mPhantom.get(); }
    const std::u16string& GetPhysicsPath() const { return mPhysicsPath; }
    const std::set<KYNOBJID>& GetOccupants() const { return mOccupants; }
    bool IsEffectActive() const { return mEffectActive; }
    float GetMinDistance() const { return mMinDistance; }
    float GetMaxDistance() const { return mMaxDistance; }
    float GetHeight() const { return mHeight; }
    float GetRadius() const { return mRadius; }
    int32_t GetShapeType() const { return mShapeType; }
    bool IsStatic() const { return mStatic; }
    bool IsCameraBehaviorActive() const { return mCameraBehaviorActive; }
    const RespawnVolumeInfo& GetRespawnInfo() const { return mRespawn; }
    bool IsPrimary() const { return AnswersTransformMessages(); }

private:
    bool PhantomHKXLoaded(GameMessageBase& message);
    void ObjectEntered(KYNOBJID objectID);
    void ObjectLeft(KYNOBJID objectID);
    void MovePhantom();
    void TurnPhantom();
    void ApplyForce(KYNOBJID objectID, const NiPoint3& force);
    // The owner's position, asked once per frame of effects.
    NiPoint3 OwnerPosition() const;
    NiPoint3 OccupantPosition(KYNOBJID objectID) const;
    void ProcessRadialEffect(bool attract, float threshold);
    KYNOBJID LocalPlayer() const;
    int32_t GameplayCamera() const;
    void DropRespawnPlaceholder();

    std::unique_ptr<PePhantomBase> mPhantom;
    float mScale;
    bool mStatic = false;
    std::u16string mPhysicsPath;
    // The constructor\'s paths have been completed, or the configuration named the file.
    bool mPathsSettled = false;
    int32_t mCollisionGroup = 0;
    float mHeight = 0.0f;
    float mRadius = 0.0f;
    int32_t mShapeType = 0;
    std::set<KYNOBJID> mOccupants;
    bool mEffectActive = false;
    int32_t mEffectType = EFFECT_NONE;
    float mEffectAmount = 0.0f;
    NiPoint3 mEffectDirection = NiPoint3(0.0f, 0.0f, 0.0f);
    bool mDistanceBased = false;
    float mMinDistance = 1.0f;
    float mMaxDistance = 10.0f;
    NiPoint3 mPositionOffset = NiPoint3(0.0f, 0.0f, 0.0f);
    NiQuaternion mRotationOffset = NiQuaternion::IDENTITY;
    RespawnVolumeInfo mRespawn;
    bool mCameraBehaviorActive = false;
    bool mCameraPitch = false;
    bool mCameraYaw = false;
    bool mCameraDirectional = false;
    float mPitchAngleDown = 120.0f;
    float mPitchAngleUp = 60.0f;
    NiPointer<QMPlaceHolderObjectHandle> mRespawnPlaceholder;
    bool mRespawnPositionSet = false;
    bool mRespawnRotationSet = false;
    bool mShapeLoaded = true;
};
