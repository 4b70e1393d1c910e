#pragma once

#include "kyngame/KYNComponent.h"

#include "gamemessages/GameIds.h"
#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiQuaternion.h"

#include <cstdint>
#include <memory>
#include <string>

class KYNInterfaceTable;
class PeProjectileBase;
class PeRigidBodyBase;

// Flies a thrown or fired object, or a skill's projectile, from the launch state that the server or the skill
// gives it: it steers toward its target, falls or flies straight, and ends at the ground or at what its body
// touches. The client that cast a skill projectile decides the impact and asks the server to confirm it;
// every other client stops the projectile and waits for the server's outcome.
class KYNProjectilePhysComponent : public KYNComponent
{
public:
    static constexpr int32_t kComponentType = 18;
    static constexpr int32_t kBallistic = 1;
    static constexpr int32_t kStraight = 2;
    enum ImpactKind : int32_t
    {
        IMPACT_TERRAIN = 1,
        IMPACT_WATER = 2,
        IMPACT_OBJECT = 3
    };
    // The effect the object plays for a hit, by hit kind; kind 0 and the kinds above these play none.
    static constexpr const char16_t* kImpactEffects[] = {u"", u"onhitTerrain", u"onhitWater", u"onhitObject"};
    // The collision group of water volumes, told from terrain by how far they lie above the ground.
    static constexpr int32_t kWaterGroup = 9;
    static constexpr float kGroundTolerance = 0.1f;
    static constexpr float kWaterDepth = 1.0f;
    static constexpr float kLongestStep = 1.0f;
    static constexpr float kDeletePriority = 1.0f;

    // The rotation arrives w, x, y, z; a physics path is relative to the physics folder. Null table: the
    // owner's, or the process's before there is an owner.
    KYNProjectilePhysComponent(int32_t componentID, const NiPoint3& position, float rotationW,
                               float rotationX, float rotationY, float rotationZ,
                               const std::u16string& physicsPath, const NiPoint3& velocity, KYNOBJID caster,
                               int32_t projectileType, float lifetime, int32_t collisionGroup,
                               KYNInterfaceTable* table = nullptr);
    ~KYNProjectilePhysComponent() override;

    bool iSendMessage(GameMessageBase& message) override;
    bool LoadDataFromTemplate(bool reload) override;
    bool LoadConfigData(const KynNameValue& configData) override;
    void Unserialize(BitStream& stream, bool initialUpdate) override;
    void OnEnterScope() override;
    void OnLeaveScope() override;
    void Startup(KYNGameObject* owner) override;
    void Run(uint32_t timeMs, float frameTime) override;
    void Shutdown() override;
    // The launch state in the layout Unserialize reads; dirty bit 0 with the construction flag writes it.
    virtual void Serialize(BitStream& stream, bool initialUpdate, uint32_t dirtyFlags);

    void GenerateProjectileShape();
    void SetCollisionGroup(int32_t group, bool forced);
    void SelectActiveSkill(int32_t skillID);
    void AddBodyToWorld();
    void RemoveBodyFromWorld();
    bool IsPositionInBounds(const NiPoint3& point);

    void StepProjectile(float frameTime);
    void Impact(int32_t kind, KYNOBJID target);
    void ResolveImpact(int32_t kind, KYNOBJID target);
    void ClientCasterImpact(KYNOBJID target, int32_t kind);
    void StopProjectile();
    void PlayImpactEffect(int32_t kind);
    bool msgServerImpactRequest(GameMessageBase& message);
    bool msgProjectileImpact(GameMessageBase& message);

    const NiPoint3& GetPosition() const { return mPosition; }
    const NiPoint3& GetVelocity() const { return mVelocity; }
    const NiPoint3& GetLaunchPosition() const { return mLaunchPosition; }
    const NiPoint3& GetLaunchVelocity() const { return mLaunchVelocity; }
    const NiQuaternion& GetRotation() const { return mRotation; }
    const std::u16string& GetPhysicsPath() const { return mPhysicsPath; }
    PeProjectileBase* GetBody() const { return mBody.get(); }
    int32_t GetCollisionGroup() const { return mCollisionGroup; }
    int32_t GetProjectileType() const { return mProjectileType; }
    float GetLifetime() const { return mLifetime; }
    float GetRadius() const { return mRadius; }
    float GetTrackingRadius() const { return mTrackingRadius; }
    KYNOBJID GetCaster() const { return mCaster; }
    KYNOBJID GetTarget() const { return mTarget; }
    int32_t GetActiveSkill() const { return mActiveSkill; }
    bool IsImpacted() const { return mImpacted; }
    bool IsLaunchReady() const { return mLaunchReady; }
    bool IsShapeFromFile() const { return mShapeFromFile; }

private:
    KYNInterfaceTable& Table() const;
    KYNOBJID OwnID() const;
    bool HandleCollisionPhantom(GameMessageBase& message);
    bool HandleHKXLoaded(GameMessageBase& message);
    void SendRotationToSelf(const NiQuaternion& rotation);
    void PostOwnDeletion();
    bool GroundHeight(float& ground) const;

    NiPoint3 mPosition;
    NiPoint3 mLaunchPosition;
    NiPoint3 mLaunchVelocity;
    NiQuaternion mRotation;
    std::u16string mPhysicsPath;
    float mRadius = 0.0f;
    bool mOutOfScope = false;
    bool mCreatePhysics = true;
    std::unique_ptr<PeProjectileBase> mBody;
    int32_t mCollisionGroup;
    KYNOBJID mCaster;
    uint32_t mLaunchTime = 0;
    NiPoint3 mVelocity;
    int32_t mProjectileType;
    bool mImpacted = false;
    float mLifetime;
    KYNOBJID mTarget = 0;
    float mTrackingRadius = 5.0f;
    bool mSkillCast = false;
    bool mIsCaster = false;
    KYNOBJID mOriginalID = 0;
    int32_t mActiveSkill = 0;
    bool mShapeFromFile = false;
    bool mLaunchReady = false;
    std::unique_ptr<PeRigidBodyBase> mLoadedFileBody;
    // A projectile that is not a skill's has no client-side impact: it says so once and comes to rest.
    bool mUnsupportedImpactLogged = false;
    KYNInterfaceTable* mTable;
};
