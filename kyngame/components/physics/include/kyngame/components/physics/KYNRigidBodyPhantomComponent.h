#pragma once

#include "kyngame/components/physics/KYNBasePhysComponent.h"

#include <cstdint>
#include <memory>
#include <string>

class PeRigidBodyBase;
class PeRigidBodyTriggerVolume;

// A solid, fixed body of a game object that is also a trigger volume: other objects collide with it, and
// each object whose body enters or leaves it is reported to the owner.
class KYNRigidBodyPhantomComponent : public KYNBasePhysComponent
{
public:
    static constexpr int32_t kComponentType = 20;
    static constexpr float kSmallestSize = 0.5f;

    // The rotation arrives x, y, z, w. Null table: the owner's, or the process's before there is an owner.
    KYNRigidBodyPhantomComponent(int32_t componentID, const NiPoint3& position, float rotationX,
                                 float rotationY, float rotationZ, float rotationW, float scale,
                                 const std::u16string& physicsPath, KYNInterfaceTable* table = nullptr);
    ~KYNRigidBodyPhantomComponent() override;

    bool iSendMessage(GameMessageBase& message) override;
    bool LoadDataFromTemplate(bool addToWorld) override;
    bool LoadConfigData(const KynNameValue& configData) override;
    void Unserialize(BitStream& stream, bool initialUpdate) override;
    void Startup(KYNGameObject* owner) override;
    void Run(uint32_t timeMs, float frameTime) override;
    void AddToPhysicsWorld() override;
    void RemoveFromPhysicsWorld() override;

    bool OnGetObjectReportInfo(GameMessageBase& message);
    void CreateAndSetupTriggerVolume();

    PeRigidBodyBase* GetBody() const { return mBody.get(); }
    PeRigidBodyTriggerVolume* GetTriggerVolume() const { return mVolume; }
    const std::u16string& GetPhysicsPath() const { return mPhysicsPath; }
    float GetHeight() const { return mHeight; }
    float GetRadius() const { return mRadius; }
    int32_t GetShapeType() const { return mShapeType; }
    int32_t GetCollisionGroup() const { return mCollisionGroup; }

private:
    bool HKXLoaded(GameMessageBase& message);
    void DeleteVolume();

    // Reference counted as the kit's objects are; the component holds one reference.
    PeRigidBodyTriggerVolume* mVolume = nullptr;
    std::unique_ptr<PeRigidBodyBase> mBody;
    std::u16string mPhysicsPath;
    // The constructor\'s paths have been completed, or the configuration named the file.
    bool mPathsSettled = false;
    int32_t mCollisionGroup = 0;
    float mScale;
    float mHeight = 0.0f;
    float mRadius = 0.0f;
    int32_t mShapeType = 0;
};
