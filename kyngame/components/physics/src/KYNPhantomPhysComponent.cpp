/*
 * Runs a phantom volume that tracks the objects inside it and gives them camera behaviour, a
 * physics effect or a respawn checkpoint. LoadConfigData reads the object's own settings, and
 * LoadDataFromTemplate fills the gaps from the database, then either builds a primitive shape at
 * once or requests an asset whose shape arrives in PhantomHKXLoaded. AddToPhysicsWorld activates
 * the component, and Run does the recurring work while the phantom is in the world. iSendMessage
 * takes in transforms and overlap events; ObjectEntered and ObjectLeft share mOccupants.
 * Unserialize applies streamed transform and effect state.
 */
#include "kyngame/components/physics/KYNPhantomPhysComponent.h"

#include "PhysicsComponentShapes.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kynlevel/KYNLevel.h"
#include "kynlevel/LevelMsg7151.h"
#include "kynlevel/LevelParsePoint3Msg.h"
#include "kynlevel/QMPlaceHolderObjectHandle.h"
#include "kynphysics/PePhantomBase.h"
#include "kynphysics/PeRigidBodyBase.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpShape.h"

#include "database/KYNDBRowAccessors.h"
#include "gamemessages/ActivatePhysics.h"
#include "gamemessages/AddedtoWorld.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/CheckAllPreconditions.h"
#include "gamemessages/CollisionPhantom.h"
#include "gamemessages/GetBoundingInfo.h"
#include "gamemessages/GetCollisionGroup.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/HasComponentType.h"
#include "gamemessages/IsCharacter.h"
#include "gamemessages/NotifyClientFailedPrecondition.h"
#include "gamemessages/OffCollisionPhantom.h"
#include "gamemessages/PhantomHKXLoaded.h"
#include "gamemessages/PhysicsComponentReady.h"
#include "gamemessages/PlayerReachedRespawnCheckpoint.h"
#include "gamemessages/QMPlaceholderToggle.h"
#include "gamemessages/QMPlaceholderUpdate.h"
#include "gamemessages/SetCollisionGroup.h"
#include "gamemessages/SetPosition.h"
#include "gamemessages/SetRotation.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynNameValue.h"

namespace Shapes = PhysicsComponentShapes;

namespace
{
constexpr const char16_t* kTable = u"PhysicsComponent";

// Gives each message type one instance that lives until the program ends, so Startup can register
// its address without the pointer going stale.
template <typename Message> const Message& Prototype()
{
    static const Message prototype;
    return prototype;
}

// Compares exactly, with no tolerance. (1, 0, 0, 0) and (-1, 0, 0, 0) describe the same rotation
// but count as different, which merely costs the caller an extra store and turn.
bool Differs(const NiQuaternion& a, const NiQuaternion& b)
{
    return a.m_fW != b.m_fW || a.m_fX != b.m_fX || a.m_fY != b.m_fY || a.m_fZ != b.m_fZ;
}
} // namespace

// The rotation arrives with W first, but the base constructor is given W last. No phantom exists
// yet; LoadDataFromTemplate or PhantomHKXLoaded creates it.
KYNPhantomPhysComponent::KYNPhantomPhysComponent(int32_t componentID, const NiPoint3& position,
                                                 float rotationW, float rotationX, float rotationY,
                                                 float rotationZ, float scale,
                                                 const std::u16string& physicsPath, bool primary,
                                                 KYNInterfaceTable* table)
    : KYNBasePhysComponent(componentID, position, rotationX, rotationY, rotationZ, rotationW, primary, table),
      mScale(scale), mPhysicsPath(physicsPath)
{
}

KYNPhantomPhysComponent::~KYNPhantomPhysComponent()
{
    mPhantom.reset();
    DropRespawnPlaceholder();
}

// Clearing the pointer turns a repeated call into a no-op, and tells SetRespawnVolume to create a
// new placeholder when respawn is switched on again.
void KYNPhantomPhysComponent::DropRespawnPlaceholder()
{
    if (mRespawnPlaceholder != nullptr)
    {
        mRespawnPlaceholder->DeletePlaceHolder();
        mRespawnPlaceholder = nullptr;
    }
}

// A height, radius or shape type still at zero after this counts as unset, and
// LoadDataFromTemplate reads it from the table. A nonzero value from the config therefore wins,
// provided this runs first.
bool KYNPhantomPhysComponent::LoadConfigData(const KynNameValue& config)
{
    Shapes::ReadBodyConfig(config, mPhysicsPath, nullptr, mPathsSettled, nullptr, mHeight, mRadius,
                           mShapeType, nullptr);
    // The offset is replaced only when all its keys are present, so an incomplete set leaves the
    // earlier one whole.
    if (config.HasKey(u"phantom.loc.x") && config.HasKey(u"phantom.loc.y") && config.HasKey(u"phantom.loc.z"))
    {
        mPositionOffset = NiPoint3(config.GetFloat(u"phantom.loc.x"), config.GetFloat(u"phantom.loc.y"),
                                   config.GetFloat(u"phantom.loc.z"));
    }
    if (config.HasKey(u"phantom.rot.x") && config.HasKey(u"phantom.rot.y") &&
        config.HasKey(u"phantom.rot.z") && config.HasKey(u"phantom.rot.w"))
    {
        mRotationOffset = NiQuaternion(config.GetFloat(u"phantom.rot.w"), config.GetFloat(u"phantom.rot.x"),
                                       config.GetFloat(u"phantom.rot.y"), config.GetFloat(u"phantom.rot.z"));
    }
    // The flag must be settled before the block below, which reads the respawn details only for a
    // respawn volume. Without an owner this call just stores the flag; Startup repeats it with
    // forced set so that the placeholder can still be made.
    if (config.HasKey(u"respawnVol"))
    {
        SetRespawnVolume(config.GetBool(u"respawnVol"), false);
    }
    if (mRespawn.respawnVolume)
    {
        if (config.HasKey(u"respawnVolName"))
        {
            mRespawn.name = config.GetWString(u"respawnVolName");
        }
        if (config.HasKey(u"rspPos"))
        {
            LevelParsePoint3Msg parse;
            parse.text = config.GetWString(u"rspPos");
            if (Table().SendInterfaceMessage(KYN_INTERFACE_LEVEL, &parse, KYN_MSG_SITE))
            {
                mRespawn.position = parse.point;
                mRespawnPositionSet = true;
            }
        }
        if (config.HasKey(u"rspRot"))
        {
            LevelMsg7151 parse;
            parse.text = config.GetWString(u"rspRot");
            if (Table().SendInterfaceMessage(KYN_INTERFACE_LEVEL, &parse, KYN_MSG_SITE))
            {
                // The parsed values come in W, X, Y, Z order, the order in which
                // physQMAttributesPull writes them.
                mRespawn.rotation =
                    NiQuaternion(parse.values[0], parse.values[1], parse.values[2], parse.values[3]);
                mRespawnRotationSet = true;
            }
        }
    }
    if (config.HasKey(u"camBehaviorPitch"))
    {
        mCameraPitch = config.GetBool(u"camBehaviorPitch");
        if (mCameraPitch)
        {
            if (config.HasKey(u"camPitchAngleDown"))
            {
                mPitchAngleDown = config.GetFloat(u"camPitchAngleDown");
            }
            if (config.HasKey(u"camPitchAngleUp"))
            {
                mPitchAngleUp = config.GetFloat(u"camPitchAngleUp");
            }
        }
    }
    if (config.HasKey(u"camBehaviorDirectional"))
    {
        mCameraDirectional = config.GetBool(u"camBehaviorDirectional");
    }
    // Has to follow the directional read above: for a volume that is not directional, the yaw key
    // in the config is ignored.
    if (mCameraDirectional && config.HasKey(u"camBehaviorYaw"))
    {
        mCameraYaw = config.GetBool(u"camBehaviorYaw");
    }
    return KYNBasePhysComponent::LoadConfigData(config);
}

// Returns true when a phantom was built or an asset was requested, false when no volume is wanted.
// After true on the asset route, the phantom is still to be created by PhantomHKXLoaded.
bool KYNPhantomPhysComponent::LoadDataFromTemplate(bool addToWorld)
{
    const TMapTableColumns* row = GameDataRow(&Table(), kTable, GetComponentID());
    int32_t group = mCollisionGroup;
    if (row != nullptr)
    {
        float isStatic = 0.0f;
        GetDBValueFloat(row, kTable, u"static", isStatic);
        mStatic = isStatic > 0.0f;
        if (mHeight == 0.0f)
        {
            GetDBValueFloat(row, kTable, u"playerHeight", mHeight);
        }
        if (mRadius == 0.0f)
        {
            GetDBValueFloat(row, kTable, u"playerRadius", mRadius);
        }
        group = 0;
        GetDBValueInt32(row, kTable, u"collisionGroup", group);
        if (mShapeType == 0)
        {
            GetDBValueInt32(row, kTable, u"pcShapeType", mShapeType);
        }
    }
    else
    {
        GetKynLogger().LogF(4, u"Object ZIM %d couldn't find (Phantom) %s %d in database\n",
                            Shapes::OwnerTemplate(GetOwner()), kTable, GetComponentID());
    }
    // Clamping waits until both sources have been read. Done earlier, it could turn the zero that
    // means unset into a size and hide the table's value.
    mHeight = Shapes::ClampSize(mHeight, kSmallestSize);
    mRadius = Shapes::ClampSize(mRadius, kSmallestSize);
    mShapeType = Shapes::ClampShapeType(mShapeType);
    mCollisionGroup = group;
    const KYNOBJID ownerID = Shapes::OwnerID(GetOwner());
    const uint32_t info = static_cast<uint32_t>(mCollisionGroup);
    if (mShapeType >= 1 && mShapeType <= 4)
    {
        if (mPhantom == nullptr)
        {
            mPhantom = std::make_unique<PePhantomBase>(ownerID, false);
        }
        const NiPoint3& at = GetPosition();
        // The stored sizes are unscaled, so the scale is applied here. With mRadius 1.5 and mScale
        // 2, the sphere gets a radius of 3 and the cube an edge of 6. A sphere needs no rotation.
        switch (mShapeType)
        {
        case 1:
            // The radius is the box's half extent; the cube builder takes the edge length.
            mPhantom->CreateCubePhantom(2.0f * mRadius * mScale, at, info, GetRotation(), false);
            break;
        case 2:
            mPhantom->CreateCylinderPhantom(mRadius * mScale, mHeight * mScale, at, info, GetRotation(),
                                            false);
            break;
        case 3:
            mPhantom->CreateSpherePhantom(mRadius * mScale, at, info, false);
            break;
        default:
            // Height comes before radius here, the reverse of the cylinder call. Both are floats,
            // so a swap would compile unnoticed.
            mPhantom->CreateCapsulePhantom(mHeight * mScale, mRadius * mScale, at, info, GetRotation(),
                                           false);
            break;
        }
        // The objects the volume's group meets are reported to the owner as they come and go.
        mPhantom->AddOverlapListener(true, true);
        if (addToWorld)
        {
            AddToPhysicsWorld();
        }
        return true;
    }
    // Either setting means that no volume is wanted. A type such as 0 with another path goes on to
    // request its shape from the asset.
    if (mShapeType == 5 || mPhysicsPath == u"NO_PHYSICS")
    {
        return false;
    }
    ResMgrRequestResourceMsg request;
    // The phantom's own fields are written after the shared helper has run, so they are the values
    // sent. Sizes go out unscaled, with the scale passed to the helper.
    Shapes::FillPhysicsRequest(request, ownerID, mPhysicsPath, GetPosition(), GetRotation(), mScale);
    request.resourceKind = ResMgrRequestResourceMsg::kKindPhantomPhysics;
    request.physics.radius = mRadius;
    request.physics.height = mHeight;
    request.physics.radius2 = mRadius;
    request.physics.isStatic = mStatic ? 1 : 0;
    request.physics.shapeType = mShapeType;
    Table().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &request, KYN_MSG_SITE);
    return true;
}

// Builds the phantom from the loaded body's shape. Without a usable shape no phantom is created,
// and AddToPhysicsWorld then returns at its null check unless one existed before.
bool KYNPhantomPhysComponent::PhantomHKXLoaded(GameMessageBase& message)
{
    auto& loaded = static_cast<::PhantomHKXLoaded&>(message);
    if (loaded.genericID != 0)
    {
        return true;
    }
    const PeRigidBodyBase* body = loaded.objNode;
    if (body != nullptr && body->GetBody() != nullptr && body->GetBody()->getShape() != nullptr)
    {
        if (mPhantom == nullptr)
        {
            mPhantom = std::make_unique<PePhantomBase>(Shapes::OwnerID(GetOwner()), false);
        }
        const hkpShape* shape = body->GetBody()->getShape();
        // The phantom takes a reference of its own; the body keeps its one.
        shape->addReference();
        mPhantom->CreatePhantomFromShape(shape, GetPosition(), static_cast<uint32_t>(mCollisionGroup),
                                         GetRotation(), false);
        mPhantom->AddOverlapListener(true, true);
        mShapeLoaded = body->IsAssetLoaded();
        SetCollidable(body->GetCollidable());
    }
    AddToPhysicsWorld();
    return true;
}

// Callers may try this at any stage of loading, as it does nothing until a phantom exists and the
// component is both allowed in the world and active. A phantom already in the world is not added
// twice, but Activate still runs, which undoes an earlier Deactivate.
void KYNPhantomPhysComponent::AddToPhysicsWorld()
{
    if (mPhantom == nullptr || !CanBeInPhysicsWorld() || !IsPhysicsActiveValue())
    {
        return;
    }
    if (!mPhantom->IsInWorld())
    {
        mPhantom->AddToWorld();
        SetCollidable(mPhantom->GetCollidable());
        ApplyDefaultDebuggerColor();
    }
    Activate();
}

void KYNPhantomPhysComponent::RemoveFromPhysicsWorld()
{
    if (mPhantom == nullptr)
    {
        return;
    }
    if (mPhantom->IsInWorld())
    {
        mPhantom->RemoveFromWorld();
    }
    Deactivate();
}

// Call it after StorePosition, since it reads the stored value back. A position of (10, 0, 5) with
// an offset of (0, 2, 0) puts the phantom at (10, 2, 5).
void KYNPhantomPhysComponent::MovePhantom()
{
    if (mPhantom != nullptr)
    {
        mPhantom->SetPosition(GetPosition() + mPositionOffset);
    }
}

// The order of the factors matters: quaternion multiplication does not commute, so swapping them
// would turn the phantom differently.
void KYNPhantomPhysComponent::TurnPhantom()
{
    if (mPhantom != nullptr)
    {
        mPhantom->SetRotation(GetRotation() * mRotationOffset);
    }
}

void KYNPhantomPhysComponent::Run(uint32_t timeMs, float frameTime)
{
    if (mPhantom == nullptr || !mPhantom->IsInWorld())
    {
        Deactivate();
        return;
    }
    // A volume that is not primary follows its owner, so it asks for the transform on each run and
    // moves the phantom only on a change. The leading :: selects the message types; the plain
    // names would find this class's member functions.
    if (!IsPrimary() && GetOwner() != nullptr)
    {
        ::GetPosition where;
        GetOwner()->iSendMessage(where);
        if (where.pos != GetPosition())
        {
            StorePosition(where.pos);
            MovePhantom();
        }
        ::GetRotation turn;
        GetOwner()->iSendMessage(turn);
        const NiQuaternion rotation(turn.w, turn.x, turn.y, turn.z);
        if (Differs(rotation, GetRotation()))
        {
            StoreRotation(rotation);
            TurnPhantom();
        }
    }
    ProcessPhysicsEffects(frameTime);
    ProcessCameraBehavior();
    KYNBasePhysComponent::Run(timeMs, frameTime);
}

void KYNPhantomPhysComponent::Startup(KYNGameObject* owner)
{
    KYNBasePhysComponent::Startup(owner);
    RegisterMessage(&Prototype<AddedtoWorld>(), nullptr);
    RegisterMessage(&Prototype<SetPosition>(), nullptr);
    RegisterMessage(&Prototype<SetRotation>(), nullptr);
    RegisterMessage(&Prototype<::PhantomHKXLoaded>(), nullptr);
    RegisterMessage(&Prototype<SetCollisionGroup>(), nullptr);
    RegisterMessage(&Prototype<CollisionPhantom>(), nullptr);
    RegisterMessage(&Prototype<OffCollisionPhantom>(), nullptr);
    RegisterMessage(&Prototype<ActivatePhysics>(), nullptr);
    RegisterMessage(&Prototype<HasComponentType>(), nullptr);
    if (KYNLevel::IsQMActive())
    {
        RegisterMessage(Prototype<QMPlaceholderToggle>(), &KYNPhantomPhysComponent::msgQMPlaceholderToggle);
        RegisterMessage(Prototype<QMPlaceholderUpdate>(), &KYNPhantomPhysComponent::msgQMPlaceholderUpdate);
        // The flag is passed back unchanged, so without forced the call would return early and a
        // volume configured before it had an owner would get no placeholder.
        SetRespawnVolume(mRespawn.respawnVolume, true);
    }
    if (IsPrimary())
    {
        RegisterMessage(&Prototype<GetBoundingInfo>(), nullptr);
        RegisterMessage(&Prototype<::GetCollisionGroup>(), nullptr);
    }
    RegisterMessage(Prototype<GetObjectReportInfo>(), &KYNPhantomPhysComponent::msgGetObjectReportInfo);
}

// A failed precondition withholds the physics effect and the checkpoint, but not the camera
// behaviour, and the object still counts as an occupant. The check is skipped when the volume has
// neither an effect type nor a checkpoint to withhold.
void KYNPhantomPhysComponent::ObjectEntered(KYNOBJID objectID)
{
    bool failed = false;
    KYNGameObject* owner = GetOwner();
    if ((mEffectType != EFFECT_NONE || mRespawn.respawnVolume) && owner != nullptr)
    {
        const KynNameValue& config = owner->GetConfigData();
        const std::u16string preconditions =
            config.HasKey(u"CheckPrecondition") ? config.GetWString(u"CheckPrecondition") : std::u16string();
        if (!preconditions.empty())
        {
            GameMsgWrapper<CheckAllPreconditions> check(objectID);
            check.msg.PreconditionsToCheck = preconditions;
            SendToGameObjects(&Table(), check);
            if (!check.msg.bPass)
            {
                failed = true;
                GameMsgWrapper<NotifyClientFailedPrecondition> notify(objectID);
                // An empty list names no condition: the notice keeps its default.
                if (!check.msg.iFailedPreconditionIDs.empty())
                {
                    notify.msg.PreconditionID = check.msg.iFailedPreconditionIDs.front();
                }
                SendToGameObjects(&Table(), notify);
            }
        }
    }
    // Must come before the early return: ObjectLeft ignores objects missing from mOccupants and
    // would never end their camera behaviour.
    mOccupants.insert(objectID);
    HandleCameraBehaviorStart(objectID);
    if (failed)
    {
        return;
    }
    if (mEffectActive)
    {
        HandleEffectStart(objectID);
    }
    if (mRespawn.respawnVolume)
    {
        GameMsgWrapper<IsCharacter> character(objectID);
        SendToGameObjects(&Table(), character);
        if (character.msg.isChar)
        {
            GameMsgWrapper<PlayerReachedRespawnCheckpoint> reached(objectID);
            reached.msg.pos = mRespawn.position;
            reached.msg.rot = mRespawn.rotation;
            SendToGameObjects(&Table(), reached);
        }
    }
}

// A leave without a recorded entry is dropped. The object is erased last, so both end handlers run
// while it is still in the set.
void KYNPhantomPhysComponent::ObjectLeft(KYNOBJID objectID)
{
    if (mOccupants.count(objectID) == 0)
    {
        return;
    }
    if (mEffectActive)
    {
        HandleEffectEnd(objectID);
    }
    HandleCameraBehaviorEnd(objectID);
    mOccupants.erase(objectID);
}

bool KYNPhantomPhysComponent::iSendMessage(GameMessageBase& message)
{
    switch (message.messageID)
    {
    case SetPosition::kID:
    {
        const NiPoint3& position = static_cast<SetPosition&>(message).pos;
        if (position != GetPosition())
        {
            StorePosition(position);
            MovePhantom();
        }
        return true;
    }
    case SetRotation::kID:
    {
        const auto& turn = static_cast<SetRotation&>(message);
        const NiQuaternion rotation(turn.w, turn.x, turn.y, turn.z);
        if (Differs(rotation, GetRotation()))
        {
            StoreRotation(rotation);
            TurnPhantom();
        }
        return true;
    }
    case CollisionPhantom::kID:
        ObjectEntered(static_cast<CollisionPhantom&>(message).objectID);
        return true;
    case OffCollisionPhantom::kID:
        ObjectLeft(static_cast<OffCollisionPhantom&>(message).objectID);
        return true;
    case AddedtoWorld::kID:
        // A primitive volume already has its phantom here. While an asset is still loading, both
        // steps are skipped, and PhantomHKXLoaded adds the phantom to the world later.
        if (mPhantom != nullptr && mPhantom->GetPhantom() != nullptr && GetOwner() != nullptr)
        {
            AddToPhysicsWorld();
            Shapes::PostPhysicsReady(Table(), *GetOwner(), true);
        }
        return true;
    case ::PhantomHKXLoaded::kID:
        return PhantomHKXLoaded(message);
    default:
        break;
    }
    // These callbacks give the shared handler access to the phantom. Without one, corners returns
    // false and leaves the box unfilled.
    const auto corners = [this](float box[6])
    {
        if (mPhantom == nullptr || mPhantom->GetPhantom() == nullptr)
        {
            return false;
        }
        mPhantom->GetBoundingCorners(box);
        return true;
    };
    const auto applyGroup = [this](uint32_t group)
    {
        if (mPhantom != nullptr)
        {
            mPhantom->SetCollisionGroup(group);
        }
    };
    if (AnswerVolumeMessage(message, kComponentType, mRadius, mHeight, mCollisionGroup, corners, applyGroup))
    {
        return true;
    }
    return KYNBasePhysComponent::iSendMessage(message);
}

// The read order must match the writer: a flag with seven transform floats, the effect block flag,
// the on flag, type, amount, a flag with two distances and a flag with three direction floats. A
// failed read ends the method, but a transform delivered before that point stands.
void KYNPhantomPhysComponent::Unserialize(BitStream& stream, bool)
{
    bool transformPresent = false;
    float transform[7] = {};
    if (!stream.ReadBool(transformPresent) || (transformPresent && !Shapes::ReadFloats(stream, transform, 7)))
    {
        return;
    }
    KYNGameObject* owner = GetOwner();
    if (transformPresent && owner != nullptr)
    {
        Shapes::DeliverTransform(*owner, transform);
    }
    bool effectBlock = false;
    if (!stream.ReadBool(effectBlock) || !effectBlock)
    {
        return;
    }
    bool effectOn = false;
    if (!stream.ReadBool(effectOn))
    {
        return;
    }
    if (!effectOn)
    {
        SetEffectActive(false);
        return;
    }
    int32_t type = EFFECT_NONE;
    float amount = 0.0f;
    bool distanceBased = false;
    float distances[2] = {mMinDistance, mMaxDistance};
    if (!stream.Read(type) || !stream.Read(amount) || !stream.ReadBool(distanceBased) ||
        (distanceBased && !Shapes::ReadFloats(stream, distances, 2)))
    {
        return;
    }
    bool directionPresent = false;
    float direction[3] = {};
    if (!stream.ReadBool(directionPresent) || (directionPresent && !Shapes::ReadFloats(stream, direction, 3)))
    {
        return;
    }
    const bool finite =
        std::isfinite(amount) && Shapes::AllFinite(distances, 2) && Shapes::AllFinite(direction, 3);
    // Effect values stay in locals until here, so a short stream, a NaN or an infinity leaves the
    // current effect as it was instead of half updated.
    if (!finite)
    {
        Shapes::LogNonFinite(owner, u"physics effect");
        return;
    }
    mEffectType = type;
    mEffectAmount = amount;
    mDistanceBased = distanceBased;
    if (distanceBased)
    {
        // The minimum is capped at 1 and the maximum is raised to at least the minimum: 3 and 0.5
        // become 1 and 1, while 0.2 and 8 stay.
        mMinDistance = distances[0] > 1.0f ? 1.0f : distances[0];
        mMaxDistance = distances[1] < mMinDistance ? mMinDistance : distances[1];
    }
    if (directionPresent)
    {
        mEffectDirection = NiPoint3(direction[0], direction[1], direction[2]);
    }
    SetEffectActive(true);
}
