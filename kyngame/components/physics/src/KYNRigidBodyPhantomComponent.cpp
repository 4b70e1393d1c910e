/*
 * Gives the owner a trigger volume built over a rigid body. LoadDataFromTemplate reads the shape's
 * settings and either builds a primitive body at once or asks the resource manager for one, which
 * arrives later through HKXLoaded. Both ways lead to CreateAndSetupTriggerVolume and then
 * AddToPhysicsWorld, which puts the volume in the world and starts Run if the component's state
 * allows it. Position, rotation and collision group are kept here as well as in the volume, so
 * that a volume made later starts from the current values.
 */
#include "kyngame/components/physics/KYNRigidBodyPhantomComponent.h"

#include "PhysicsComponentShapes.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kynphysics/PeRigidBodyBase.h"
#include "kynphysics/PeRigidBodyTriggerVolume.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"

#include "database/KYNDBRowAccessors.h"
#include "gamemessages/ActivatePhysics.h"
#include "gamemessages/AddedtoWorld.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/GetBoundingInfo.h"
#include "gamemessages/GetCollisionGroup.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/HKXLoaded.h"
#include "gamemessages/HasComponentType.h"
#include "gamemessages/PhysicsComponentReady.h"
#include "gamemessages/SetCollisionGroup.h"
#include "gamemessages/SetPosition.h"
#include "gamemessages/SetRotation.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynNameValue.h"

namespace Shapes = PhysicsComponentShapes;

namespace
{
constexpr const char16_t* kTable = u"PhysicsComponent";

template <typename Message> const Message& Prototype()
{
    static const Message prototype;
    return prototype;
}
} // namespace

KYNRigidBodyPhantomComponent::KYNRigidBodyPhantomComponent(int32_t componentID, const NiPoint3& position,
                                                           float rotationX, float rotationY, float rotationZ,
                                                           float rotationW, float scale,
                                                           const std::u16string& physicsPath,
                                                           KYNInterfaceTable* table)
    : KYNBasePhysComponent(componentID, position, rotationX, rotationY, rotationZ, rotationW, true, table),
      mPhysicsPath(physicsPath), mScale(scale)
{
}

KYNRigidBodyPhantomComponent::~KYNRigidBodyPhantomComponent()
{
    // The volume was made from the body's kit body, so it has to go before the body does.
    DeleteVolume();
    mBody.reset();
}

// Takes the volume out of the world before giving up the reference held since its creation. The
// pointer is cleared so that a repeated call does nothing, and mBody is left alone.
void KYNRigidBodyPhantomComponent::DeleteVolume()
{
    if (mVolume == nullptr)
    {
        return;
    }
    if (mVolume->IsInWorld())
    {
        mVolume->RemoveFromWorld();
    }
    mVolume->removeReference();
    mVolume = nullptr;
}

bool KYNRigidBodyPhantomComponent::LoadConfigData(const KynNameValue& configData)
{
    // LoadDataFromTemplate tests this path and sends it with the request, so the configured path
    // has to be in place before it runs.
    Shapes::ReadPhysicsPath(configData, mPhysicsPath, mPathsSettled);
    return KYNBasePhysComponent::LoadConfigData(configData);
}

void KYNRigidBodyPhantomComponent::Startup(KYNGameObject* owner)
{
    KYNBasePhysComponent::Startup(owner);
    RegisterMessage(&Prototype<AddedtoWorld>(), nullptr);
    RegisterMessage(&Prototype<SetPosition>(), nullptr);
    RegisterMessage(&Prototype<SetRotation>(), nullptr);
    RegisterMessage(&Prototype<::HKXLoaded>(), nullptr);
    RegisterMessage(&Prototype<SetCollisionGroup>(), nullptr);
    RegisterMessage(&Prototype<::GetCollisionGroup>(), nullptr);
    RegisterMessage(&Prototype<GetBoundingInfo>(), nullptr);
    RegisterMessage(&Prototype<ActivatePhysics>(), nullptr);
    RegisterMessage(&Prototype<HasComponentType>(), nullptr);
    RegisterMessage(Prototype<GetObjectReportInfo>(), &KYNRigidBodyPhantomComponent::OnGetObjectReportInfo);
}

// Returns true when a shape was requested or a primitive volume was set up, and false when there
// is to be no physics, there is no world, or the body could not be built.
bool KYNRigidBodyPhantomComponent::LoadDataFromTemplate(bool load)
{
    const TMapTableColumns* row = GameDataRow(&Table(), kTable, GetComponentID(), load);
    if (row == nullptr)
    {
        GetKynLogger().LogF(4, u"Object ZIM %d couldn't find (RigidBodyPhantom) %s %d in database\n",
                            Shapes::OwnerTemplate(GetOwner()), kTable, GetComponentID());
    }
    // Zero stands for not set. A height of 2 that is already present wins over a row that says 5;
    // the radius below follows the same rule.
    if (mHeight == 0.0f)
    {
        GetDBValueFloat(row, kTable, u"playerHeight", mHeight);
    }
    if (mRadius == 0.0f)
    {
        GetDBValueFloat(row, kTable, u"playerRadius", mRadius);
    }
    int32_t group = 0;
    GetDBValueInt32(row, kTable, u"collisionGroup", group);
    GetDBValueInt32(row, kTable, u"pcShapeType", mShapeType);
    mHeight = Shapes::ClampSize(mHeight, kSmallestSize);
    mRadius = Shapes::ClampSize(mRadius, kSmallestSize);
    mShapeType = Shapes::ClampShapeType(mShapeType);
    mCollisionGroup = group;
    // Sizes, shape type and group are stored before this exit, so the messages that ask for them
    // can be answered even when no volume is made.
    if (!IsCreatePhysics() || Shapes::IsNoPhysicsPath(mPhysicsPath))
    {
        return false;
    }
    const KYNOBJID ownerID = Shapes::OwnerID(GetOwner());
    // Shape type 0 comes from the file at mPhysicsPath. Here true means that the request went out;
    // the volume itself is set up when HKXLoaded brings the body.
    if (mShapeType == 0)
    {
        ResMgrRequestResourceMsg request;
        Shapes::FillPhysicsRequest(request, ownerID, mPhysicsPath, GetPosition(), GetRotation(), mScale);
        request.physics.radius = mRadius;
        request.physics.height = mHeight;
        request.physics.radius2 = mRadius;
        request.physics.isStatic = 1;
        request.physics.shapeType = mShapeType;
        Table().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &request, KYN_MSG_SITE);
        return true;
    }
    PeWorld* world = Shapes::ZoneWorld(Table());
    if (world == nullptr || mShapeType == 5)
    {
        return false;
    }
    if (mBody == nullptr)
    {
        mBody = std::make_unique<PeRigidBodyBase>();
    }
    mBody->Init(world, ownerID);
    Shapes::BuildPrimitiveBody(*mBody, mShapeType, mRadius, mHeight, mScale, GetPosition(), GetRotation(),
                               static_cast<uint32_t>(mCollisionGroup), true);
    // The failed body is dropped as well, so that mBody does not hold an object without a kit
    // body.
    if (mBody->GetBody() == nullptr)
    {
        GetKynLogger().LogF(
            3,
            u"Failed to create a rigid body for RigidBodyPhantomComponent, ID: %lld, ZIM: %i, "
            u"Physics Component: %i",
            static_cast<long long>(ownerID), Shapes::OwnerTemplate(GetOwner()), GetComponentID());
        mBody.reset();
        return false;
    }
    CreateAndSetupTriggerVolume();
    AddToPhysicsWorld();
    return true;
}

// Takes ownership of the body that the message carries. Returning false for a nonzero genericID
// leaves the message and its body untouched for the component it is meant for.
bool KYNRigidBodyPhantomComponent::HKXLoaded(GameMessageBase& message)
{
    auto& loaded = static_cast<::HKXLoaded&>(message);
    // A boundary file is another component's; taking it too would give one body two owners.
    if (loaded.genericID != 0)
    {
        return false;
    }
    // A null body (a script's or the UI's message) counts as none; a body without its kit body is dropped.
    PeRigidBodyBase* arrived = loaded.objNode;
    // Cleared at once, so that from here on the body has a single owner and nobody else reading
    // the message can take it too.
    loaded.objNode = nullptr;
    if (arrived != nullptr && arrived->GetBody() != nullptr)
    {
        // Resetting the smart pointer to the body it already holds would delete that body and
        // leave a dangling pointer. For a new body the old volume goes first, since it rests on
        // the old body.
        if (arrived != mBody.get())
        {
            DeleteVolume();
            mBody.reset(arrived);
        }
        CreateAndSetupTriggerVolume();
    }
    else
    {
        GetKynLogger().LogF(
            3,
            u"HKXLoaded for RigidBodyPhantomComponent was invalid, ID: %lld, ZIM: %i, Physics "
            u"Component: %i",
            static_cast<long long>(Shapes::OwnerID(GetOwner())), Shapes::OwnerTemplate(GetOwner()),
            GetComponentID());
        // The arrived body is ours to delete unless mBody already holds it. Deleting null does
        // nothing, and a body and volume from before stay in use.
        if (arrived != mBody.get())
        {
            delete arrived;
        }
    }
    AddToPhysicsWorld();
    return true;
}

// Can be called again without harm: an existing volume is kept, and without a usable body nothing
// is made. The stored transform and group are copied in because their messages may have come
// before there was a volume to receive them.
void KYNRigidBodyPhantomComponent::CreateAndSetupTriggerVolume()
{
    if (mVolume != nullptr || mBody == nullptr || mBody->GetBody() == nullptr)
    {
        return;
    }
    mVolume = new PeRigidBodyTriggerVolume(mBody->GetBody(), Shapes::OwnerID(GetOwner()),
                                           Shapes::ZoneWorld(Table()), true);
    mVolume->SetPosition(GetPosition());
    mVolume->SetRotation(GetRotation());
    mVolume->SetCollisionLayer(static_cast<uint32_t>(mCollisionGroup));
}

// Tried from several places, because the volume, the right to be in the world and active physics
// can come about in different orders. Until all three hold, the call does nothing.
void KYNRigidBodyPhantomComponent::AddToPhysicsWorld()
{
    if (mVolume == nullptr || !CanBeInPhysicsWorld() || !IsPhysicsActiveValue())
    {
        return;
    }
    // The collidable and the debugger colour are set on entering the world, not on repeated calls.
    // Activate runs either way, since Run may have switched the component off.
    if (!mVolume->IsInWorld())
    {
        mVolume->AddToWorld();
        SetCollidable(mVolume->GetCollidable());
        ApplyDefaultDebuggerColor();
    }
    Activate();
}

void KYNRigidBodyPhantomComponent::RemoveFromPhysicsWorld()
{
    if (mVolume == nullptr)
    {
        return;
    }
    // The volume is kept, so a later AddToPhysicsWorld can put it back without a new body or
    // request.
    if (mVolume->IsInWorld())
    {
        mVolume->RemoveFromWorld();
    }
    Deactivate();
}

void KYNRigidBodyPhantomComponent::Run(uint32_t timeMs, float frameTime)
{
    if (mVolume != nullptr && mVolume->IsInWorld())
    {
        KYNBasePhysComponent::Run(timeMs, frameTime);
        return;
    }
    // With no volume in the world there is nothing to update, so the component stops its own
    // updates; AddToPhysicsWorld starts them again.
    Deactivate();
}

void KYNRigidBodyPhantomComponent::Unserialize(BitStream& stream, bool)
{
    bool present = false;
    float transform[7] = {};
    // A flag comes first, then seven floats if it is set. The transform is passed on only when all
    // seven were read, so a stream that ends early moves nothing.
    if (!stream.ReadBool(present) || !present || !Shapes::ReadFloats(stream, transform, 7))
    {
        return;
    }
    KYNGameObject* owner = GetOwner();
    if (owner == nullptr)
    {
        return;
    }
    Shapes::DeliverTransform(*owner, transform);
}

bool KYNRigidBodyPhantomComponent::iSendMessage(GameMessageBase& message)
{
    switch (message.messageID)
    {
    case SetPosition::kID:
    {
        const NiPoint3& position = static_cast<SetPosition&>(message).pos;
        // An unchanged position is not sent on to the volume. The message counts as handled in
        // either case.
        if (position != GetPosition())
        {
            StorePosition(position);
            if (mVolume != nullptr)
            {
                mVolume->SetPosition(position);
            }
        }
        return true;
    }
    case SetRotation::kID:
    {
        const auto& turn = static_cast<SetRotation&>(message);
        // The constructor takes w first, unlike the usual x, y, z, w order.
        const NiQuaternion rotation(turn.w, turn.x, turn.y, turn.z);
        const NiQuaternion& current = GetRotation();
        // The four parts are compared exactly. A quaternion and its negative describe the same
        // rotation but differ here, which costs one extra store and no more.
        if (rotation.m_fW != current.m_fW || rotation.m_fX != current.m_fX || rotation.m_fY != current.m_fY ||
            rotation.m_fZ != current.m_fZ)
        {
            StoreRotation(rotation);
            if (mVolume != nullptr)
            {
                mVolume->SetRotation(rotation);
            }
        }
        return true;
    }
    case ::HKXLoaded::kID:
        return HKXLoaded(message);
    case AddedtoWorld::kID:
        // While the shape is still on its way there is no volume, so readiness is not announced
        // from here.
        if (mVolume != nullptr && GetOwner() != nullptr)
        {
            AddToPhysicsWorld();
            Shapes::PostPhysicsReady(Table(), *GetOwner(), true);
        }
        return true;
    default:
        break;
    }
    // Returning false tells the caller that there are no bounds to give, so the box is left as it
    // was.
    const auto corners = [this](float box[6])
    {
        if (mVolume == nullptr)
        {
            return false;
        }
        mVolume->GetAabb(true, box);
        return true;
    };
    // Passes a group on to an existing volume. Without one, mCollisionGroup is what
    // CreateAndSetupTriggerVolume applies later.
    const auto applyGroup = [this](uint32_t group)
    {
        if (mVolume != nullptr)
        {
            mVolume->SetCollisionLayer(group);
        }
    };
    // Asked after the switch and before the base class, so the base sees just the messages that
    // neither of them answered.
    if (AnswerVolumeMessage(message, kComponentType, mRadius, mHeight, mCollisionGroup, corners, applyGroup))
    {
        return true;
    }
    return KYNBasePhysComponent::iSendMessage(message);
}

bool KYNRigidBodyPhantomComponent::OnGetObjectReportInfo(GameMessageBase& message)
{
    // The base class's part of the report is written first, and its result is not used; the null
    // check below guards this component's own part.
    msgGetObjectReportInfo(message, true);
    GFxValue* info = static_cast<GetObjectReportInfo&>(message).info;
    if (info == nullptr)
    {
        return true;
    }
    GFxValue& report = info->GetOrCreateMember("Rigid Body Phantom Physics");
    report.GetOrCreateMember("Component ID").SetNumber(kComponentType);
    report.GetOrCreateMember("Scale").SetNumber(mScale);
    GFxValue& shape = report.GetOrCreateMember("Shape information");
    if (mBody == nullptr || !mBody->IsAssetLoaded())
    {
        shape.GetOrCreateMember(Shapes::kWarningMember)
            .SetString("HKX Asset did not properly load, using default shape.");
    }
    Shapes::WriteMeasuredShape(shape, GetOwner(), mScale, false);
    return true;
}
