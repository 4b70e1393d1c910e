#pragma once

#include "kyngame/components/physics/KYNBasePhysComponent.h"

#include <cstdint>
#include <memory>
#include <string>

class PePhantomBase;
class PePhysicsSystemBase;

// Several bodies and constraints of one physics file, moved as one by the object's transform, with the
// capsule phantom the server may put around the object.
class KYNPhysicsSystemComponent : public KYNBasePhysComponent
{
public:
    static constexpr int32_t kComponentType = 47;
    static constexpr float kSmallestSize = 0.5f;
    static constexpr float kSmallestPhantomSize = 0.00001f;

    // The rotation arrives x, y, z, w. Null table: the owner's, or the process's before there is an owner.
    KYNPhysicsSystemComponent(int32_t componentID, const NiPoint3& position, float rotationX, float rotationY,
                              float rotationZ, float rotationW, float scale,
                              const std::u16string& physicsPath, const std::u16string& boundaryPath,
                              KYNInterfaceTable* table = nullptr);
    ~KYNPhysicsSystemComponent() override;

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
    // The form Unserialize reads; a single 0 bit unless bit 0 of the dirty flags is set.
    virtual void Serialize(BitStream& stream, bool initialUpdate, uint32_t dirtyFlags);

    bool msgSetPosition(GameMessageBase& message);
    bool msgSetRotation(GameMessageBase& message);
    bool msgPhysicsSystemLoaded(GameMessageBase& message);
    bool msgGetBoundingInfo(GameMessageBase& message);
    bool msgSetCollisionGroup(GameMessageBase& message);
    bool msgGetCollisionGroup(GameMessageBase& message);
    bool msgRotateToPoint(GameMessageBase& message);
    bool msgActivatePhysics(GameMessageBase& message);
    bool msgSetLaunchedState(GameMessageBase& message);
    bool SetPhantomBase(GameMessageBase& message);
    bool msgGetObjectReportInfo(GameMessageBase& message);

    PePhysicsSystemBase* GetSystem() const { return mSystem.get(); }
    PePhantomBase* GetPhantom() const { return mPhantom.get(); }
    const std::u16string& GetPhysicsPath() const { return mPhysicsPath; }
    const std::u16string& GetBoundaryPath() const { return mBoundaryPath; }
    bool IsStatic() const { return mStatic; }
    float GetHeight() const { return mHeight; }
    float GetRadius() const { return mRadius; }
    float GetFriction() const { return mFriction; }
    int32_t GetShapeType() const { return mShapeType; }
    int32_t GetCollisionGroup() const { return mCollisionGroup; }

private:
    void RequestFile(const std::u16string& path, int32_t genericID, bool system);

    std::unique_ptr<PePhantomBase> mPhantom;
    float mScale;
    float mFriction = 0.0f;
    bool mStatic = false;
    std::unique_ptr<PePhysicsSystemBase> mSystem;
    std::u16string mPhysicsPath;
    // The constructor\'s paths have been completed, or the configuration named the file.
    bool mPathsSettled = false;
    std::u16string mBoundaryPath;
    int32_t mCollisionGroup = 1;
    bool mUserGenerated = false;
    float mHeight = 0.0f;
    float mRadius = 0.0f;
    int32_t mShapeType = 0;
};
