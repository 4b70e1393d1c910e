#pragma once

#include "kyngame/components/physics/KYNBasePhysComponent.h"

#include <cstdint>
#include <memory>
#include <string>

class PeGravityPhantom;
class PeRigidBodyBase;

// One rigid body of the physics layer for a game object: props, doors, climbable walls and racing
// surfaces, fixed, key-framed or simulated. The body is the authority for the object's transform; the
// component copies it back each frame and hands the server's replicated state to the object.
class KYNSimplePhysComponent : public KYNBasePhysComponent
{
public:
    static constexpr int32_t kComponentType = 3;
    // Built for the character physics type when the object is to get no physics.
    static constexpr int32_t kNoPhysicsComponentType = 1;
    static constexpr int32_t kSurfaceTypeCount = 15;
    static constexpr float kSmallestSize = 0.1f;
    static constexpr float kDeflectMinimumSpeed = 12.0f;
    static constexpr int32_t kMotionDynamic = 1;
    static constexpr int32_t kMotionKeyframed = 4;
    static constexpr int32_t kMotionFixed = 5;

    // The rotation arrives x, y, z, w. Null table: the owner's, or the process's before there is an owner.
    KYNSimplePhysComponent(int32_t componentID, const NiPoint3& position, float scale, float rotationX,
                           float rotationY, float rotationZ, float rotationW,
                           const std::u16string& physicsPath, const std::u16string& boundaryPath,
                           bool movable, KYNInterfaceTable* table = nullptr);
    ~KYNSimplePhysComponent() override;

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

    bool OnRotateToPoint(GameMessageBase& message);
    bool msgSetLaunchedState(GameMessageBase& message);
    bool OnGetObjectReportInfo(GameMessageBase& message);

    void CreateGravityPhantom();
    void RemoveGravityPhantom();
    void ApplySurfaceType();
    bool IsStationary() const;

    PeRigidBodyBase* GetBody() const { return mBody.get(); }
    PeGravityPhantom* GetGravityPhantom() const { return mGravityPhantom; }
    const std::u16string& GetPhysicsPath() const { return mPhysicsPath; }
    const std::u16string& GetBoundaryPath() const { return mBoundaryPath; }
    float GetScale() const { return mScale; }
    float GetFriction() const { return mFriction; }
    float GetHeight() const { return mHeight; }
    float GetRadius() const { return mRadius; }
    int32_t GetShapeType() const { return mShapeType; }
    int32_t GetMotionType() const { return mMotionType; }
    int32_t GetCollisionGroup() const { return mCollisionGroup; }
    int32_t GetSurfaceType() const { return mSurfaceType; }
    int64_t GetClimbType() const { return mClimbType; }
    bool IsStatic() const { return mStatic; }
    bool IsClimbable() const { return mClimbable; }
    bool IsLaunched() const { return mLaunched; }
    bool IsNoPathGiven() const { return mNoPathGiven; }
    bool AreBoundsCached() const { return mBoundsCached; }

private:
    bool Deflect(GameMessageBase& message);
    bool GetBoundingInfo(GameMessageBase& message);
    bool HKXLoaded(GameMessageBase& message);
    bool SetKeyFrameTransform(GameMessageBase& message);
    // Tells the level that the template asks for a physics file but names none, where the object stands.
    void ReportMissingPhysicsAsset();
    bool BuildPrimitive(bool addToWorld);
    void RequestFile(const std::u16string& path, int32_t genericID);
    void DeleteBody();

    float mScale;
    float mFriction = 0.0f;
    bool mStatic;
    bool mClimbable = false;
    bool mHasLocalGravity = false;
    float mLocalGravity = 1.0f;
    int32_t mMotionType;
    int32_t mSurfaceType = 0;
    int64_t mClimbType = 0;
    std::unique_ptr<PeRigidBodyBase> mBody;
    // What Run last read of a fixed body, the body's stamp then (0: nothing kept) and the fixed bodies'
    // epoch when the stamp was last found to hold.
    uint64_t mReadStamp = 0;
    uint64_t mReadEpoch = 0;
    NiPoint3 mReadPosition;
    NiQuaternion mReadRotation;
    NiPoint3 mReadLinearVelocity;
    NiPoint3 mReadAngularVelocity;
    PeGravityPhantom* mGravityPhantom = nullptr;
    std::u16string mPhysicsPath;
    // The constructor\'s paths have been completed, or the configuration named the file.
    bool mPathsSettled = false;
    std::u16string mBoundaryPath;
    int32_t mCollisionGroup = 1;
    bool mUserGenerated = false;
    float mHeight = 0.0f;
    float mRadius = 0.0f;
    int32_t mShapeType = 0;
    bool mBoundsCached = false;
    NiPoint3 mCachedMax;
    NiPoint3 mCachedMin;
    bool mNoPathGiven = false;
    bool mLaunched = false;
};
