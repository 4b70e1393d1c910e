/*
 * Flies a projectile through the world: it holds position, rotation and velocity beside a physics
 * body, advances them per frame and turns contacts into impacts. Launch data comes from the
 * constructor, config keys, a parameter message or the network stream; the body is built once the
 * launch is ready and a shape, if loaded from a file, has arrived. Run copies the body's transform
 * back, checks the lifetime and calls StepProjectile, whose moves return through the owner's
 * messages to iSendMessage. Ground and phantom contacts meet in Impact, where the caster's copy
 * asks the server to confirm the hit and other skill-cast copies stop and wait. The flag mImpacted
 * lets just one of the local and server outcomes finish the projectile.
 */
#include "kyngame/components/physics/KYNProjectilePhysComponent.h"

#include "database/KYNDBRowAccessors.h"
#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNMsg5006.h"
#include "kyngame/KYNMsg5043.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kynphysics/PeGameWorld.h"
#include "kynphysics/PeProjectileBase.h"
#include "kynphysics/PeRigidBodyBase.h"
#include "kynphysics/PhysicsGetHeightMsg.h"
#include "kynphysics/PhysicsGetWorldMsg.h"
#include "kynphysics/PhysicsIsPositionInBoundsMsg.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"

#include "gamemessages/AddedtoWorld.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/CastLocalSkill.h"
#include "gamemessages/CollisionPhantom.h"
#include "gamemessages/EchoLocalSkill.h"
#include "gamemessages/GetBoundingInfo.h"
#include "gamemessages/GetCollisionGroup.h"
#include "gamemessages/GetConfigData.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/GetSkills.h"
#include "gamemessages/HKXLoaded.h"
#include "gamemessages/IsDead.h"
#include "gamemessages/PlayFXEffect.h"
#include "gamemessages/ProjectileImpact.h"
#include "gamemessages/RequestServerProjectileImpact.h"
#include "gamemessages/ServerImpactRequest.h"
#include "gamemessages/SetActiveProjectileSkill.h"
#include "gamemessages/SetCollisionGroup.h"
#include "gamemessages/SetPosition.h"
#include "gamemessages/SetProjectileParams.h"
#include "gamemessages/SetRotation.h"
#include "gamemessages/SetUpdatable.h"
#include "gamemessages/SetVisible.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynMath.h"
#include "kynutil/KynNameValue.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/PerfProfileScope.h"

#include <algorithm>
#include <cmath>

namespace
{
// Keeps one default-built message per type in static storage, so the pointers given to
// RegisterMessage stay valid after Startup returns.
template <typename Message> const Message& Prototype()
{
    static const Message prototype;
    return prototype;
}

// Stops at the first failed read and may leave the point half filled, so a caller must discard it
// when this returns false.
bool ReadPoint(BitStream& stream, NiPoint3& point)
{
    return stream.Read(point.x) && stream.Read(point.y) && stream.Read(point.z);
}

void WritePoint(BitStream& stream, const NiPoint3& point)
{
    stream.Write(point.x);
    stream.Write(point.y);
    stream.Write(point.z);
}

void FillRotation(SetRotation& turn, const NiQuaternion& rotation)
{
    turn.w = rotation.m_fW;
    turn.x = rotation.m_fX;
    turn.y = rotation.m_fY;
    turn.z = rotation.m_fZ;
}

// The kind can come straight from a ProjectileImpact message, so it is range-checked before it
// indexes the table; a kind outside terrain to object yields null, which means no effect is
// played.
const char16_t* ImpactEffectName(int32_t kind)
{
    if (kind < KYNProjectilePhysComponent::IMPACT_TERRAIN || kind > KYNProjectilePhysComponent::IMPACT_OBJECT)
        return nullptr;
    return KYNProjectilePhysComponent::kImpactEffects[kind];
}
} // namespace

// A non-empty physics path gets its folder prefixed, so "ball.hkx" becomes "physics/ball.hkx". An
// empty path stays empty, because LoadDataFromTemplate reads emptiness as having no file shape.
// The rotation is passed w first, unlike the network stream, which carries w last.
KYNProjectilePhysComponent::KYNProjectilePhysComponent(int32_t componentID, const NiPoint3& position,
                                                       float rotationW, float rotationX, float rotationY,
                                                       float rotationZ, const std::u16string& physicsPath,
                                                       const NiPoint3& velocity, KYNOBJID caster,
                                                       int32_t projectileType, float lifetime,
                                                       int32_t collisionGroup, KYNInterfaceTable* table)
    : KYNComponent(componentID), mPosition(position), mLaunchPosition(position), mLaunchVelocity(velocity),
      mRotation(rotationW, rotationX, rotationY, rotationZ),
      mPhysicsPath(physicsPath.empty() ? physicsPath : u"physics/" + physicsPath),
      mCollisionGroup(collisionGroup), mCaster(caster), mVelocity(velocity), mProjectileType(projectileType),
      mLifetime(lifetime), mTable(table)
{
}

// Defined here, where the body types are included, because deleting what the owning pointers hold
// needs complete types.
KYNProjectilePhysComponent::~KYNProjectilePhysComponent() = default;

// Prefers the table given at construction, then the owner's, then the global one, so interface
// messages can be sent even without an owner.
KYNInterfaceTable& KYNProjectilePhysComponent::Table() const
{
    if (mTable != nullptr)
        return *mTable;
    return GetOwner() != nullptr ? GetOwner()->GetInterfaceTable() : GetKYNInterfaceTable();
}

// Gives 0 when there is no owner; targets and casters use 0 for "none" as well.
KYNOBJID KYNProjectilePhysComponent::OwnID() const
{
    return GetOwner() != nullptr ? GetOwner()->GetObjectID() : 0;
}

// Overrides just the values whose keys are present, so the constructor's settings survive a
// partial config. The velocity axes are independent: a config with only projectile_vel_y changes y
// and keeps x and z. Keys that Startup depends on, such as projectile_skillcast and
// create_physics, must be applied before it runs.
bool KYNProjectilePhysComponent::LoadConfigData(const KynNameValue& config)
{
    if (config.HasKey(u"owner"))
        mCaster = config.GetInt64(u"owner");
    if (config.HasKey(u"projectile_type"))
        mProjectileType = config.GetInt32(u"projectile_type");
    if (config.HasKey(u"projectile_target"))
        mTarget = config.GetInt64(u"projectile_target");
    if (config.HasKey(u"projectile_tracking_radius"))
        mTrackingRadius = config.GetFloat(u"projectile_tracking_radius");
    if (config.HasKey(u"projectile_skillcast"))
        mSkillCast = config.GetBool(u"projectile_skillcast");
    if (config.HasKey(u"projectile_is_caster"))
        mIsCaster = config.GetBool(u"projectile_is_caster");
    if (config.HasKey(u"projectile_original_id"))
        mOriginalID = config.GetInt64(u"projectile_original_id");
    if (config.HasKey(u"projectile_lifetime"))
        mLifetime = config.GetFloat(u"projectile_lifetime");
    if (config.HasKey(u"projectile_vel_x"))
        mVelocity.x = config.GetFloat(u"projectile_vel_x");
    if (config.HasKey(u"projectile_vel_y"))
        mVelocity.y = config.GetFloat(u"projectile_vel_y");
    if (config.HasKey(u"projectile_vel_z"))
        mVelocity.z = config.GetFloat(u"projectile_vel_z");
    if (config.HasKey(u"create_physics"))
        mCreatePhysics = config.GetBool(u"create_physics");
    return true;
}

// Drops the current body and rebuilds it from the database row. Without a row the failure is
// logged and loading goes on with the radius and collision group already held. It returns true in
// both cases.
bool KYNProjectilePhysComponent::LoadDataFromTemplate(bool reload)
{
    mBody.reset();
    mLoadedFileBody.reset();
    KYNMsg5001 row;
    row.tableName = u"PhysicsComponent";
    row.key = GetComponentID();
    row.reload = reload;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &row, KYN_MSG_SITE);
    if (row.row != nullptr)
    {
        GetDBValueFloat(row.row, u"PhysicsComponent", u"playerRadius", mRadius);
        GetDBValueInt32(row.row, u"PhysicsComponent", u"collisionGroup", mCollisionGroup);
    }
    else
    {
        GetKynLogger().LogF(4, u"Object ZIM %d couldn't find (Projectile) %s %d in database\n",
                            GetOwner() != nullptr ? GetOwner()->GetTemplateID() : -1, u"PhysicsComponent",
                            GetComponentID());
    }
    if (mCreatePhysics)
    {
        // A radius above 0.1 gives a sphere at once, if the launch is ready: 0.5 makes a sphere,
        // while 0.1 or 0 falls through to the physics file.
        if (mRadius > 0.1f)
        {
            GenerateProjectileShape();
        }
        else if (!mPhysicsPath.empty())
        {
            // Set before the request goes out, so that GenerateProjectileShape holds back until
            // the file body is there, even if another caller reaches it first.
            mShapeFromFile = true;
            ResMgrRequestResourceMsg request;
            request.fileName = WStringToString(mPhysicsPath);
            request.requesterID = OwnID();
            ResMgrMsg11005& physics = request.physics;
            physics.positionX = mPosition.x;
            physics.positionY = mPosition.y;
            physics.positionZ = mPosition.z;
            physics.rotationX = mRotation.m_fX;
            physics.rotationY = mRotation.m_fY;
            physics.rotationZ = mRotation.m_fZ;
            physics.rotationW = mRotation.m_fW;
            physics.scale = 1.0f;
            physics.radius = mRadius;
            physics.height = mRadius;
            physics.isStatic = 1;
            physics.shapeType = 0;
            Table().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &request, KYN_MSG_SITE);
        }
    }
    return true;
}

// Builds the body when the last thing it waits for is in place. Template loading, the first
// network update and the loaded file can come in different orders, so each calls this and the
// guards decide. An existing body makes further calls do nothing.
void KYNProjectilePhysComponent::GenerateProjectileShape()
{
    if (mBody != nullptr || !mLaunchReady || !mCreatePhysics)
        return;
    // A file shape is still on its way here; HandleHKXLoaded calls again once it arrives.
    if (mShapeFromFile && mLoadedFileBody == nullptr)
        return;
    PhysicsGetWorldMsg zone;
    zone.worldIndex = 0;
    Table().SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &zone, KYN_MSG_SITE);
    mBody = std::make_unique<PeProjectileBase>(zone.world, mRadius, mCollisionGroup, OwnID(), mCaster);
    if (mShapeFromFile)
    {
        mBody->CreateFromRigidBody(mPosition, mLoadedFileBody->GetBody());
        // The loaded body serves only as the source of the shape and is released once the
        // projectile body has been created from it.
        mLoadedFileBody.reset();
    }
    else
    {
        mBody->CreateSphere(mPosition);
    }
    mBody->SetRotation(mRotation);
    // Forced, because the group already equals mCollisionGroup and an unforced call would return
    // before reaching the new body.
    if (mCollisionGroup != 0)
        SetCollisionGroup(mCollisionGroup, true);
}

// Remembers the group even without a body, so that GenerateProjectileShape can apply it later. An
// unforced call with the current group is skipped.
void KYNProjectilePhysComponent::SetCollisionGroup(int32_t group, bool forced)
{
    if (!forced && group == mCollisionGroup)
        return;
    mCollisionGroup = group;
    if (mBody != nullptr)
        mBody->SetCollisionGroup(group);
}

// Accepts the requested skill only if the owner has it, and otherwise falls back to the first one.
// With skills 12 and 15, a request for 15 selects 15 and a request for 99 selects 12; an empty
// list selects 0, which the impact code takes as no skill to cast.
void KYNProjectilePhysComponent::SelectActiveSkill(int32_t skillID)
{
    if (GetOwner() == nullptr)
        return;
    GetSkills skills;
    GetOwner()->iSendMessage(skills);
    const auto found = std::find_if(skills.skills.begin(), skills.skills.end(),
                                    [skillID](const SkillInfo& skill) { return skill.skillID == skillID; });
    if (found != skills.skills.end())
        mActiveSkill = skillID;
    else
        mActiveSkill = skills.skills.empty() ? 0 : skills.skills.front().skillID;
}

void KYNProjectilePhysComponent::AddBodyToWorld()
{
    if (mBody != nullptr)
        mBody->AddToWorld();
}

void KYNProjectilePhysComponent::RemoveBodyFromWorld()
{
    if (mBody != nullptr)
        mBody->RemoveFromWorld();
}

// The body is removed only on the change into the out-of-scope state, so repeated calls do nothing
// more. Shutdown tests the same flag to avoid removing it a second time.
void KYNProjectilePhysComponent::OnLeaveScope()
{
    if (!mOutOfScope)
        RemoveBodyFromWorld();
    mOutOfScope = true;
}

void KYNProjectilePhysComponent::OnEnterScope()
{
    if (mOutOfScope)
        AddBodyToWorld();
    mOutOfScope = false;
}

// The answer is the return value of the send itself; no result field is read from the message.
bool KYNProjectilePhysComponent::IsPositionInBounds(const NiPoint3& point)
{
    PhysicsIsPositionInBoundsMsg bounds;
    bounds.worldIndex = 0;
    bounds.position = point;
    return Table().SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &bounds, KYN_MSG_SITE);
}

// The base startup goes first, since later steps reach the object ID and possibly the table
// through the owner.
void KYNProjectilePhysComponent::Startup(KYNGameObject* owner)
{
    KYNComponent::Startup(owner);
    RegisterMessage(&Prototype<CollisionPhantom>(), nullptr);
    // A skill-cast projectile has its launch data already and may build its body during the
    // template load below, so the flag must be set before it. Others become ready in Unserialize.
    if (mSkillCast)
        mLaunchReady = true;
    LoadDataFromTemplate(false);
    if (mOutOfScope)
        RemoveBodyFromWorld();
    // These types are registered without a handler of their own and are answered by the switch in
    // iSendMessage. A type added here needs a case there, or it falls through to the base class.
    for (const GameMessageBase* prototype :
         {static_cast<const GameMessageBase*>(&Prototype<::GetPosition>()),
          static_cast<const GameMessageBase*>(&Prototype<::GetRotation>()),
          static_cast<const GameMessageBase*>(&Prototype<SetPosition>()),
          static_cast<const GameMessageBase*>(&Prototype<SetRotation>()),
          static_cast<const GameMessageBase*>(&Prototype<GetBoundingInfo>()),
          static_cast<const GameMessageBase*>(&Prototype<::SetCollisionGroup>()),
          static_cast<const GameMessageBase*>(&Prototype<::GetCollisionGroup>()),
          static_cast<const GameMessageBase*>(&Prototype<AddedtoWorld>()),
          static_cast<const GameMessageBase*>(&Prototype<SetProjectileParams>()),
          static_cast<const GameMessageBase*>(&Prototype<GetConfigData>()),
          static_cast<const GameMessageBase*>(&Prototype<SetActiveProjectileSkill>()),
          static_cast<const GameMessageBase*>(&Prototype<HKXLoaded>())})
        RegisterMessage(prototype, nullptr);
    // These two are bound to member functions and have no case in the iSendMessage switch.
    RegisterMessage(Prototype<ProjectileImpact>(), &KYNProjectilePhysComponent::msgProjectileImpact);
    RegisterMessage(Prototype<ServerImpactRequest>(), &KYNProjectilePhysComponent::msgServerImpactRequest);
}

// Goes through this component's own SetRotation case, which updates both mRotation and the body,
// without sending the message to the owner.
void KYNProjectilePhysComponent::SendRotationToSelf(const NiQuaternion& rotation)
{
    SetRotation turn;
    FillRotation(turn, rotation);
    iSendMessage(turn);
}

bool KYNProjectilePhysComponent::iSendMessage(GameMessageBase& message)
{
    switch (message.messageID)
    {
    case ::GetPosition::kID:
        static_cast<::GetPosition&>(message).pos = mPosition;
        return true;
    case ::GetRotation::kID:
    {
        auto& rotation = static_cast<::GetRotation&>(message);
        rotation.w = mRotation.m_fW;
        rotation.x = mRotation.m_fX;
        rotation.y = mRotation.m_fY;
        rotation.z = mRotation.m_fZ;
        return true;
    }
    case SetPosition::kID:
    {
        const NiPoint3 point = static_cast<SetPosition&>(message).pos;
        // A point outside the world bounds is dropped silently: position and body stay as they
        // were, yet the message still counts as handled. A flight step that leaves the bounds is
        // therefore not taken.
        if (IsPositionInBounds(point))
        {
            mPosition = point;
            // The body must follow mPosition, because Run copies the body's position back and
            // would otherwise undo the move. The comparison spares a write when both agree.
            if (mBody != nullptr && mBody->GetPosition() != point)
                mBody->setNiPosition(point);
        }
        return true;
    }
    case SetRotation::kID:
    {
        const auto& turn = static_cast<SetRotation&>(message);
        mRotation = NiQuaternion(turn.w, turn.x, turn.y, turn.z);
        if (mBody != nullptr && mBody->GetRotation() != mRotation)
            mBody->SetRotation(mRotation);
        return true;
    }
    case GetConfigData::kID:
        AddTransformConfig(static_cast<GetConfigData&>(message).configData, mPosition, mRotation);
        return true;
    case CollisionPhantom::kID:
        return HandleCollisionPhantom(message);
    case HKXLoaded::kID:
        return HandleHKXLoaded(message);
    case AddedtoWorld::kID:
    {
        if (GetOwner() != nullptr)
        {
            SetUpdatable updatable;
            updatable.bUpdatable = true;
            GetOwner()->iSendMessage(updatable);
        }
        // Starts with the fallback choice, which is the owner's first skill unless one has ID 0;
        // SetActiveProjectileSkill can replace it later.
        SelectActiveSkill(0);
        Activate();
        return true;
    }
    case GetBoundingInfo::kID:
        if (mBody != nullptr)
        {
            auto& bounds = static_cast<GetBoundingInfo&>(message);
            bounds.radius = mRadius;
            bounds.height = mRadius;
        }
        return true;
    case ::SetCollisionGroup::kID:
        // The leading :: in the case label names the message type; the plain name here is the
        // member function that it would otherwise find.
        SetCollisionGroup(static_cast<::SetCollisionGroup&>(message).colGroup, false);
        return true;
    case ::GetCollisionGroup::kID:
        static_cast<::GetCollisionGroup&>(message).colGroup = mCollisionGroup;
        return true;
    case SetProjectileParams::kID:
    {
        const auto& params = static_cast<SetProjectileParams&>(message);
        mCaster = params.owner;
        mLifetime = params.fLifeTime;
        mProjectileType = params.iProjectileType;
        mVelocity = params.initVel;
        // mVelocity changes with gravity and tracking, so the launch value is stored separately
        // for Serialize to send.
        mLaunchVelocity = params.initVel;
        if (params.bOrientToVelocity)
        {
            NiQuaternion facing;
            QuatLookRotation(facing, mVelocity);
            SendRotationToSelf(facing);
        }
        return true;
    }
    case SetActiveProjectileSkill::kID:
        SelectActiveSkill(static_cast<SetActiveProjectileSkill&>(message).skillID);
        return true;
    default:
        return KYNComponent::iSendMessage(message);
    }
}

bool KYNProjectilePhysComponent::HandleHKXLoaded(GameMessageBase& message)
{
    auto& loaded = static_cast<HKXLoaded&>(message);
    // Takes ownership of the loaded body, and the message's pointer is cleared below so that it no
    // longer refers to an object this component will delete.
    mLoadedFileBody.reset(loaded.objNode);
    loaded.objNode = nullptr;
    GenerateProjectileShape();
    return true;
}

// Reads into locals and commits them only after every read and check has passed, so a short or
// invalid stream leaves the component unchanged. The field order must match Serialize exactly.
void KYNProjectilePhysComponent::Unserialize(BitStream& stream, bool initialUpdate)
{
    bool present = false;
    if (!stream.ReadBool(present) || !present)
        return;
    NiPoint3 position;
    NiQuaternion rotation;
    KYNOBJID caster = 0;
    int32_t type = 0;
    NiPoint3 velocity;
    NiPoint3 launchPosition;
    NiPoint3 launchVelocity;
    KYNOBJID target = 0;
    // Starts from the current value, because the stream carries a radius only when there is a
    // target; without one the check and the assignment below keep the old radius.
    float trackingRadius = mTrackingRadius;
    if (!(ReadPoint(stream, position) && stream.Read(rotation.m_fX) && stream.Read(rotation.m_fY) &&
          stream.Read(rotation.m_fZ) && stream.Read(rotation.m_fW) && stream.Read(caster) &&
          stream.Read(type) && ReadPoint(stream, velocity) && ReadPoint(stream, launchPosition) &&
          ReadPoint(stream, launchVelocity) && stream.Read(target)))
        return;
    if (target != 0 && !stream.Read(trackingRadius))
        return;
    // The launch values steer every later step, so a state that is not all numbers would fly the projectile
    // to nowhere; it is refused whole.
    if (!IsFiniteVec3(position) || !IsValidQuat(rotation) || !IsFiniteVec3(velocity) ||
        !IsFiniteVec3(launchPosition) || !IsFiniteVec3(launchVelocity) || !IsFiniteFloat(trackingRadius))
    {
        GetKynLogger().LogF(
            3, u"Object %lld: projectile launch state holds a value that is not a number; dropped",
            static_cast<long long>(OwnID()));
        return;
    }
    mCaster = caster;
    mProjectileType = type;
    mTarget = target;
    mTrackingRadius = trackingRadius;
    // What the server sends as the launch wins over the state it read first.
    position = launchPosition;
    mVelocity = launchVelocity;
    KYNMsg5006 controlled;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &controlled, KYN_MSG_SITE);
    if (initialUpdate)
    {
        // Assigned directly and before the shape is built, because GenerateProjectileShape places
        // the body at mPosition.
        mPosition = position;
        mLaunchReady = true;
        GenerateProjectileShape();
    }
    // The transform is not applied to the object reported as controlled; other objects get it
    // through the owner.
    if (GetOwner() != nullptr && GetOwner()->GetObjectID() != controlled.controlledID)
    {
        SetPosition move;
        move.pos = position;
        GetOwner()->iSendMessage(move);
        SetRotation turn;
        FillRotation(turn, rotation);
        GetOwner()->iSendMessage(turn);
    }
}

// Writes the launch state only for an initial update with the lowest dirty bit set. Otherwise a
// single 0 bit tells Unserialize that nothing follows.
void KYNProjectilePhysComponent::Serialize(BitStream& stream, bool initialUpdate, uint32_t dirtyFlags)
{
    if (!initialUpdate || (dirtyFlags & 1u) == 0)
    {
        stream.Write0();
        return;
    }
    stream.Write1();
    ::GetPosition where;
    if (GetOwner() != nullptr)
        GetOwner()->iSendMessage(where);
    WritePoint(stream, where.pos);
    stream.Write(mRotation.m_fX);
    stream.Write(mRotation.m_fY);
    stream.Write(mRotation.m_fZ);
    stream.Write(mRotation.m_fW);
    stream.Write(mCaster);
    stream.Write(mProjectileType);
    WritePoint(stream, mVelocity);
    WritePoint(stream, mLaunchPosition);
    WritePoint(stream, mLaunchVelocity);
    stream.Write(mTarget);
    // The radius follows only a non-zero target, and the reader branches on the same test;
    // changing one side alone would shift every later read.
    if (mTarget != 0)
        stream.Write(mTrackingRadius);
}

// The deletion is posted with a priority instead of sent directly, since code such as
// StepProjectile still uses the owner after an impact has asked for removal.
void KYNProjectilePhysComponent::PostOwnDeletion()
{
    auto remove = std::make_unique<DeleteObjectMsg>();
    remove->objectID = OwnID();
    Table().PostInterfaceMessage(KYN_INTERFACE_GAMEOBJ, kDeletePriority, std::move(remove), KYN_MSG_SITE);
}

void KYNProjectilePhysComponent::Run(uint32_t timeMs, float frameTime)
{
    PerfProfileScope scope("KYNProjectilePhysComponent::Run");
    // Waits while a wanted body is missing, for example during a file load. With create_physics
    // off the projectile flies without one, on mPosition alone.
    if (mOutOfScope || !mLaunchReady || (mCreatePhysics && mBody == nullptr))
        return;
    if (mBody != nullptr)
    {
        mPosition = mBody->GetPosition();
        mRotation = mBody->GetRotation();
    }
    // Zero means the clock has not started, so age counts from the first frame that gets past the
    // guard above, not from construction.
    if (mLaunchTime == 0)
        mLaunchTime = timeMs;
    // Only skill-cast projectiles expire by age. Launched at 5000 ms with a lifetime of 2 seconds,
    // one still flies at 7000, since 2.0 is not below 2.0, and is removed at 7016.
    if (mSkillCast && mLifetime < static_cast<float>(timeMs - mLaunchTime) / 1000.0f)
    {
        PostOwnDeletion();
        return;
    }
    // StopProjectile zeroes the velocity, so this test also halts copies that have stopped but are
    // still waiting for the server's verdict.
    if (mVelocity != NiPoint3(0.0f, 0.0f, 0.0f) && !mImpacted)
        StepProjectile(frameTime);
}

// The message's y works both ways: it carries the projectile's own height in and is read back as
// the ground height.
bool KYNProjectilePhysComponent::GroundHeight(float& ground) const
{
    PhysicsGetHeightMsg height;
    height.worldIndex = 0;
    height.x = mPosition.x;
    height.y = mPosition.y;
    height.z = mPosition.z;
    const bool answered = Table().SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &height, KYN_MSG_SITE);
    ground = height.y;
    return answered;
}

// Steers towards the target if there is one, then either settles on the ground or moves one time
// step. Projectile types other than ballistic and straight are not moved here.
void KYNProjectilePhysComponent::StepProjectile(float frameTime)
{
    if (mProjectileType != kBallistic && mProjectileType != kStraight)
        return;
    if (mTarget != 0 && mTarget != mCaster)
    {
        GameMsgWrapper<IsDead> dead(mTarget);
        // An undelivered query is treated like a dead target: tracking ends for good and the
        // projectile keeps its last velocity.
        if (!SendToGameObjects(&Table(), dead) || dead.msg.bDead)
        {
            mTarget = 0;
        }
        else
        {
            GameMsgWrapper<::GetPosition> where(mTarget);
            SendToGameObjects(&Table(), where);
            const NiPoint3 offset = mPosition - where.msg.pos;
            // Compares squares to avoid a root. With a tracking radius of 5, a target 4 away gives
            // 25 > 16, so homing ends and the flight continues on its present course; at 10 away,
            // 25 > 100 fails and it steers.
            if (mTrackingRadius * mTrackingRadius > offset.Dot(offset))
            {
                mTarget = 0;
            }
            else
            {
                GameMsgWrapper<GetBoundingInfo> bounds(mTarget);
                SendToGameObjects(&Table(), bounds);
                // Aims at half the target's reported height above its position, so a height of 4
                // puts the aim point 2 above it.
                const NiPoint3 aim = where.msg.pos + NiPoint3(0.0f, bounds.msg.height / 2.0f, 0.0f);
                NiQuaternion look;
                QuatLookRotation(look, aim - mPosition);
                NiPoint3 heading;
                QuatGetZAxis(heading, look);
                // Only the direction changes; multiplying the heading by the old length keeps the
                // speed.
                mVelocity = heading * mVelocity.Length();
                if (GetOwner() != nullptr)
                {
                    SetRotation turn;
                    FillRotation(turn, look);
                    GetOwner()->iSendMessage(turn);
                }
            }
        }
    }
    NiPoint3 next = mPosition;
    float ground = 0.0f;
    GroundHeight(ground);
    if (ground + kGroundTolerance >= mPosition.y)
    {
        next.y = ground;
        // Set before Impact, so that position queries answered during the impact already see the
        // ground height.
        mPosition.y = ground;
        Impact(IMPACT_TERRAIN, 0);
    }
    else
    {
        // Caps the step so that one long frame cannot carry the projectile far in a single jump.
        const float step = std::min(frameTime, kLongestStep);
        if (mProjectileType == kBallistic)
        {
            PhysicsGetWorldMsg zone;
            zone.worldIndex = 0;
            Table().SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &zone, KYN_MSG_SITE);
            NiPoint3 gravity(0.0f, 0.0f, 0.0f);
            if (zone.world != nullptr)
                zone.world->GetGravity(gravity);
            // Gravity changes the velocity before the move uses it. For instance, an upward speed
            // of 10 with gravity -20 and a step of 0.1 becomes 8, and the projectile rises 0.8.
            mVelocity += gravity * step;
        }
        next = mPosition + mVelocity * step;
    }
    if (GetOwner() != nullptr)
    {
        SetPosition move;
        move.pos = next;
        GetOwner()->iSendMessage(move);
    }
}

// Ignores contacts when there is no caster or body, contacts with the caster itself, and messages
// sent by another object.
bool KYNProjectilePhysComponent::HandleCollisionPhantom(GameMessageBase& message)
{
    const auto& touch = static_cast<CollisionPhantom&>(message);
    if (mCaster == 0 || mBody == nullptr)
        return true;
    if (touch.objectID == mCaster || touch.senderID != OwnID())
        return true;
    GameMsgWrapper<::GetCollisionGroup> group(touch.objectID);
    SendToGameObjects(&Table(), group);
    if (group.msg.colGroup == kWaterGroup)
    {
        float ground = 0.0f;
        GroundHeight(ground);
        GameMsgWrapper<::GetPosition> where(touch.objectID);
        SendToGameObjects(&Table(), where);
        // Water whose position lies no more than kWaterDepth above the ground counts as terrain;
        // deeper water gets the water impact. Neither passes on a target.
        Impact(ground + kWaterDepth >= where.msg.pos.y ? IMPACT_TERRAIN : IMPACT_WATER, 0);
    }
    else
    {
        Impact(IMPACT_OBJECT, touch.objectID);
    }
    return true;
}

// Common entry for ground and phantom contacts. Only skill-cast projectiles are resolved locally.
void KYNProjectilePhysComponent::Impact(int32_t kind, KYNOBJID target)
{
    if (mImpacted)
        return;
    if (mSkillCast)
    {
        ResolveImpact(kind, target);
        return;
    }
    // Only the server ends such a projectile; it flies on untouched. Along the ground it meets the ground
    // every frame, so the line is written once.
    if (!mUnsupportedImpactLogged)
    {
        GetKynLogger().Log(u"We don't support this method if projectile impact anymore", 4);
        mUnsupportedImpactLogged = true;
    }
}

void KYNProjectilePhysComponent::ResolveImpact(int32_t kind, KYNOBJID target)
{
    if (mImpacted)
        return;
    // A copy that does not belong to the caster stops and hides but leaves mImpacted unset, so
    // that the later ServerImpactRequest is still carried out.
    if (mIsCaster)
        ClientCasterImpact(target, kind);
    else
        StopProjectile();
}

void KYNProjectilePhysComponent::ClientCasterImpact(KYNOBJID target, int32_t kind)
{
    // Raised before messages go out, so a contact reported while the skill is being cast cannot
    // start a second impact.
    mImpacted = true;
    StopProjectile();
    GameMsgWrapper<RequestServerProjectileImpact> request(mCaster);
    request.msg.i64LocalID = OwnID();
    request.msg.i64TargetID = target;
    if (mActiveSkill != 0 && GetOwner() != nullptr)
    {
        CastLocalSkill cast;
        cast.skillID = mActiveSkill;
        cast.optionalOriginatorID = mCaster;
        cast.optionalTargetID = target;
        GetOwner()->iSendMessage(cast);
        // The cast fills this stream, so it has to finish before the request to the server is
        // sent. Without an active skill the request still goes out, just without cast data.
        request.msg.sBitStream = cast.sOutBitStream;
    }
    SendToGameObjects(&Table(), request);
    PlayImpactEffect(kind);
    PostOwnDeletion();
}

void KYNProjectilePhysComponent::StopProjectile()
{
    mVelocity = NiPoint3(0.0f, 0.0f, 0.0f);
    if (GetOwner() != nullptr)
    {
        SetVisible hide;
        hide.visible = false;
        hide.fadeTime = 0.0f;
        GetOwner()->iSendMessage(hide);
    }
}

void KYNProjectilePhysComponent::PlayImpactEffect(int32_t kind)
{
    const char16_t* name = ImpactEffectName(kind);
    if (name == nullptr || GetOwner() == nullptr)
        return;
    PlayFXEffect effect;
    effect.effectType = name;
    GetOwner()->iSendMessage(effect);
}

// Carries out the server's verdict by replaying the skill with the stream it supplied. It does
// nothing if an impact was already completed here, so the skill is not run twice.
bool KYNProjectilePhysComponent::msgServerImpactRequest(GameMessageBase& message)
{
    if (mImpacted)
        return true;
    const auto& outcome = static_cast<ServerImpactRequest&>(message);
    mImpacted = true;
    StopProjectile();
    if (mActiveSkill != 0 && GetOwner() != nullptr)
    {
        EchoLocalSkill echo;
        echo.skillID = mActiveSkill;
        echo.optionalOriginatorID = mCaster;
        echo.optionalTargetID = outcome.i64TargetID;
        echo.sBitStream = outcome.sBitStream;
        GetOwner()->iSendMessage(echo);
    }
    PostOwnDeletion();
    return true;
}

// Stops, places and shows the impact at the position given by the message. Unlike the other impact
// paths it neither sets mImpacted nor asks for deletion.
bool KYNProjectilePhysComponent::msgProjectileImpact(GameMessageBase& message)
{
    const auto& placed = static_cast<ProjectileImpact&>(message);
    StopProjectile();
    if (GetOwner() != nullptr)
    {
        SetPosition move;
        move.pos = placed.pos;
        GetOwner()->iSendMessage(move);
    }
    PlayImpactEffect(placed.iType);
    return true;
}

void KYNProjectilePhysComponent::Shutdown()
{
    // Only skill-cast copies not run by the caster send this message, identified by the caster and
    // the original ID together. It goes out before the base shutdown, while the owner can still
    // supply the table.
    if (mSkillCast && !mIsCaster)
    {
        KYNMsg5043 forget;
        forget.ownerID = mCaster;
        forget.projectileKey = static_cast<uint64_t>(mOriginalID);
        Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &forget, KYN_MSG_SITE);
    }
    if (!mOutOfScope)
        RemoveBodyFromWorld();
    KYNComponent::Shutdown();
}
