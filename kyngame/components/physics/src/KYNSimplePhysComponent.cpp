#include "kyngame/components/physics/KYNSimplePhysComponent.h"

#include "PhysicsComponentShapes.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kynphysics/PeGameWorld.h"
#include "kynphysics/PeGravityPhantom.h"
#include "kynphysics/PeLadderListener.h"
#include "kynphysics/PeRigidBodyBase.h"
#include "kynphysics/PeWorld.h"
#include "kynresmgr2/ObjectLoadError.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpShape.h"
#include "platform/physics/hkpWorld.h"

#include "database/KYNDBRowAccessors.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/HKXLoaded.h"
#include "gamemessages/PhysicsComponentReady.h"
#include "gamemessages/SetAngularVelocity.h"
#include "gamemessages/SetLinearVelocity.h"
#include "gamemessages/SetPhysicsMotionState.h"
#include "gamemessages/SetPosition.h"
#include "gamemessages/SetRotation.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynNameValue.h"

#include <algorithm>

namespace Shapes = PhysicsComponentShapes;

namespace
{
constexpr const char16_t* kTable = u"PhysicsComponent";
} // namespace

KYNSimplePhysComponent::KYNSimplePhysComponent(int32_t componentID, const NiPoint3& position, float scale,
                                               float rotationX, float rotationY, float rotationZ,
                                               float rotationW, const std::u16string& physicsPath,
                                               const std::u16string& boundaryPath, bool movable,
                                               KYNInterfaceTable* table)
    : KYNBasePhysComponent(componentID, position, rotationX, rotationY, rotationZ, rotationW, true, table),
      mScale(scale), mStatic(!movable), mMotionType(movable ? kMotionDynamic : kMotionFixed),
      mPhysicsPath(physicsPath), mBoundaryPath(boundaryPath)
{
    Activate();
}

KYNSimplePhysComponent::~KYNSimplePhysComponent()
{
    mBody.reset();
    RemoveGravityPhantom();
}

void KYNSimplePhysComponent::DeleteBody()
{
    if (mBody != nullptr && mBody->IsInWorld())
    {
        mBody->RemoveFromWorld();
    }
    RemoveGravityPhantom();
    mBody.reset();
    mReadStamp = 0;
    SetCollidable(nullptr);
}

bool KYNSimplePhysComponent::LoadConfigData(const KynNameValue& configData)
{
    Shapes::ReadBodyConfig(configData, mPhysicsPath, &mBoundaryPath, mPathsSettled, &mUserGenerated, mHeight,
                           mRadius, mShapeType, &mFriction);
    mClimbable = configData.HasKey(u"climbable");
    if (mClimbable)
    {
        const std::u16string climb = configData.GetWString(u"climbable");
        if (climb == u"ladder")
        {
            mClimbType = PeLadderListener::kClimbLadder;
        }
        else if (climb == u"wall")
        {
            mClimbType = PeLadderListener::kClimbWall;
        }
        else if (climb == u"wallstick")
        {
            mClimbType = PeLadderListener::kClimbWallStick;
        }
    }
    if (configData.HasKey(u"localGravity"))
    {
        mLocalGravity = configData.GetFloat(u"localGravity");
        mHasLocalGravity = mLocalGravity != 0.0f;
    }
    if (configData.HasKey(u"surfaceType"))
    {
        mSurfaceType = configData.GetInt32(u"surfaceType");
    }
    return KYNBasePhysComponent::LoadConfigData(configData);
}

bool KYNSimplePhysComponent::LoadDataFromTemplate(bool load)
{
    // A reload must not leave the old body colliding in the world; the new one takes its place there. A
    // template reload hands the load flag to its first object only, so the flag alone cannot say that.
    const bool wasInWorld = mBody != nullptr && mBody->IsInWorld();
    DeleteBody();
    const TMapTableColumns* row = GameDataRow(&Table(), kTable, GetComponentID(), load);
    if (row == nullptr)
    {
        GetKynLogger().LogF(4, u"Object ZIM %d couldn't find (Simple) %s %d in database\n",
                            Shapes::OwnerTemplate(GetOwner()), kTable, GetComponentID());
    }
    float isStatic = 0.0f;
    GetDBValueFloat(row, kTable, u"static", isStatic);
    if (isStatic == 0.0f)
    {
        mStatic = false;
    }
    Shapes::ReadTemplateShape(row, kTable, kSmallestSize, mHeight, mRadius, mShapeType, mFriction,
                              mCollisionGroup);

    if (!IsCreatePhysics() || Shapes::IsNoPhysicsPath(mPhysicsPath))
    {
        return false;
    }
    if (mShapeType == 0 && (mPhysicsPath.empty() || mPhysicsPath == u".hkx"))
    {
        GetKynLogger().LogF(
            3,
            u"Warning!  Physics shape set to 'HKX', but no file path was given. Physics Component "
            u"ID: %d. Using default shape.",
            GetComponentID());
        if (!mNoPathGiven)
        {
            ReportMissingPhysicsAsset();
        }
        mShapeType = 1;
        mRadius = Shapes::kDefaultSize;
        mNoPathGiven = true;
    }
    if (mShapeType != 0)
    {
        if (!BuildPrimitive(load || wasInWorld))
        {
            return false;
        }
    }
    else
    {
        RequestFile(mPhysicsPath, 0);
    }
    if (!mBoundaryPath.empty())
    {
        RequestFile(mBoundaryPath, 1);
    }
    return true;
}

void KYNSimplePhysComponent::ReportMissingPhysicsAsset()
{
    const KYNGameObject* owner = GetOwner();
    if (owner == nullptr)
    {
        return;
    }
    FailedObject failed;
    failed.objectID = owner->GetObjectID();
    failed.templateID = owner->GetTemplateID();
    failed.position = GetPosition();
    failed.rotation = GetRotation();
    failed.scale = mScale;
    failed.configData = &owner->GetConfigData();
    ReportObjectLoadError(Table(), ObjectLoadError::PhysicsAssetMissing, failed);
}

bool KYNSimplePhysComponent::BuildPrimitive(bool addToWorld)
{
    PeWorld* world = Shapes::ZoneWorld(Table());
    if (world == nullptr || mShapeType == 5)
    {
        return false;
    }
    mBody = std::make_unique<PeRigidBodyBase>();
    mReadStamp = 0;
    mBody->Init(world, Shapes::OwnerID(GetOwner()));
    mBody->SetFriction(mFriction);
    Shapes::BuildPrimitiveBody(*mBody, mShapeType, mRadius, mHeight, mScale, GetPosition(), GetRotation(),
                               static_cast<uint32_t>(mCollisionGroup), mStatic);
    if (mBody->GetBody() == nullptr)
    {
        GetKynLogger().LogF(3,
                            u"Warning!  Failed to load rigid body, Object ID: %lld, Physics Component ID: %d",
                            static_cast<long long>(Shapes::OwnerID(GetOwner())), GetComponentID());
        mBody.reset();
        return false;
    }
    if (mHasLocalGravity)
    {
        CreateGravityPhantom();
    }
    if (addToWorld)
    {
        AddToPhysicsWorld();
    }
    return true;
}

void KYNSimplePhysComponent::RequestFile(const std::u16string& path, int32_t genericID)
{
    ResMgrRequestResourceMsg request;
    Shapes::FillPhysicsRequest(request, Shapes::OwnerID(GetOwner()), path, GetPosition(), GetRotation(),
                               mScale);
    request.genericID = genericID;
    ResMgrMsg11005& physics = request.physics;
    physics.friction = mFriction;
    physics.radius = mRadius;
    physics.height = mHeight;
    physics.radius2 = mRadius;
    physics.isStatic = mStatic ? 1 : 0;
    physics.shapeType = mShapeType;
    if (mUserGenerated)
    {
        request.userGenerated = 2;
    }
    Table().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &request, KYN_MSG_SITE);
}

bool KYNSimplePhysComponent::HKXLoaded(GameMessageBase& message)
{
    auto& loaded = static_cast<::HKXLoaded&>(message);
    if (loaded.genericID != 0)
    {
        return false;
    }
    if (loaded.objNode == nullptr)
    {
        GetKynLogger().LogF(3, u"Object %lld: HKXLoaded without a body; the object keeps none",
                            static_cast<long long>(Shapes::OwnerID(GetOwner())));
        return true;
    }
    DeleteBody();
    mBody.reset(loaded.objNode);
    mReadStamp = 0;
    loaded.objNode = nullptr;
    mBody->SetPosition(GetPosition());
    mBody->SetRotation(GetRotation());
    mBody->SetCollisionLayer(mCollisionGroup, false);
    mBody->SetMotionType(mMotionType);
    if (mClimbable)
    {
        mBody->SetProperty(PeLadderListener::kClimbableProperty, static_cast<uint64_t>(mClimbType));
    }
    ApplySurfaceType();
    AddToPhysicsWorld();
    if (mHasLocalGravity)
    {
        CreateGravityPhantom();
    }
    if (GetOwner() != nullptr)
    {
        PhysicsComponentReady ready;
        ready.bPhantomPhysics = false;
        GetOwner()->iSendMessage(ready);
    }
    SetCollidable(mBody->GetCollidable());
    return true;
}

void KYNSimplePhysComponent::ApplySurfaceType()
{
    if (mBody != nullptr && mSurfaceType >= 1 && mSurfaceType < kSurfaceTypeCount)
    {
        mBody->SetProperty(PeGameWorld::kSurfaceTypeProperty, static_cast<uint64_t>(mSurfaceType));
    }
}

void KYNSimplePhysComponent::AddToPhysicsWorld()
{
    Wake();
    if (!CanBeInPhysicsWorld() || !IsPhysicsActiveValue() || mBody == nullptr || mBody->IsInWorld())
    {
        return;
    }
    mBody->AddToWorld();
    SetCollidable(mBody->GetCollidable());
    ApplyDefaultDebuggerColor();
}

void KYNSimplePhysComponent::RemoveFromPhysicsWorld()
{
    Wake();
    if (mBody != nullptr && mBody->IsInWorld())
    {
        mBody->RemoveFromWorld();
    }
}

void KYNSimplePhysComponent::Run(uint32_t timeMs, float frameTime)
{
    KYNBasePhysComponent::Run(timeMs, frameTime);
    if (mBody == nullptr || !CanBeInPhysicsWorld())
    {
        return;
    }
    // A fixed body that nothing placed since the last read stands where it stood: what was read then is
    // stored again without reading the body. While no fixed body changed at all, not even its stamp is read.
    const uint64_t epoch = PeRigidBodyBase::GetFixedStateEpoch();
    if (mReadStamp == 0 || epoch != mReadEpoch)
    {
        const uint64_t stamp = mBody->GetRestingStamp();
        if (stamp == 0 || stamp != mReadStamp)
        {
            mReadPosition = mBody->GetPosition();
            mReadRotation = mBody->GetRotation();
            mReadLinearVelocity = mBody->GetLinearVelocity();
            mReadAngularVelocity = mBody->GetAngularVelocity();
            mReadStamp = stamp;
        }
        mReadEpoch = epoch;
    }
    StorePosition(mReadPosition);
    StoreRotation(mReadRotation);
    SetLinearVelocityValue(mReadLinearVelocity);
    SetAngularVelocityValue(mReadAngularVelocity);
    ClearServerStateReceived();
    if (mReadStamp != 0)
    {
        // Until a fixed body changes or a message reaches the component, each run would store what this one
        // stored: the component rests, its clock carried on by its owner.
        RestWithClock(&PeRigidBodyBase::GetFixedStateEpoch, mReadEpoch);
    }
}

void KYNSimplePhysComponent::Unserialize(BitStream& stream, bool initialUpdate)
{
    const bool controlled = IsLocallyControlled();
    bool climbable = false;
    int32_t climbType = 0;
    if (initialUpdate && !(stream.ReadBool(climbable) && stream.Read(climbType)))
    {
        return;
    }
    bool motionPresent = false;
    int32_t motionType = 0;
    if (!stream.ReadBool(motionPresent) || (motionPresent && !stream.Read(motionType)))
    {
        return;
    }
    bool velocitiesPresent = false;
    float velocities[6] = {};
    if (!stream.ReadBool(velocitiesPresent) ||
        (velocitiesPresent && !Shapes::ReadFloats(stream, velocities, 6)))
    {
        return;
    }
    bool transformPresent = false;
    float transform[7] = {};
    if (!stream.ReadBool(transformPresent) || (transformPresent && !Shapes::ReadFloats(stream, transform, 7)))
    {
        return;
    }
    if (initialUpdate)
    {
        mClimbable = climbable;
        mClimbType = climbType;
        if (mBody != nullptr && mClimbable)
        {
            mBody->SetProperty(PeLadderListener::kClimbableProperty, static_cast<uint64_t>(mClimbType));
        }
    }
    KYNGameObject* owner = GetOwner();
    if (owner == nullptr)
    {
        return;
    }
    if (motionPresent)
    {
        SetPhysicsMotionState motion;
        motion.motionType = motionType;
        owner->iSendMessage(motion);
    }
    // The local simulation wins for the object this client controls.
    if (controlled)
    {
        return;
    }
    if (velocitiesPresent)
    {
        if (!Shapes::AllFinite(velocities, 6))
        {
            Shapes::LogNonFinite(owner, u"velocity");
        }
        else
        {
            SetLinearVelocity linear;
            linear.linVelocity = NiPoint3(velocities[0], velocities[1], velocities[2]);
            owner->iSendMessage(linear);
            SetAngularVelocity angular;
            angular.angVelocity = NiPoint3(velocities[3], velocities[4], velocities[5]);
            owner->iSendMessage(angular);
        }
    }
    if (transformPresent)
    {
        Shapes::DeliverTransform(*owner, transform);
    }
}

void KYNSimplePhysComponent::CreateGravityPhantom()
{
    if (mBody == nullptr || mBody->GetBody() == nullptr || mBody->GetCollidable() == nullptr)
    {
        return;
    }
    hkpRigidBody* body = mBody->GetBody();
    const hkpShape* shape = body->getShape();
    PeWorld* world = Shapes::ZoneWorld(Table());
    hkpWorld* kitWorld = world != nullptr ? world->getWorld() : nullptr;
    if (shape == nullptr || kitWorld == nullptr)
    {
        return;
    }
    kitWorld->lock();
    hkAabb box;
    shape->getAabb(body->getTransform(), 0.0f, box);
    const float extents[3] = {box.m_max.x - box.m_min.x, box.m_max.y - box.m_min.y,
                              box.m_max.z - box.m_min.z};
    // Ties go to the earlier axis.
    float largest = extents[0];
    for (const float extent : {extents[1], extents[2]})
    {
        if (extent > largest)
        {
            largest = extent;
        }
    }
    const float margin = 0.1f * largest;
    box.m_min = box.m_min - hkVector4(margin, margin, margin);
    box.m_max = box.m_max + hkVector4(margin, margin, margin);
    const hkVector4 gravity = kitWorld->getGravity();
    const float strength = gravity.length3() * mLocalGravity;
    RemoveGravityPhantom();
    mGravityPhantom = new PeGravityPhantom(body, box, gravity, strength, 0);
    kitWorld->addPhantom(mGravityPhantom);
    kitWorld->unlock();
}

void KYNSimplePhysComponent::RemoveGravityPhantom()
{
    if (mGravityPhantom == nullptr)
    {
        return;
    }
    // Taken out of the world it is in, which needs no answer of the physics interface while the object
    // is being deleted.
    if (hkpWorld* world = mGravityPhantom->getWorld())
    {
        world->removePhantom(mGravityPhantom);
    }
    mGravityPhantom->removeReference();
    mGravityPhantom = nullptr;
}
