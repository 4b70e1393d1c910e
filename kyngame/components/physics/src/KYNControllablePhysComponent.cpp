/*
 * Builds a character's physics body from database values, moves it each frame and keeps the
 * component's stored position, rotation and velocities in step with it. LoadDataFromTemplate
 * either creates the PeCharacterBase itself or asks the resource manager for a physics asset, so
 * mCharacter may be null and its users have to check. Run then picks one of two paths. StepPath
 * feeds movement input to the character and copies the result back, while EmulationPath
 * extrapolates the stored state, corrects it toward the server's and sends the outcome to the
 * owner as messages. Unserialize supplies the movement scales and bubble state that both Run and
 * these paths use.
 */
#include "kyngame/components/physics/KYNControllablePhysComponent.h"

#include "client/GetCfgDataMsg.h"
#include "kyngame/KYNGameObjInterface.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/components/physics/BubbleHelper.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kynphysics/PeCharacterBase.h"
#include "kynphysics/PePhantomBase.h"
#include "kynphysics/PhysicsGetWorldMsg.h"
#include "kynresmgr2/ResMgrMsg11005.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"

#include "database/KYNDBRowAccessors.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/GetMovementInputValues.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/GetStunned.h"
#include "gamemessages/IsDead.h"
#include "gamemessages/SetAngularVelocity.h"
#include "gamemessages/SetLinearVelocity.h"
#include "gamemessages/SetPosition.h"
#include "gamemessages/SetRotation.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynMath.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/PerfProfileScope.h"

#include <algorithm>
#include <cmath>

namespace
{
const NiPoint3 kZero(0.0f, 0.0f, 0.0f);
constexpr float kPi = 3.1415927f;
// Both limits are inclusive: group 25 and shape type 4 are still accepted.
constexpr int32_t kLargestCollisionGroup = 25;
constexpr int32_t kLargestShapeType = 4;
constexpr float kEmulationRotationTolerance = 0.005f;
constexpr float kEmulationPositionTolerance = 0.2f;
constexpr float kUnitQuaternionTolerance = 0.001f;

// Works on the squared length, which saves a square root and makes the tolerance about half as
// wide on the length itself: a length of 1.0004 squares to about 1.0008 and passes, 1.001 squares
// to about 1.002 and fails. An all-zero quaternion gives 0 and fails too.
bool IsUnitQuaternion(const NiQuaternion& q)
{
    const float n = q.m_fW * q.m_fW + q.m_fX * q.m_fX + q.m_fY * q.m_fY + q.m_fZ * q.m_fZ;
    return std::fabs(n - 1.0f) < kUnitQuaternionTolerance;
}

// The template values the character is made from.
struct CharacterTemplate
{
    float speed = KYNControllablePhysComponent::kDefaultSpeed;
    float rotSpeed = KYNControllablePhysComponent::kDefaultRotSpeed;
    float jump = KYNControllablePhysComponent::kDefaultJump;
    float doubleJump = KYNControllablePhysComponent::kDefaultDoubleJump;
    float airSpeed = KYNControllablePhysComponent::kDefaultAirSpeed;
    float jumpAirSpeed = KYNControllablePhysComponent::kDefaultJumpAirSpeed;
    float playerHeight = KYNControllablePhysComponent::kDefaultPlayerHeight;
    float playerRadius = KYNControllablePhysComponent::kDefaultPlayerRadius;
    int32_t shapeType = KYNControllablePhysComponent::kDefaultShapeType;
    int32_t collisionGroup = KYNControllablePhysComponent::kDefaultCollisionGroup;
    std::u16string physicsAsset;
};

// Shared by LoadDataFromTemplate and msgGetObjectReportInfo so that both read the same columns.
// The values come out unchecked, and range limits are left to the caller. Both callers test the
// row for null first.
void ReadTemplate(const TMapTableColumns* row, CharacterTemplate& values)
{
    static constexpr const char16_t* kTable = u"PhysicsComponent";
    GetDBValueFloat(row, kTable, u"speed", values.speed);
    GetDBValueFloat(row, kTable, u"rotSpeed", values.rotSpeed);
    GetDBValueFloat(row, kTable, u"jump", values.jump);
    GetDBValueFloat(row, kTable, u"doublejump", values.doubleJump);
    GetDBValueFloat(row, kTable, u"airSpeed", values.airSpeed);
    GetDBValueFloat(row, kTable, u"jumpAirSpeed", values.jumpAirSpeed);
    GetDBValueFloat(row, kTable, u"playerHeight", values.playerHeight);
    GetDBValueFloat(row, kTable, u"playerRadius", values.playerRadius);
    GetDBValueInt32(row, kTable, u"pcShapeType", values.shapeType);
    GetDBValueInt32(row, kTable, u"collisionGroup", values.collisionGroup);
    GetDBValueWString(row, kTable, u"physics_asset", values.physicsAsset);
}

// Swaps a too small value for the fallback instead of raising it to the limit, so a value just
// under kSmallestTemplateValue jumps to the full default.
float AtLeast(float value, float fallback)
{
    return value < KYNControllablePhysComponent::kSmallestTemplateValue ? fallback : value;
}
} // namespace

KYNControllablePhysComponent::KYNControllablePhysComponent(int32_t componentID, const NiPoint3& position,
                                                           float rotationX, float rotationY, float rotationZ,
                                                           float rotationW, KYNInterfaceTable* table)
    : KYNBasePhysComponent(componentID, position, rotationX, rotationY, rotationZ, rotationW, true, table),
      mLastSetPosition(position)
{
    GetCfgDataMsg config;
    // Preset to a negative number so that, if nothing answers the request, the value read back
    // leaves fixed stepping off.
    config.cfgData.SetFloat(u"FIXED_CHARACTER_TIMESTEP", -1.0f);
    Table().SendInterfaceMessage(KYN_INTERFACE_CONFIG, &config, KYN_MSG_SITE);
    mFixedTimeStep = config.cfgData.GetFloat(u"FIXED_CHARACTER_TIMESTEP");
    // Must stay a strict test against zero: StepPath subtracts mFixedTimeStep from its accumulator
    // in a loop, and a step of zero would never drain it.
    mFixedStepOn = mFixedTimeStep > 0.0f;
    Activate();
}

// Winds down the bubble and the phantom in the body, while the component's members are still
// intact.
KYNControllablePhysComponent::~KYNControllablePhysComponent()
{
    if (mBubble != nullptr)
    {
        mBubble->Reset();
    }
    if (mLootBuffPhantom != nullptr)
    {
        mLootBuffPhantom->RemoveFromWorld();
    }
}

// Returns true on both paths, even when the database row is missing; that case is logged and the
// defaults in CharacterTemplate are used. A true result therefore does not mean that mCharacter
// exists.
bool KYNControllablePhysComponent::LoadDataFromTemplate(bool reload)
{
    // Drops the character of an earlier load first, so a reload never goes on with a body built
    // from old values.
    mCharacter.reset();
    CharacterTemplate values;
    const TMapTableColumns* row = GameDataRow(&Table(), u"PhysicsComponent", GetComponentID());
    if (row != nullptr)
    {
        ReadTemplate(row, values);
    }
    else
    {
        GetKynLogger().LogF(4, u"Object ZIM %d couldn't find %s %d in database\n",
                            GetOwner() != nullptr ? GetOwner()->GetTemplateID() : -1, u"PhysicsComponent",
                            GetComponentID());
    }
    // Stands as the slope limit when no world configuration row comes back.
    float maxSlope = kDefaultMaxSlope;
    KYNMsg5001 world;
    world.tableName = u"WorldConfig";
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &world, KYN_MSG_SITE);
    if (world.row != nullptr)
    {
        GetDBValueFloat(world.row, u"WorldConfig", u"character_max_slope", maxSlope);
    }

    // Speed, turn rate, air speed and size go through AtLeast. The jump, double jump and jump air
    // speed values are passed on as read, so a template may set those to zero.
    const float speed = AtLeast(values.speed, kDefaultSpeed);
    // The column is taken as degrees and converted before the limit is tested, so the limit
    // applies to radians: 180 in the table becomes about 3.14.
    mRotationSpeed = AtLeast(values.rotSpeed * kPi / 180.0f, kDefaultRotSpeed);
    const float airSpeed = AtLeast(values.airSpeed, kDefaultAirSpeed);
    mPlayerHeight = AtLeast(values.playerHeight, kDefaultPlayerHeight);
    mPlayerRadius = AtLeast(values.playerRadius, kDefaultPlayerRadius);
    // Types 0 to 4 are kept; -1 or 5, for example, becomes kDefaultShapeType.
    mShapeType =
        values.shapeType < 0 || values.shapeType > kLargestShapeType ? kDefaultShapeType : values.shapeType;
    mCollisionGroup = values.collisionGroup < 0 || values.collisionGroup > kLargestCollisionGroup
                          ? kDefaultCollisionGroup
                          : values.collisionGroup;

    const KYNOBJID ownerID = GetOwner() != nullptr ? GetOwner()->GetObjectID() : 0;
    // The asset is used only when one is named, the shape type is 0 and physics is to be created.
    // A template with an asset and shape type 4 is built here from its height and radius, and the
    // asset name is ignored.
    if (values.physicsAsset.empty() || mShapeType != 0 || !IsCreatePhysics())
    {
        PhysicsGetWorldMsg zone;
        zone.worldIndex = 0;
        Table().SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &zone, KYN_MSG_SITE);
        mCharacter = std::make_unique<PeCharacterBase>(
            zone.world, speed, values.jump, values.doubleJump, airSpeed, values.jumpAirSpeed, mPlayerHeight,
            mPlayerRadius, maxSlope, mShapeType, static_cast<uint32_t>(values.collisionGroup), ownerID);
        // The PeCharacterBase object exists either way; without physics creation it just never
        // gets createCharacter called here.
        if (IsCreatePhysics())
        {
            mCharacter->createCharacter(ownerID, GetPosition(), false);
            // Only a reload puts the character straight back into the world. On a first load it
            // stays outside until something such as AddToPhysicsWorld adds it.
            if (reload && CanBeInPhysicsWorld())
            {
                mCharacter->addToWorld();
            }
        }
        // A usable stored rotation is pushed to the character. Otherwise the direction is reversed
        // and the component takes over the character's own rotation, so a bad value, such as all
        // zeros, is replaced instead of passed on.
        if (IsUnitQuaternion(GetRotation()))
        {
            mCharacter->setRotation(GetRotation());
        }
        else
        {
            NiQuaternion rotation;
            mCharacter->getRotation(rotation);
            StoreRotation(rotation);
        }
        return true;
    }
    // From here on the character is requested, not built: everything needed to make it has to
    // travel in the message, and this method does not set mCharacter itself.
    ResMgrRequestResourceMsg request;
    request.fileName = "physics/" + WStringToString(values.physicsAsset);
    request.requesterID = ownerID;
    ResMgrMsg11005& physics = request.physics;
    physics.fileKind = ResMgrMsg11005::kCharacterFile;
    physics.positionX = GetPosition().x;
    physics.positionY = GetPosition().y;
    physics.positionZ = GetPosition().z;
    physics.rotationX = GetRotation().m_fX;
    physics.rotationY = GetRotation().m_fY;
    physics.rotationZ = GetRotation().m_fZ;
    physics.rotationW = GetRotation().m_fW;
    physics.radius = mPlayerRadius;
    physics.height = mPlayerHeight;
    // The request carries the slope limit in radius2.
    physics.radius2 = maxSlope;
    physics.characterSpeed = speed;
    physics.characterJump = values.jump;
    physics.characterDoubleJump = values.doubleJump;
    physics.characterAirSpeed = airSpeed;
    physics.characterJumpAirSpeed = values.jumpAirSpeed;
    physics.shapeType = mShapeType;
    Table().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &request, KYN_MSG_SITE);
    return true;
}

// Reads its own two blocks completely before applying anything, so a stream that ends early
// changes no scale and no bubble. The order is a scales flag with two floats, then a bubble flag,
// an on flag and, if on, the type and animation flag. The base class data follows, so the base
// call has to come last.
void KYNControllablePhysComponent::Unserialize(BitStream& stream, bool initialUpdate)
{
    bool scales = false;
    if (!stream.ReadBool(scales))
    {
        return;
    }
    float gravityScale = 0.0f;
    float velocityScale = 0.0f;
    if (scales && !(stream.Read(gravityScale) && stream.Read(velocityScale)))
    {
        return;
    }
    bool bubbleBlock = false;
    bool bubbleOn = false;
    int32_t bubbleType = 0;
    bool specialAnims = false;
    // Short-circuiting mirrors the layout: each field is read only if the flags before it say it
    // is present. With the block flag set and the on flag clear, just those two bits are consumed;
    // reading the type anyway would shift everything the base class reads afterwards.
    if (!stream.ReadBool(bubbleBlock) || (bubbleBlock && !stream.ReadBool(bubbleOn)) ||
        (bubbleBlock && bubbleOn && !(stream.Read(bubbleType) && stream.ReadBool(specialAnims))))
    {
        return;
    }
    if (scales)
    {
        // Read to their end so that the base block stays in step, then refused.
        if (!std::isfinite(gravityScale) || !std::isfinite(velocityScale))
        {
            GetKynLogger().LogF(
                3, u"Object %lld: replicated movement scales are not numbers; dropped",
                static_cast<long long>(GetOwner() != nullptr ? GetOwner()->GetObjectID() : 0));
        }
        else
        {
            SetGravityScaleValue(gravityScale);
            SetVelocityScaleValue(velocityScale);
            // Cleared after both setters, so scales taken from the stream are not left marked as
            // changed on this side.
            SetScaleChanged(false);
        }
    }
    if (bubbleBlock)
    {
        if (bubbleOn)
        {
            // A character that comes into scope already in its bubble, or that another client put there,
            // shows it here too: the bubble is made and asked for as if this client had asked, and the
            // server's word below confirms it.
            if (mBubble == nullptr && GetOwner() != nullptr)
            {
                ActivateBubbleOfKind(bubbleType, specialAnims);
            }
            // Tested again because the activation above may not have produced a bubble. A bubble
            // that is not in the requested state is left as it is.
            if (mBubble != nullptr && mBubble->IsBubbleRequested())
            {
                mBubble->StartBubble();
            }
        }
        else if (mBubble != nullptr)
        {
            // An update that says the bubble is off ends it, whereas an update without a bubble
            // block leaves it alone. Reset has to run before the pointer is released.
            mBubble->Reset();
            mBubble.reset();
        }
    }
    KYNBasePhysComponent::Unserialize(stream, initialUpdate);
}

// Only ever moves the object up. With ground at 10 and the object at 8 it ends at 10 plus
// kAboveGround; at 10 or 12 it stays put, as it does when no ground height is found.
void KYNControllablePhysComponent::LiftAboveGround(bool fromHigh)
{
    float ground = 0.0f;
    const NiPoint3 position = GetPosition();
    if (!GetGroundHeight(position.x, position.y, position.z, true, fromHigh, ground) ||
        !(ground > position.y))
    {
        return;
    }
    const NiPoint3 lifted(position.x, ground + kAboveGround, position.z);
    StorePosition(lifted);
    // The character needs the new position as well, otherwise StepPath would copy the old one back
    // over the stored position.
    if (mCharacter != nullptr)
    {
        mCharacter->setPosition(lifted);
    }
}

void KYNControllablePhysComponent::Startup(KYNGameObject* owner)
{
    KYNBasePhysComponent::Startup(owner);
    // The base class is started even without an owner, but the lift and the message registration
    // below are skipped.
    if (owner == nullptr)
    {
        return;
    }
    // Only objects whose ID was made on the client are lifted; others keep the position they were
    // given.
    if (KYNGameObjInterface::IsClientMadeID(owner->GetObjectID()))
    {
        LiftAboveGround(false);
    }
    for (const MessageRow& row : MessageTable())
    {
        RegisterMessage(row.prototype, static_cast<Handler>(row.handler));
    }
}

void KYNControllablePhysComponent::AddToPhysicsWorld()
{
    // There may be no character yet, for instance when LoadDataFromTemplate asked for an asset
    // instead of building one.
    if (mCharacter == nullptr)
    {
        return;
    }
    mCharacter->addToWorld();
    SetCollidable(mCharacter->getCollidable());
    SetDebuggerTextEnabled(true);
    if (GetOwner() != nullptr)
    {
        SetDebuggerText(WStringToString(GetOwner()->GetName()));
    }
    ApplyDefaultDebuggerColor();
}

void KYNControllablePhysComponent::RemoveFromPhysicsWorld()
{
    if (mCharacter != nullptr)
    {
        mCharacter->removeFromWorld();
    }
}

// While the override is on, callers see the ghost reference position. The stored position is not
// touched, so GetPosition still gives the component's own.
const NiPoint3& KYNControllablePhysComponent::GetPhysicsPosition() const
{
    return mGhostReferenceOverride ? mGhostReferencePosition : GetPosition();
}

// The base class, bubble and phantom are updated ahead of the early return, so they keep running
// while the character is out of the physics world. The checks after them guarantee a valid owner
// and character, and StepPath and EmulationPath dereference the owner without testing it again.
void KYNControllablePhysComponent::Run(uint32_t timeMs, float frameTime)
{
    mClockArgument = static_cast<float>(timeMs);
    PerfProfileScope scope("KYNControllablePhysComponent::Run");
    KYNBasePhysComponent::Run(timeMs, frameTime);
    if (mBubble != nullptr)
    {
        mBubble->Update(mClockArgument);
    }
    if (mLootBuffPhantom != nullptr)
    {
        // Set before either path moves the character, so the phantom follows the position held at
        // this point, not the one reached later in the frame.
        mLootBuffPhantom->SetPosition(GetPosition());
    }
    KYNGameObject* owner = GetOwner();
    if (!CanBeInPhysicsWorld() || mCharacter == nullptr || owner == nullptr)
    {
        return;
    }
    GetMovementInputValues input;
    const bool answered = owner->iSendMessage(input);
    // Stepping needs both an answer to the input message and local authority, meaning local
    // control or a client-made ID. Another player's character fails the second condition and is
    // emulated; so is a locally controlled one when nothing answers.
    if (answered && (IsLocallyControlled() || KYNGameObjInterface::IsClientMadeID(owner->GetObjectID())))
    {
        StepPath(input, frameTime);
    }
    else
    {
        EmulationPath(frameTime);
    }
}

// Changes the input in place, and the order decides what wins: stuns clear it, the velocity scale
// multiplies what is left, and forced movement then overwrites both. With a scale of 0.5 an input
// of 10 becomes 5, but a forced velocity of 3 stays 3, even on a stunned character.
void KYNControllablePhysComponent::StepPath(GetMovementInputValues& input, float frameTime)
{
    KYNGameObject& owner = *GetOwner();
    HandleMovementCollision();
    IsDead dead;
    owner.iSendMessage(dead);
    if (dead.bDead || mPossessing)
    {
        // The velocities are cleared on the component and on the character, since no step follows
        // that would copy one to the other. Position and rotation stay as they are.
        SetLinearVelocityValue(kZero);
        SetAngularVelocityValue(kZero);
        mCharacter->setLinearVelocity(kZero);
        mCharacter->setAngularVelocity(kZero);
    }
    else
    {
        PerfProfileScope scope("StepCharacter");
        GetStunned stunned;
        msgGetStunned(stunned);
        if (!stunned.bCanMove)
        {
            input.fDeltaVelocityLeft = 0.0f;
            input.fDeltaVelocityForward = 0.0f;
            // Forced movement does not set bJump again, so a character that cannot move does not
            // jump while being pushed.
            input.bJump = false;
        }
        if (!stunned.bCanTurn)
        {
            input.fDeltaRotationYaw = 0.0f;
            input.fDeltaRotationYawAbs = 0.0f;
        }
        input.fDeltaVelocityLeft *= GetVelocityScale();
        input.fDeltaVelocityForward *= GetVelocityScale();
        if (mForcedMovement != nullptr && mForcedMovement->fDuration > 0.0f)
        {
            // Limits the step to the time left, so the duration ends at exactly zero. With 0.05
            // left and a frame of 0.1 it drops to 0 and the movement is cancelled in this frame.
            const float step = std::min(frameTime, mForcedMovement->fDuration);
            mForcedMovement->fDuration -= step;
            // Copied into the input before the cancel below, so the last frame still moves with
            // the forced values and nothing reads mForcedMovement after it has been cancelled.
            input.fDeltaVelocityLeft = mForcedMovement->fVelocityLeft;
            input.fDeltaVelocityForward = mForcedMovement->fVelocityForward;
            input.fDeltaRotationYaw = mForcedMovement->fRotationYaw;
            input.fDeltaRotationYawAbs = mForcedMovement->fRotationYawAbs;
            if (mForcedMovement->fDuration <= 0.0f)
            {
                CancelForcedMovement();
            }
        }
        // Captures by reference, so it uses the input as it stands after the stun, scale and
        // forced movement changes above.
        const auto step = [&]
        {
            ++mStepCount;
            mCharacter->stepCharacter(&owner, input.fDeltaRotationYaw, input.fDeltaRotationYawAbs,
                                      input.fDeltaVelocityLeft, input.fDeltaVelocityForward, input.bJump,
                                      input.bEndJump, GetGravityScale(), input.bJetPack,
                                      input.bUseSmoothedRotation, input.bHover);
        };
        if (mFixedStepOn)
        {
            // Frame time is saved up and spent in whole steps, and the rest carries over. With a
            // step of 0.02 and a frame of 0.05, two steps run and about 0.01 remains; a frame of
            // 0.01 on an empty accumulator runs none.
            mFixedStepAccumulator += frameTime;
            while (mFixedStepAccumulator >= mFixedTimeStep)
            {
                mFixedStepAccumulator -= mFixedTimeStep;
                mCharacter->setTimestep(mFixedTimeStep);
                step();
            }
        }
        else
        {
            mCharacter->setTimestep(frameTime);
            step();
        }
        // The simulation result is taken over only while the character is in the world. Outside
        // it, the stored values are kept.
        if (mCharacter->isInWorld())
        {
            NiPoint3 position;
            mCharacter->getPosition(position);
            StorePosition(position);
            mLastSetPosition = position;
            NiQuaternion rotation;
            mCharacter->getRotation(rotation);
            StoreRotation(rotation);
            NiPoint3 velocity;
            mCharacter->getLinearVelocity(velocity);
            SetLinearVelocityValue(velocity);
            mCharacter->getAngularVelocity(velocity);
            SetAngularVelocityValue(velocity);
            SetSupportedValue(mCharacter->getMovementState() == STATE_GROUND);
        }
        // Picks the stronger of the two turn inputs by size but keeps its sign: -0.8 and 0.5 give
        // -0.8. On a tie the absolute input is used.
        const float turn = std::fabs(input.fDeltaRotationYaw) > std::fabs(input.fDeltaRotationYawAbs)
                               ? input.fDeltaRotationYaw
                               : input.fDeltaRotationYawAbs;
        DoControlledAnimations(input.fDeltaVelocityForward, input.fDeltaVelocityLeft, turn, input.bRolling);
    }
    // Runs for dead and possessing characters too. Client-made objects that are not locally
    // controlled are stepped but send nothing.
    if (IsLocallyControlled())
    {
        SendMovePacket(false);
    }
    // Both paths clear the external force at the end, so it has to be set again for every frame in
    // which it should act.
    mExternalForce = kZero;
}

// Works on local copies from the first line to the messages near the end: extrapolate, correct
// toward the server state, then push out of the terrain. The terrain push comes after the
// correction so that a corrected point is checked as well.
void KYNControllablePhysComponent::EmulationPath(float frameTime)
{
    PerfProfileScope scope("Network emulation");
    KYNGameObject& owner = *GetOwner();
    NiPoint3 position = GetPosition();
    NiQuaternion rotation = GetRotation();
    NiPoint3 velocity = GetLinearVelocity();
    NiPoint3 angularVelocity = GetAngularVelocity();
    // A supported character gets no gravity, otherwise it would be pulled into the ground between
    // corrections.
    const NiPoint3 acceleration = IsSupported() ? kZero : GetWorldGravity() * GetGravityScale();
    velocity = velocity * GetVelocityScale();
    // Uses the velocity from the start of the frame, so it must come before the velocity update.
    // Rising at 4 with an acceleration of -20 over 0.1 seconds gives 0.4 - 0.1 = 0.3 upward, and
    // the velocity then drops to 2. With the two lines swapped the rise would be only 0.1.
    position = position + velocity * frameTime + acceleration * (0.5f * frameTime * frameTime);
    velocity = velocity + acceleration * frameTime;
    {
        PerfProfileScope predict("predict movement");
        CorrectTowardServerState(frameTime, position, velocity, angularVelocity, rotation,
                                 kEmulationRotationTolerance, kEmulationPositionTolerance, false);
    }
    {
        PerfProfileScope adjust("adjust position");
        // Gets the height from before this frame's move along with the new point, and may change
        // both position and velocity.
        PushPointAboveTerrain(&position, &velocity, GetPosition().y);
    }
    {
        PerfProfileScope set("set pos/rot/vels");
        {
            PerfProfileScope setPosition("set position");
            // Unlike StepPath, which stores its results directly, this hands position, rotation
            // and both velocities to the owner as messages.
            SetPosition moved;
            moved.pos = position;
            moved.bIgnoreDirtyFlags = true;
            owner.iSendMessage(moved);
        }
        SetRotation turned;
        turned.w = rotation.m_fW;
        turned.x = rotation.m_fX;
        turned.y = rotation.m_fY;
        turned.z = rotation.m_fZ;
        turned.bIgnoreDirtyFlags = true;
        owner.iSendMessage(turned);
        SetLinearVelocity linear;
        linear.linVelocity = velocity;
        linear.bIgnoreDirtyFlags = true;
        owner.iSendMessage(linear);
        SetAngularVelocity angular;
        angular.angVelocity = angularVelocity;
        angular.bIgnoreDirtyFlags = true;
        owner.iSendMessage(angular);
    }
    {
        PerfProfileScope animations("do predicted anims");
        // Comes after the state messages, so the animations are chosen once this frame's movement
        // has been handed over.
        DoPredictedAnimations();
    }
    // Cleared only after the correction has run, so the same server state does not count as newly
    // received in the next frame.
    ClearServerStateReceived();
    mExternalForce = kZero;
}

// Adds this component's branch to the report tree after the base class has added its own. It
// returns true even when there is no tree to fill. The message must really be a
// GetObjectReportInfo, because the cast does not check it.
bool KYNControllablePhysComponent::msgGetObjectReportInfo(GameMessageBase& message)
{
    KYNBasePhysComponent::msgGetObjectReportInfo(message, false);
    GFxValue* info = static_cast<GetObjectReportInfo&>(message).info;
    if (info == nullptr)
    {
        return true;
    }
    GFxValue& report = info->GetOrCreateMember("Controllable Physics");
    report.GetOrCreateMember("Component ID").SetNumber(kComponentType);
    // Type 0 gets no shape section. For the others mPlayerRadius is reused according to the type:
    // half the edge length of a box, or the radius of a cylinder, sphere or capsule. The height is
    // listed only for cylinder and capsule.
    if (mShapeType != 0)
    {
        GFxValue& shape = report.GetOrCreateMember("Shape information");
        shape.GetOrCreateMember("Shape Type").SetNumber(mShapeType);
        switch (mShapeType)
        {
        case 1:
            shape.GetOrCreateMember("Box").GetOrCreateMember("Half extents length").SetNumber(mPlayerRadius);
            break;
        case 2:
        {
            GFxValue& cylinder = shape.GetOrCreateMember("Cylinder");
            cylinder.GetOrCreateMember("Height").SetNumber(mPlayerHeight);
            cylinder.GetOrCreateMember("Radius").SetNumber(mPlayerRadius);
            break;
        }
        case 3:
            shape.GetOrCreateMember("Sphere").GetOrCreateMember("Radius").SetNumber(mPlayerRadius);
            break;
        case 4:
        {
            GFxValue& capsule = shape.GetOrCreateMember("Capsule");
            capsule.GetOrCreateMember("Height").SetNumber(mPlayerHeight);
            capsule.GetOrCreateMember("Radius").SetNumber(mPlayerRadius);
            break;
        }
        case 5:
            shape.GetOrCreateMember("Axis-aligned Bounding Box")
                .GetOrCreateMember("Half extents length")
                .SetNumber(mPlayerRadius);
            break;
        default:
            shape.GetOrCreateMember("Other").SetString("");
            break;
        }
    }
    // Read again from the database because the load keeps these values only in locals. The report
    // therefore shows them before AtLeast: an air speed under the limit appears as stored,
    // although the character was built with the default.
    CharacterTemplate values;
    if (const TMapTableColumns* row = GameDataRow(&Table(), u"PhysicsComponent", GetComponentID()))
    {
        ReadTemplate(row, values);
    }
    GFxValue& movement = report.GetOrCreateMember("Movement Information");
    movement.GetOrCreateMember("Max Rotation speed (radians per second)").SetNumber(mRotationSpeed);
    movement.GetOrCreateMember("Ground movement speed").SetNumber(mRunSpeedModifier);
    movement.GetOrCreateMember("Jump height").SetNumber(values.jump);
    movement.GetOrCreateMember("Double Jump height").SetNumber(values.doubleJump);
    movement.GetOrCreateMember("Air movement speed").SetNumber(values.airSpeed);
    movement.GetOrCreateMember("Air movement speed while jumping").SetNumber(values.jumpAirSpeed);
    movement.GetOrCreateMember("Recently bounced").SetBoolean(mLaunched);
    movement.GetOrCreateMember("Has a movement bubble").SetBoolean(mBubble != nullptr);
    GFxValue& stuns = report.GetOrCreateMember("Status Effects");
    // These are counts, not flags, so overlapping effects add up: a count that falls from 2 to 1
    // still reports false. The immunities below work the other way round, with anything above 0
    // meaning immune.
    stuns.GetOrCreateMember("Can Move").SetBoolean(mStuns[STUN_MOVE] == 0);
    stuns.GetOrCreateMember("Can Turn").SetBoolean(mStuns[STUN_TURN] == 0);
    stuns.GetOrCreateMember("Can Attack").SetBoolean(mStuns[STUN_ATTACK] == 0);
    stuns.GetOrCreateMember("Can Equip").SetBoolean(mStuns[STUN_EQUIP] == 0);
    stuns.GetOrCreateMember("Can Interact").SetBoolean(mStuns[STUN_INTERACT] == 0);
    GFxValue& immunities = report.GetOrCreateMember("Immunity Effects");
    immunities.GetOrCreateMember("Immune to Stun Move").SetBoolean(mImmunities[IMMUNE_STUN_MOVE] > 0);
    immunities.GetOrCreateMember("Immune to Stun Turn").SetBoolean(mImmunities[IMMUNE_STUN_TURN] > 0);
    immunities.GetOrCreateMember("Immune to Stun Attack").SetBoolean(mImmunities[IMMUNE_STUN_ATTACK] > 0);
    immunities.GetOrCreateMember("Immune to Stun Equip").SetBoolean(mImmunities[IMMUNE_STUN_EQUIP] > 0);
    immunities.GetOrCreateMember("Immune to Stun Interact").SetBoolean(mImmunities[IMMUNE_STUN_INTERACT] > 0);
    GFxValue& animations = report.GetOrCreateMember("Animation info");
    animations.GetOrCreateMember("Last animation group").SetStringW(mLastAnimationName.c_str());
    animations.GetOrCreateMember("Last animation priority").SetNumber(mLastAnimationPriority);
    // The last entry is the current set. The test is required because calling back() on an empty
    // container is undefined.
    if (!mAnimationSets.empty())
    {
        animations.GetOrCreateMember("Current animation set").SetStringW(mAnimationSets.back().c_str());
    }
    report.GetOrCreateMember("Has Loot Buff").SetBoolean(mLootBuffPhantom != nullptr);
    if (mLootBuffPhantom != nullptr)
    {
        report.GetOrCreateMember("Loot buff padding").SetNumber(mLootBuffPadding);
    }
    return true;
}
