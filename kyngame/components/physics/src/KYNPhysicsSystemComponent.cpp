/*
 * Ties a game object to a physics system loaded from file. LoadDataFromTemplate reads the shape
 * values and asks the resource manager for the files; the answer arrives as PhysicsSystemLoaded,
 * whose handler takes the system over, gives it the stored pose and collision group and puts it in
 * the world if allowed. From then on Run copies the system's pose back into the component, while
 * SetPosition and SetRotation messages push the other way. Serialize and Unserialize share one
 * fixed layout, so they must change together.
 */
#include "kyngame/components/physics/KYNPhysicsSystemComponent.h"

#include "PhysicsComponentShapes.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/components/physics/SimpleLaunchedCoolDownTimer.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kyngame/components/shared/ComponentTimers.h"
#include "kynlevel/QMControlManager.h"
#include "kynphysics/PePhantomBase.h"
#include "kynphysics/PePhysicsSystemBase.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"

#include "database/KYNDBRowAccessors.h"
#include "gamemessages/ActivatePhysics.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/GetBoundingInfo.h"
#include "gamemessages/GetCollisionGroup.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/PhysicsSystemLoaded.h"
#include "gamemessages/QMAttributesPull.h"
#include "gamemessages/QMAttributesPush.h"
#include "gamemessages/QMControlsPull.h"
#include "gamemessages/RotateToPoint.h"
#include "gamemessages/SetCollisionGroup.h"
#include "gamemessages/SetLaunchedState.h"
#include "gamemessages/SetPhantomBase.h"
#include "gamemessages/SetPosition.h"
#include "gamemessages/SetRotation.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynNameValue.h"
#include "kynutil/PerfProfileScope.h"

namespace Shapes = PhysicsComponentShapes;

namespace
{
constexpr const char16_t* kTable = u"PhysicsComponent";

// Keeps one default-built message per type for the whole run, so the reference handed to
// RegisterMessage stays valid.
template <typename Message> const Message& Prototype()
{
    static const Message prototype;
    return prototype;
}
} // namespace

KYNPhysicsSystemComponent::KYNPhysicsSystemComponent(int32_t componentID, const NiPoint3& position,
                                                     float rotationX, float rotationY, float rotationZ,
                                                     float rotationW, float scale,
                                                     const std::u16string& physicsPath,
                                                     const std::u16string& boundaryPath,
                                                     KYNInterfaceTable* table)
    : KYNBasePhysComponent(componentID, position, rotationX, rotationY, rotationZ, rotationW, true, table),
      mScale(scale), mPhysicsPath(physicsPath), mBoundaryPath(boundaryPath)
{
    Activate();
}

KYNPhysicsSystemComponent::~KYNPhysicsSystemComponent()
{
    mSystem.reset();
    mPhantom.reset();
}

bool KYNPhysicsSystemComponent::LoadConfigData(const KynNameValue& configData)
{
    Shapes::ReadBodyConfig(configData, mPhysicsPath, &mBoundaryPath, mPathsSettled, &mUserGenerated, mHeight,
                           mRadius, mShapeType, &mFriction);
    return KYNBasePhysComponent::LoadConfigData(configData);
}

void KYNPhysicsSystemComponent::Startup(KYNGameObject* owner)
{
    KYNBasePhysComponent::Startup(owner);
    RegisterMessage(Prototype<SetPosition>(), &KYNPhysicsSystemComponent::msgSetPosition);
    RegisterMessage(Prototype<SetRotation>(), &KYNPhysicsSystemComponent::msgSetRotation);
    RegisterMessage(Prototype<PhysicsSystemLoaded>(), &KYNPhysicsSystemComponent::msgPhysicsSystemLoaded);
    RegisterMessage(Prototype<GetBoundingInfo>(), &KYNPhysicsSystemComponent::msgGetBoundingInfo);
    RegisterMessage(Prototype<SetCollisionGroup>(), &KYNPhysicsSystemComponent::msgSetCollisionGroup);
    RegisterMessage(Prototype<::GetCollisionGroup>(), &KYNPhysicsSystemComponent::msgGetCollisionGroup);
    RegisterMessage(Prototype<RotateToPoint>(), &KYNPhysicsSystemComponent::msgRotateToPoint);
    RegisterMessage(Prototype<ActivatePhysics>(), &KYNPhysicsSystemComponent::msgActivatePhysics);
    RegisterMessage(Prototype<SetLaunchedState>(), &KYNPhysicsSystemComponent::msgSetLaunchedState);
    // The leading :: is needed because the member function SetPhantomBase hides the message type
    // of the same name inside this class. GetPosition and GetRotation clash in the same way.
    RegisterMessage(Prototype<::SetPhantomBase>(), &KYNPhysicsSystemComponent::SetPhantomBase);
    RegisterMessage(Prototype<GetObjectReportInfo>(), &KYNPhysicsSystemComponent::msgGetObjectReportInfo);
}

// Returns whether anything was requested. The template values must be read before RequestFile
// runs, since it copies mStatic, mHeight, mRadius, mShapeType and mFriction into each request.
bool KYNPhysicsSystemComponent::LoadDataFromTemplate(bool load)
{
    const TMapTableColumns* row = GameDataRow(&Table(), kTable, GetComponentID(), load);
    if (row == nullptr)
    {
        // A missing row is logged but does not end the load, as the file paths do not come from
        // this row.
        GetKynLogger().LogF(4, u"Object ZIM %d couldn't find (PhysicsSystem) %s %d in database\n",
                            Shapes::OwnerTemplate(GetOwner()), kTable, GetComponentID());
    }
    float isStatic = 0.0f;
    GetDBValueFloat(row, kTable, u"static", isStatic);
    mStatic = isStatic > 0.0f;
    Shapes::ReadTemplateShape(row, kTable, kSmallestSize, mHeight, mRadius, mShapeType, mFriction,
                              mCollisionGroup);
    if (Shapes::IsNoPhysicsPath(mPhysicsPath))
    {
        return false;
    }
    // The generic ID tells the two files apart: msgPhysicsSystemLoaded accepts only 0, the main
    // file.
    RequestFile(mPhysicsPath, 0, true);
    if (!mBoundaryPath.empty())
    {
        RequestFile(mBoundaryPath, 1, false);
    }
    return true;
}

// Fills one request from the component's current values, so later changes to friction or size do
// not reach a request already sent. Only the main file is marked as a physics system.
void KYNPhysicsSystemComponent::RequestFile(const std::u16string& path, int32_t genericID, bool system)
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
    if (system)
    {
        physics.fileKind = ResMgrMsg11005::kPhysicsSystemFile;
    }
    if (mUserGenerated)
    {
        request.userGenerated = 2;
    }
    Table().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &request, KYN_MSG_SITE);
}

void KYNPhysicsSystemComponent::AddToPhysicsWorld()
{
    if (mSystem != nullptr)
    {
        mSystem->AddToWorld();
    }
}

void KYNPhysicsSystemComponent::RemoveFromPhysicsWorld()
{
    if (mSystem != nullptr)
    {
        mSystem->RemoveFromWorld();
    }
}

// Once a system is in place it decides the pose: the component's position and rotation are
// overwritten from it on each pass, so a lasting move must reach the system itself, as
// msgSetPosition makes sure. When the object may not be in the physics world, the stored pose is
// not overwritten here.
void KYNPhysicsSystemComponent::Run(uint32_t timeMs, float frameTime)
{
    PerfProfileScope scope("KYNPhysicsSystemComponent::Run");
    KYNBasePhysComponent::Run(timeMs, frameTime);
    if (mSystem == nullptr || !CanBeInPhysicsWorld())
    {
        return;
    }
    if (mPhantom != nullptr)
    {
        mPhantom->SetPosition(GetPosition());
    }
    SetPositionValue(mSystem->GetPosition());
    SetRotationValue(mSystem->GetRotation());
    SetLinearVelocityValue(NiPoint3(0.0f, 0.0f, 0.0f));
    SetAngularVelocityValue(NiPoint3(0.0f, 0.0f, 0.0f));
    ClearServerStateReceived();
}

// Stores the position even when no system exists yet; msgPhysicsSystemLoaded uses it to place the
// system when it arrives. A system already at that spot is left untouched.
bool KYNPhysicsSystemComponent::msgSetPosition(GameMessageBase& message)
{
    const NiPoint3& position = static_cast<SetPosition&>(message).pos;
    SetPositionValue(position);
    if (mSystem != nullptr && mSystem->GetPosition() != position)
    {
        mSystem->SetPosition(position);
    }
    return true;
}

bool KYNPhysicsSystemComponent::msgSetRotation(GameMessageBase& message)
{
    const auto& turn = static_cast<SetRotation&>(message);
    const NiQuaternion rotation(turn.w, turn.x, turn.y, turn.z);
    SetRotationValue(rotation);
    if (mSystem != nullptr)
    {
        const NiQuaternion& current = mSystem->GetRotation();
        // The parts are compared exactly, so a quaternion and its negative count as different
        // although they describe the same rotation; the cost is one extra SetRotation.
        if (current.m_fW != rotation.m_fW || current.m_fX != rotation.m_fX || current.m_fY != rotation.m_fY ||
            current.m_fZ != rotation.m_fZ)
        {
            mSystem->SetRotation(rotation);
        }
    }
    return true;
}

// Takes only the answer to the main file's request. Any other generic ID returns false with the
// message, and the pointer in it, left as it was.
bool KYNPhysicsSystemComponent::msgPhysicsSystemLoaded(GameMessageBase& message)
{
    auto& loaded = static_cast<PhysicsSystemLoaded&>(message);
    if (loaded.genericID != 0)
    {
        return false;
    }
    // A null system (a script's or the UI's message) counts as none.
    if (loaded.physSystem == nullptr)
    {
        GetKynLogger().LogF(3, u"Object %lld: PhysicsSystemLoaded without a system; the object keeps none",
                            static_cast<long long>(Shapes::OwnerID(GetOwner())));
        return true;
    }
    // Calling reset with the pointer mSystem already holds would delete the system and leave
    // mSystem dangling, so the same system arriving twice skips this. An old system leaves the
    // world before reset destroys it.
    if (loaded.physSystem != mSystem.get())
    {
        RemoveFromPhysicsWorld();
        mSystem.reset(loaded.physSystem);
    }
    // mSystem owns the system now; clearing the pointer keeps the sender from freeing it as well.
    loaded.physSystem = nullptr;
    // Pose and group are set first, so a new system does not enter the world at a default place or
    // in a default group.
    mSystem->SetPosition(GetPosition());
    mSystem->SetRotation(GetRotation());
    mSystem->SetCollisionGroup(mCollisionGroup);
    if (CanBeInPhysicsWorld())
    {
        AddToPhysicsWorld();
    }
    return true;
}

// Returns false without a system. Height and corners are filled together when either is asked for;
// corners at y 5 and y 2 give a height of 3.
bool KYNPhysicsSystemComponent::msgGetBoundingInfo(GameMessageBase& message)
{
    if (mSystem == nullptr)
    {
        return false;
    }
    auto& bounds = static_cast<GetBoundingInfo&>(message);
    if (bounds.bGetRadius)
    {
        bounds.radius = mSystem->GetRadius();
    }
    if (bounds.bGetHeight || bounds.bGetCorners)
    {
        bounds.topCorner = mSystem->topCorner;
        bounds.botCorner = mSystem->bottomCorner;
        bounds.height = mSystem->topCorner.y - mSystem->bottomCorner.y;
    }
    return true;
}

bool KYNPhysicsSystemComponent::msgSetCollisionGroup(GameMessageBase& message)
{
    const int32_t group = static_cast<SetCollisionGroup&>(message).colGroup;
    if (group != mCollisionGroup)
    {
        // Remembered here so that a system that loads later gets the group too.
        mCollisionGroup = group;
        if (mSystem != nullptr)
        {
            mSystem->SetCollisionGroup(group);
        }
    }
    return true;
}

bool KYNPhysicsSystemComponent::msgGetCollisionGroup(GameMessageBase& message)
{
    static_cast<::GetCollisionGroup&>(message).colGroup = mCollisionGroup;
    return true;
}

// Sends the turn through the owner as a SetRotation message instead of setting it directly, so
// msgSetRotation updates the stored value and the system together.
bool KYNPhysicsSystemComponent::msgRotateToPoint(GameMessageBase& message)
{
    if (GetOwner() == nullptr)
    {
        return true;
    }
    const NiQuaternion turn =
        Shapes::YawToward(GetPosition(), static_cast<RotateToPoint&>(message).targetPos);
    SetRotation rotation;
    rotation.w = turn.m_fW;
    rotation.x = turn.m_fX;
    rotation.y = turn.m_fY;
    rotation.z = turn.m_fZ;
    GetOwner()->iSendMessage(rotation);
    return true;
}

// Before a system has loaded only the active state changes, because the world calls find nothing
// to act on.
bool KYNPhysicsSystemComponent::msgActivatePhysics(GameMessageBase& message)
{
    if (static_cast<ActivatePhysics&>(message).bActivate)
    {
        AddToPhysicsWorld();
        Activate();
    }
    else
    {
        RemoveFromPhysicsWorld();
        Deactivate();
    }
    return true;
}

// Only entering the launched state has an effect: it starts a cool-down timer, which is given the
// owner's ID rather than a pointer to this component. Leaving the state does not stop that timer
// here.
bool KYNPhysicsSystemComponent::msgSetLaunchedState(GameMessageBase& message)
{
    if (static_cast<SetLaunchedState&>(message).bLaunched)
    {
        ComponentTimers::Start(
            ::SimpleLaunchedCoolDownTimer::kDelay,
            std::make_unique<::SimpleLaunchedCoolDownTimer>(Shapes::OwnerID(GetOwner()), &Table()), &Table());
    }
    return true;
}

// Replaces the phantom. The old one goes first, so a message with either size below
// kSmallestPhantomSize also serves to remove it.
bool KYNPhysicsSystemComponent::SetPhantomBase(GameMessageBase& message)
{
    const auto& base = static_cast<::SetPhantomBase&>(message);
    mPhantom.reset();
    if (base.fRadius < kSmallestPhantomSize || base.fHeight < kSmallestPhantomSize)
    {
        return true;
    }
    mPhantom = std::make_unique<PePhantomBase>(Shapes::OwnerID(GetOwner()), false);
    // The radius sizes the capsule's segment and the height its radius, as the server's values are tuned.
    mPhantom->CreateCapsulePhantom(base.fRadius, base.fHeight, GetPosition(), base.uiCollisionGroupID,
                                   NiQuaternion::IDENTITY, true);
    mPhantom->AddOverlapListener(true, true);
    return true;
}

// Reads all seven floats before deciding whether to use them, so the stream stays in step for
// whatever is read next, even when the object is controlled locally. A false flag means no floats
// follow, and a failed read drops the whole update.
void KYNPhysicsSystemComponent::Unserialize(BitStream& stream, bool)
{
    const bool controlled = IsLocallyControlled();
    bool present = false;
    float transform[7] = {};
    if (!stream.ReadBool(present) || !present || !Shapes::ReadFloats(stream, transform, 7))
    {
        return;
    }
    KYNGameObject* owner = GetOwner();
    if (owner == nullptr || controlled)
    {
        return;
    }
    Shapes::DeliverTransform(*owner, transform);
}

// Bit 0 of dirtyFlags decides: 5 (binary 101) writes the pose, 6 (binary 110) writes just a false.
// The flag goes out in both cases because Unserialize reads it first.
void KYNPhysicsSystemComponent::Serialize(BitStream& stream, bool, uint32_t dirtyFlags)
{
    if ((dirtyFlags & 1u) == 0)
    {
        stream.Write(false);
        return;
    }
    stream.Write(true);
    ::GetPosition where;
    ::GetRotation turn;
    // The owner is asked by message, so another component may supply the pose. Without an owner
    // the messages' initial values are written, which keeps the count at seven floats.
    if (GetOwner() != nullptr)
    {
        GetOwner()->iSendMessage(where);
        GetOwner()->iSendMessage(turn);
    }
    stream.Write(where.pos.x);
    stream.Write(where.pos.y);
    stream.Write(where.pos.z);
    // The rotation goes out with w last, although the NiQuaternion constructor takes w first.
    stream.Write(turn.x);
    stream.Write(turn.y);
    stream.Write(turn.z);
    stream.Write(turn.w);
}

bool KYNPhysicsSystemComponent::msgGetObjectReportInfo(GameMessageBase& message)
{
    KYNBasePhysComponent::msgGetObjectReportInfo(message, false);
    GFxValue* info = static_cast<GetObjectReportInfo&>(message).info;
    if (info == nullptr)
    {
        return true;
    }
    GFxValue& report = info->GetOrCreateMember("Physics System");
    report.GetOrCreateMember("Component ID").SetNumber(kComponentType);
    report.GetOrCreateMember("Scale").SetNumber(mScale);
    report.GetOrCreateMember("Friction").SetNumber(mFriction);
    if (!mPhysicsPath.empty())
    {
        report.GetOrCreateMember("HKX Name").SetStringW(mPhysicsPath.c_str());
    }
    else
    {
        report.GetOrCreateMember("No HKX File Found").SetString("");
    }
    if (!mBoundaryPath.empty())
    {
        report.GetOrCreateMember("HKX Bounding Asset Name").SetStringW(mBoundaryPath.c_str());
    }
    else
    {
        report.GetOrCreateMember("No HKX Bounding Asset File Found").SetString("");
    }
    report.GetOrCreateMember("User Generated Asset").SetBoolean(mUserGenerated);
    GFxValue& shape = report.GetOrCreateMember("Shape information");
    if (mShapeType == 0)
    {
        shape.GetOrCreateMember("ShapeType").SetString("HKX Shape");
        shape.GetOrCreateMember("Height").SetNumber(mHeight);
        shape.GetOrCreateMember("Radius").SetNumber(mRadius);
    }
    else
    {
        Shapes::WritePrimitiveShape(shape, mShapeType, mHeight, mRadius, mScale);
    }
    return true;
}

// Changes friction only if the key is present, so a push of other attributes leaves it alone.
// RequestFile copies the stored value into the requests it builds afterwards.
void KYNPhysicsSystemComponent::physQMAttributesPush(GameMessageBase& message)
{
    const KynNameValue& attributes = static_cast<QMAttributesPush&>(message).attributes;
    if (attributes.HasKey(u"friction"))
    {
        mFriction = attributes.GetFloat(u"friction");
    }
}

void KYNPhysicsSystemComponent::physQMAttributesPull(GameMessageBase& message)
{
    static_cast<QMAttributesPull&>(message).attributes.SetFloat(u"friction", mFriction);
}

void KYNPhysicsSystemComponent::physQMControlsPull(GameMessageBase& message)
{
    QMControlManager* controls = static_cast<QMControlsPull&>(message).controls;
    // Groups are looked up by name, so this check keeps a second component that answers the same
    // message from adding the control again.
    if (controls != nullptr && !controls->HasControlGroup(u"Physics System"))
    {
        controls->AddFloatControl(u"Physics System", u"friction", u"Friction", true, 0.1f, true, 10.0f);
    }
}
