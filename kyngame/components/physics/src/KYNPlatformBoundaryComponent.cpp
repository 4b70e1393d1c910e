/*
 * Gives a platform a phantom volume and puts objects that enter it into the platform's local
 * space. Startup makes a capsule, which the shape from an HKXLoaded message may replace, and Run
 * moves the volume with the owner. Overlap messages reach iSendMessage, which switches the
 * object's local-space state and notes an ID in mRidingObjects or mPendingRemovals.
 * AllowLocalSpaceUpdate has the recorded riders placed again, and queued removals wait for Run.
 */
#include "kyngame/components/physics/KYNPlatformBoundaryComponent.h"

#include "kyngame/KYNGameObject.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kynlevel/KYNLevel.h"
#include "kynphysics/PePhantomBase.h"
#include "kynphysics/PeRigidBodyBase.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpShape.h"

#include "gamemessages/AllowLocalSpaceUpdate.h"
#include "gamemessages/CollisionPhantom.h"
#include "gamemessages/GetCollisionGroup.h"
#include "gamemessages/GetLinearVelocity.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/HKXLoaded.h"
#include "gamemessages/HasComponentType.h"
#include "gamemessages/OffCollisionPhantom.h"
#include "gamemessages/SetCollisionGroup.h"
#include "gamemessages/SetLocalSpaceState.h"
#include "gamemessages/SetPositionToLocalPos.h"
#include "kynutil/GFxValue.h"
#include "kynutil/PerfProfileScope.h"

#include <string>

namespace
{
template <typename Message> const Message& Prototype()
{
    static const Message prototype;
    return prototype;
}
} // namespace

KYNPlatformBoundaryComponent::KYNPlatformBoundaryComponent(int32_t componentID, KYNInterfaceTable* table)
    : KYNComponent(componentID), mTable(table)
{
    if (!KYNLevel::IsQMActive())
    {
        Activate();
    }
}

KYNPlatformBoundaryComponent::~KYNPlatformBoundaryComponent() = default;

// Prefers the table given at construction, then the owner's, then the global one, so it also works
// with no owner set.
KYNInterfaceTable& KYNPlatformBoundaryComponent::Table() const
{
    if (mTable != nullptr)
    {
        return *mTable;
    }
    return GetOwner() != nullptr ? GetOwner()->GetInterfaceTable() : GetKYNInterfaceTable();
}

KYNOBJID KYNPlatformBoundaryComponent::OwnerID() const
{
    return GetOwner() != nullptr ? GetOwner()->GetObjectID() : 0;
}

// Makes a phantom only if there is none, so both Startup and HKXLoaded can call it. The caller
// must still give it a shape.
void KYNPlatformBoundaryComponent::MakePhantom()
{
    if (mPhantom == nullptr)
    {
        mPhantom = std::make_unique<PePhantomBase>(OwnerID(), false);
    }
}

void KYNPlatformBoundaryComponent::Startup(KYNGameObject* owner)
{
    KYNComponent::Startup(owner);
    MakePhantom();
    // The capsule starts at the origin; Run moves it once the owner's position differs from
    // mLastPosition.
    mPhantom->CreateCapsulePhantom(kCapsuleHeight, kCapsuleRadius, NiPoint3::ZERO, kCollisionGroup,
                                   NiQuaternion::IDENTITY, true);
    // Without a listener the volume would never tell the platform who stands on it.
    mPhantom->AddOverlapListener(true, true);
    // Messages registered with nullptr are handled by the switch in iSendMessage, so a new one of
    // this kind needs both a line here and a case there. GetObjectReportInfo has its own handler
    // and goes through the default case.
    RegisterMessage(&Prototype<CollisionPhantom>(), nullptr);
    RegisterMessage(&Prototype<OffCollisionPhantom>(), nullptr);
    RegisterMessage(&Prototype<AllowLocalSpaceUpdate>(), nullptr);
    RegisterMessage(&Prototype<HKXLoaded>(), nullptr);
    RegisterMessage(&Prototype<SetCollisionGroup>(), nullptr);
    RegisterMessage(&Prototype<HasComponentType>(), nullptr);
    RegisterMessage(Prototype<GetObjectReportInfo>(), &KYNPlatformBoundaryComponent::msgGetObjectReportInfo);
}

void KYNPlatformBoundaryComponent::Shutdown()
{
    mRidingObjects.clear();
    mPendingRemovals.clear();
    mPhantom.reset();
    KYNComponent::Shutdown();
}

void KYNPlatformBoundaryComponent::OnEnterScope()
{
    if (mPhantom != nullptr)
    {
        mPhantom->AddToWorld();
    }
}

void KYNPlatformBoundaryComponent::OnLeaveScope()
{
    if (mPhantom != nullptr)
    {
        mPhantom->RemoveFromWorld();
    }
}

// Returns true for the cases it handles itself, even when there was nothing to do.
// CollisionPhantom and a matching HKXLoaded need an owner to be set, as both ask it for its
// position.
bool KYNPlatformBoundaryComponent::iSendMessage(GameMessageBase& message)
{
    switch (message.messageID)
    {
    case CollisionPhantom::kID:
    {
        const KYNOBJID rider = static_cast<CollisionPhantom&>(message).objectID;
        GameMsgWrapper<::GetPosition> riderPosition(rider);
        SendToGameObjects(&Table(), riderPosition);
        ::GetPosition platformPosition;
        GetOwner()->iSendMessage(platformPosition);
        GameMsgWrapper<GetLinearVelocity> riderVelocity(rider);
        SendToGameObjects(&Table(), riderVelocity);
        GetLinearVelocity platformVelocity;
        GetOwner()->iSendMessage(platformVelocity);
        GameMsgWrapper<SetLocalSpaceState> local(rider);
        local.msg.bLocalSpaceState = true;
        local.msg.objIDLocalSpace = OwnerID();
        // The rider's start in local space is the plain difference from the platform. A rider at
        // (12, 5, 3) on a platform at (10, 4, 3) gets (2, 1, 0), and speeds of 5 and 3 along x
        // leave 2.
        local.msg.localInitPos = riderPosition.msg.pos - platformPosition.pos;
        local.msg.localInitLinVel = riderVelocity.msg.linVelocity - platformVelocity.linVelocity;
        SendToGameObjects(&Table(), local);
        mRidingObjects.insert(rider);
        return true;
    }
    case OffCollisionPhantom::kID:
    {
        const auto& off = static_cast<OffCollisionPhantom&>(message);
        GameMsgWrapper<SetLocalSpaceState> world(off.objectID);
        world.msg.bLocalSpaceState = false;
        SendToGameObjects(&Table(), world);
        mPendingRemovals.insert(off.senderID);
        return true;
    }
    case HKXLoaded::kID:
    {
        auto& loaded = static_cast<HKXLoaded&>(message);
        // Another file's message is left alone, pointer included, so this component does not take
        // over its body.
        if (loaded.genericID != kBoundaryFile)
        {
            return true;
        }
        // The boundary owns the file's body from here on.
        std::unique_ptr<PeRigidBodyBase> body(loaded.objNode);
        // Cleared so that the sender does not free the body, which the unique_ptr deletes at the
        // end of this case.
        loaded.objNode = nullptr;
        MakePhantom();
        ::GetPosition where;
        GetOwner()->iSendMessage(where);
        ::GetCollisionGroup group;
        GetOwner()->iSendMessage(group);
        // Any link in this chain may be missing; the phantom then keeps the shape it had, and the
        // body is still freed.
        if (body != nullptr && body->GetBody() != nullptr && body->GetBody()->getShape() != nullptr)
        {
            const hkpShape* shape = body->GetBody()->getShape();
            // The phantom takes a reference of its own before the body goes.
            shape->addReference();
            mPhantom->CreatePhantomFromShape(shape, where.pos, static_cast<uint32_t>(group.colGroup),
                                             NiQuaternion::IDENTITY, true);
            mPhantom->AddOverlapListener(true, true);
        }
        return true;
    }
    case SetCollisionGroup::kID:
        // Without a phantom the group is not stored here; HKXLoaded asks the owner for it instead.
        if (mPhantom != nullptr)
        {
            mPhantom->SetCollisionGroup(
                static_cast<uint32_t>(static_cast<SetCollisionGroup&>(message).colGroup));
        }
        return true;
    case AllowLocalSpaceUpdate::kID:
        RePositionLocalObjects();
        return true;
    case HasComponentType::kID:
        AnswerComponentType(static_cast<HasComponentType&>(message), kComponentType);
        return true;
    default:
        return KYNComponent::iSendMessage(message);
    }
}

// Compares the owner's pose exactly with the last one passed on, so a platform at rest causes no
// phantom update. When iSendMessage returns false the message's values are not used and the
// phantom stays where it is.
void KYNPlatformBoundaryComponent::Run(uint32_t, float)
{
    PerfProfileScope scope("KYNPlatformBoundaryComponent::Run");
    if (mPhantom == nullptr)
    {
        Deactivate();
        return;
    }
    {
        PerfProfileScope update("Update position and rotation");
        ::GetPosition where;
        if (GetOwner()->iSendMessage(where) &&
            (where.pos.x != mLastPosition.x || where.pos.y != mLastPosition.y ||
             where.pos.z != mLastPosition.z))
        {
            mPhantom->SetPosition(where.pos);
            mLastPosition = where.pos;
        }
        ::GetRotation turn;
        if (GetOwner()->iSendMessage(turn))
        {
            const NiQuaternion rotation(turn.w, turn.x, turn.y, turn.z);
            if (rotation.m_fW != mLastRotation.m_fW || rotation.m_fX != mLastRotation.m_fX ||
                rotation.m_fY != mLastRotation.m_fY || rotation.m_fZ != mLastRotation.m_fZ)
            {
                mPhantom->SetRotation(rotation);
                mLastRotation = rotation;
            }
        }
    }
    ProcessLocalObjectRemoval();
}

// Erases the queued IDs in one go. Queuing keeps mRidingObjects unchanged if an
// OffCollisionPhantom message comes in while RePositionLocalObjects is looping over it, where an
// erase could break the loop.
void KYNPlatformBoundaryComponent::ProcessLocalObjectRemoval()
{
    if (mPendingRemovals.empty())
    {
        return;
    }
    PerfProfileScope scope("ProcessLocalObjectRemoval");
    for (const KYNOBJID id : mPendingRemovals)
    {
        mRidingObjects.erase(id);
    }
    mPendingRemovals.clear();
}

void KYNPlatformBoundaryComponent::RePositionLocalObjects()
{
    if (mRidingObjects.empty())
    {
        return;
    }
    PerfProfileScope scope("RePositionLocalObjects");
    for (const KYNOBJID rider : mRidingObjects)
    {
        GameMsgWrapper<SetPositionToLocalPos> place(rider);
        place.msg.bForceLocalState = true;
        place.msg.objIDLocalSpace = OwnerID();
        SendToGameObjects(&Table(), place);
        // Placing a rider also cancels a removal queued under its ID, so the next Run does not
        // erase it from mRidingObjects.
        mPendingRemovals.erase(rider);
    }
}

bool KYNPlatformBoundaryComponent::msgGetObjectReportInfo(GameMessageBase& message)
{
    GFxValue* info = static_cast<GetObjectReportInfo&>(message).info;
    if (info == nullptr)
    {
        return true;
    }
    GFxValue& report = info->GetOrCreateMember("Platform Boundary");
    report.GetOrCreateMember("Component ID").SetNumber(kComponentType);
    // The pose shown is the one last passed on in Run, so it can lag behind the owner's current
    // pose.
    GFxValue& position = report.GetOrCreateMember("Position Last Frame");
    position.GetOrCreateMember("X").SetNumber(mLastPosition.x);
    position.GetOrCreateMember("Y").SetNumber(mLastPosition.y);
    position.GetOrCreateMember("Z").SetNumber(mLastPosition.z);
    GFxValue& rotation = report.GetOrCreateMember("Rotation Last Frame");
    rotation.GetOrCreateMember("W").SetNumber(mLastRotation.m_fW);
    rotation.GetOrCreateMember("X").SetNumber(mLastRotation.m_fX);
    rotation.GetOrCreateMember("Y").SetNumber(mLastRotation.m_fY);
    rotation.GetOrCreateMember("Z").SetNumber(mLastRotation.m_fZ);
    report.GetOrCreateMember("Has Objects In Boundary").SetBoolean(!mRidingObjects.empty());
    if (!mRidingObjects.empty())
    {
        GFxValue& riders = report.GetOrCreateMember("Object IDs in Boundary");
        int number = 1;
        for (const KYNOBJID rider : mRidingObjects)
        {
            const std::string name = "Object " + std::to_string(number++);
            // Written as text because a GFx number is a double, which holds every whole number
            // exactly only up to 2^53, less than a 64-bit ID can need.
            riders.GetOrCreateMember(name.c_str()).SetUInt64AsString(static_cast<uint64_t>(rider));
        }
    }
    return true;
}
