// The game messages of the character physics: its registrations in their order, the switch that answers
// most of them, and the stun and immunity counters.
#include "kyngame/components/physics/KYNControllablePhysComponent.h"

#include "kyngame/KYNGameObject.h"
#include "kyngame/components/physics/BubbleHelper.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kynphysics/PeCharacterBase.h"
#include "kynphysics/PePhantomBase.h"
#include "kynresmgr2/AxisAlignedBox.h"

#include "gamemessages/ActivateBubbleBuff.h"
#include "gamemessages/ActivateBubbleBuffFromServer.h"
#include "gamemessages/ActivatePhysics.h"
#include "gamemessages/AddedtoWorld.h"
#include "gamemessages/AllowLocalSpaceUpdate.h"
#include "gamemessages/ApplyAngularImpulse.h"
#include "gamemessages/ApplyExternalForce.h"
#include "gamemessages/ApplyLinearImpulse.h"
#include "gamemessages/BouncePlayer.h"
#include "gamemessages/CancelAirMovement.h"
#include "gamemessages/CancelForceMovement.h"
#include "gamemessages/DeactivateBubbleBuffFromServer.h"
#include "gamemessages/DectivateBubbleBuff.h"
#include "gamemessages/Deflect.h"
#include "gamemessages/Die.h"
#include "gamemessages/EnterStandbyMode.h"
#include "gamemessages/FinishedLoadingScene.h"
#include "gamemessages/ForceMovement.h"
#include "gamemessages/GetAnimationTime.h"
#include "gamemessages/GetAppliedExternalForce.h"
#include "gamemessages/GetBoundingInfo.h"
#include "gamemessages/GetCollisionGroup.h"
#include "gamemessages/GetContactNormals.h"
#include "gamemessages/GetDodgeInfo.h"
#include "gamemessages/GetIsSupported.h"
#include "gamemessages/GetLocalSpaceState.h"
#include "gamemessages/GetMotionConfig.h"
#include "gamemessages/GetMotionState.h"
#include "gamemessages/GetObjectRadius.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/GetPlayerForward.h"
#include "gamemessages/GetPlayerInteraction.h"
#include "gamemessages/GetPosUpdateStats.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetRotSpeed.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/GetSpeed.h"
#include "gamemessages/GetStunImmunity.h"
#include "gamemessages/GetStunned.h"
#include "gamemessages/HKXCharacterLoaded.h"
#include "gamemessages/HasCollided.h"
#include "gamemessages/HasComponentType.h"
#include "gamemessages/KilledPlayer.h"
#include "gamemessages/Knockback.h"
#include "gamemessages/LeaveStandbyMode.h"
#include "gamemessages/MovementStateChanged.h"
#include "gamemessages/OrientToAngle.h"
#include "gamemessages/OrientToObject.h"
#include "gamemessages/OrientToPosition.h"
#include "gamemessages/OverrideFriction.h"
#include "gamemessages/PhysicsComponentReady.h"
#include "gamemessages/PrepareForPossession.h"
#include "gamemessages/SetAirMovement.h"
#include "gamemessages/SetAngularVelocity.h"
#include "gamemessages/SetAnimationSet.h"
#include "gamemessages/SetCollisionGroup.h"
#include "gamemessages/SetDodgeInfo.h"
#include "gamemessages/SetGhostReferencePosition.h"
#include "gamemessages/SetGravityScale.h"
#include "gamemessages/SetLaunchedState.h"
#include "gamemessages/SetLinearVelocity.h"
#include "gamemessages/SetLocalSpaceState.h"
#include "gamemessages/SetLootBuff.h"
#include "gamemessages/SetPhysicsActiveState.h"
#include "gamemessages/SetPosition.h"
#include "gamemessages/SetPossessedObject.h"
#include "gamemessages/SetRotation.h"
#include "gamemessages/SetSkillRunSpeed.h"
#include "gamemessages/SetStunImmunity.h"
#include "gamemessages/SetStunned.h"
#include "gamemessages/SetUpdatable.h"
#include "gamemessages/Teleport.h"
#include "gamemessages/TerminateInteraction.h"
#include "gamemessages/ToggleGhostReferenceOverride.h"
#include "gamemessages/UpdateCollisionGroup.h"
#include "kynutil/KynFrameTimer.h"
#include "kynutil/KynMath.h"

#include <algorithm>
#include <cmath>

namespace
{
const NiPoint3 kZero(0.0f, 0.0f, 0.0f);
constexpr int32_t kLargestRunSpeedModifier = 1000;
// Turns the run speed modifier into a velocity scale: 500 gives 1.0, and the largest modifier,
// 1000, gives 2.0.
constexpr float kRunSpeedScale = 0.002f;
// Compared with squared lengths, which saves a square root. It stands for a length of about
// 0.00035, below which a vector has no usable direction.
constexpr float kSmallestDirectionSquared = 1.1920929e-7f;

template <typename Message> const GameMessageBase* Prototype()
{
    // One object for each message type, living until the program ends, so the table can keep its
    // address.
    static const Message prototype;
    return &prototype;
}

// Changes a counter by a push or a pop, never below 0.
void Count(int32_t& counter, int32_t delta)
{
    // A pop at 0 leaves 0, so a surplus pop does not swallow the next push: 0, pop, push gives 1.
    counter = std::max(0, counter + delta);
}

// One infinite or undefined part is enough to refuse the whole quaternion.
bool IsFiniteQuaternion(const NiQuaternion& q)
{
    return std::isfinite(q.m_fW) && std::isfinite(q.m_fX) && std::isfinite(q.m_fY) && std::isfinite(q.m_fZ);
}
} // namespace

// Lists the messages the component registers for. A row with a method names its own handler; a row
// without one is answered by HandleSwitch or, as with the two local space state messages, by the
// base class. A message that gets a case in the switch should therefore keep nullptr here.
std::span<const KYNControllablePhysComponent::MessageRow> KYNControllablePhysComponent::MessageTable()
{
    using K = KYNControllablePhysComponent;
    // Built on the first call and kept, so the returned span stays valid for as long as the
    // program runs.
    static const MessageRow kRows[] = {
        {Prototype<GetMotionConfig>(), nullptr},
        {Prototype<GetMotionState>(), nullptr},
        {Prototype<Teleport>(), nullptr},
        {Prototype<GetPlayerForward>(), nullptr},
        {Prototype<SetRotation>(), nullptr},
        {Prototype<SetPosition>(), nullptr},
        {Prototype<SetLinearVelocity>(), nullptr},
        {Prototype<SetAngularVelocity>(), nullptr},
        {Prototype<ApplyLinearImpulse>(), nullptr},
        {Prototype<ApplyAngularImpulse>(), nullptr},
        {Prototype<ForceMovement>(), &K::msgForceMovement},
        {Prototype<CancelForceMovement>(), &K::msgCancelForceMovement},
        {Prototype<OrientToObject>(), nullptr},
        {Prototype<OrientToPosition>(), nullptr},
        {Prototype<OrientToAngle>(), nullptr},
        {Prototype<GetSpeed>(), nullptr},
        {Prototype<GetRotSpeed>(), nullptr},
        {Prototype<SetStunned>(), &K::msgSetStunned},
        {Prototype<GetStunned>(), &K::msgGetStunned},
        {Prototype<SetStunImmunity>(), &K::msgSetStunImmunity},
        {Prototype<GetStunImmunity>(), &K::msgGetStunImmunity},
        {Prototype<Knockback>(), &K::msgKnockback},
        {Prototype<SetAirMovement>(), &K::msgSetAirMovement},
        {Prototype<CancelAirMovement>(), &K::msgCancelAirMovement},
        {Prototype<MovementStateChanged>(), &K::msgMovementStateChanged},
        {Prototype<SetDodgeInfo>(), nullptr},
        {Prototype<GetDodgeInfo>(), nullptr},
        {Prototype<Die>(), nullptr},
        {Prototype<SetGravityScale>(), nullptr},
        {Prototype<SetSkillRunSpeed>(), nullptr},
        {Prototype<SetPhysicsActiveState>(), nullptr},
        {Prototype<UpdateCollisionGroup>(), &K::msgUpdateCollisionGroup},
        {Prototype<SetCollisionGroup>(), &K::msgSetCollisionGroup},
        {Prototype<AllowLocalSpaceUpdate>(), &K::msgAllowLocalSpaceUpdate},
        {Prototype<GetBoundingInfo>(), nullptr},
        {Prototype<AddedtoWorld>(), nullptr},
        {Prototype<GetObjectRadius>(), nullptr},
        {Prototype<GetCollisionGroup>(), nullptr},
        {Prototype<EnterStandbyMode>(), nullptr},
        {Prototype<LeaveStandbyMode>(), nullptr},
        {Prototype<SetPossessedObject>(), nullptr},
        {Prototype<PrepareForPossession>(), nullptr},
        {Prototype<HKXCharacterLoaded>(), nullptr},
        {Prototype<ActivatePhysics>(), nullptr},
        {Prototype<BouncePlayer>(), &K::msgBouncePlayer},
        {Prototype<Deflect>(), &K::msgDeflect},
        {Prototype<SetLaunchedState>(), &K::msgSetLaunchedState},
        {Prototype<HasCollided>(), nullptr},
        {Prototype<FinishedLoadingScene>(), nullptr},
        {Prototype<SetLocalSpaceState>(), nullptr},
        {Prototype<GetLocalSpaceState>(), nullptr},
        {Prototype<GetIsSupported>(), nullptr},
        {Prototype<ActivateBubbleBuff>(), nullptr},
        {Prototype<DectivateBubbleBuff>(), nullptr},
        {Prototype<ActivateBubbleBuffFromServer>(), nullptr},
        {Prototype<DeactivateBubbleBuffFromServer>(), nullptr},
        {Prototype<ToggleGhostReferenceOverride>(), &K::msgToggleGhostReferenceOverride},
        {Prototype<SetGhostReferencePosition>(), &K::msgSetGhostReferencePosition},
        {Prototype<GetContactNormals>(), nullptr},
        {Prototype<HasComponentType>(), nullptr},
        {Prototype<ApplyExternalForce>(), nullptr},
        {Prototype<GetAppliedExternalForce>(), nullptr},
        {Prototype<OverrideFriction>(), nullptr},
        {Prototype<GetObjectReportInfo>(), &K::msgGetObjectReportInfo},
        {Prototype<SetLootBuff>(), nullptr},
        {Prototype<SetAnimationSet>(), nullptr},
    };
    return kRows;
}

// The switch comes first and the base class sees only what the switch did not answer. A case that
// returns true thus hides the message from the base class, even if it did nothing.
bool KYNControllablePhysComponent::iSendMessage(GameMessageBase& message)
{
    if (HandleSwitch(message))
    {
        return true;
    }
    return KYNBasePhysComponent::iSendMessage(message);
}

bool KYNControllablePhysComponent::IsLocalPlayerObject() const
{
    return GetOwner() != nullptr && GetOwner()->IsLocalPlayer();
}

// Returns whether the character now has the wanted rotation. A refused rotation leaves both the
// character and the stored value as they were. The input need not have unit length: (2, 0, 0, 0)
// is stored as (1, 0, 0, 0).
bool KYNControllablePhysComponent::ApplyRotation(const NiQuaternion& wanted)
{
    // A zero or broken quaternion would turn into numbers that are not numbers in the character.
    if (!IsFiniteQuaternion(wanted) || NiQuaternion::Dot(wanted, wanted) < kSmallestDirectionSquared)
    {
        return false;
    }
    const NiQuaternion& current = GetRotation();
    // An exact comparison with the stored rotation, which spares the character a needless update.
    if (wanted.m_fW == current.m_fW && wanted.m_fX == current.m_fX && wanted.m_fY == current.m_fY &&
        wanted.m_fZ == current.m_fZ)
    {
        return true;
    }
    NiQuaternion rotation = wanted;
    rotation.Normalize();
    // Finite parts can still overflow when they are squared, so the normalized result is tested
    // again.
    if (!IsFiniteQuaternion(rotation))
    {
        return false;
    }
    if (mCharacter != nullptr)
    {
        // The character and the stored rotation must change together, as other code here reads
        // only the stored one.
        mCharacter->setRotation(rotation);
    }
    StoreRotation(rotation);
    return true;
}

// Turns the character to look along a direction. It goes through the SetRotation message of this
// component, so the checks in ApplyRotation also cover a quaternion made from a poor direction.
void KYNControllablePhysComponent::OrientAlong(const NiPoint3& direction)
{
    NiQuaternion facing;
    QuatLookRotation(facing, direction);
    SetRotation rotation;
    rotation.w = facing.m_fW;
    rotation.x = facing.m_fX;
    rotation.y = facing.m_fY;
    rotation.z = facing.m_fZ;
    iSendMessage(rotation);
}

// A new position is always applied, to the character as well as to the stored value, and restarts
// the repeat timer. The comparison is exact, so the smallest difference counts as a move.
void KYNControllablePhysComponent::SetPositionMessage(GameMessageBase& message)
{
    const NiPoint3 position = static_cast<SetPosition&>(message).pos;
    const uint32_t now = GetKynFrameTimer().GetTimeMs();
    if (position == GetPosition())
    {
        // The same place again re-places the character only now and then, so a stuck proxy is freed.
        if (now - mLastSetPositionTime > kSamePositionRepeatMs)
        {
            if (mCharacter != nullptr)
            {
                mCharacter->setPosition(position);
            }
            mLastSetPositionTime = now;
        }
    }
    else
    {
        if (mCharacter != nullptr)
        {
            mCharacter->setPosition(position);
        }
        mLastSetPosition = position;
        mLastSetPositionTime = now;
        StorePosition(position);
    }
    // Both branches end up here: being placed somewhere, even at the same spot, cuts a forced
    // movement's duration to 0, so it does not carry the character on from there.
    if (mForcedMovement != nullptr)
    {
        mForcedMovement->fDuration = 0.0f;
    }
}

// Stops the character, moves it, then turns it if asked, each by a message to the owner. The
// caller has checked that there is an owner.
void KYNControllablePhysComponent::TeleportMessage(GameMessageBase& message)
{
    const auto& teleport = static_cast<Teleport&>(message);
    float ground = teleport.pos.y;
    // The search for ground uses the new x and z but the character's present height.
    const bool answered =
        GetGroundHeight(teleport.pos.x, GetPosition().y, teleport.pos.z, true, true, ground);
    float y = teleport.pos.y;
    if (answered)
    {
        // Without bIgnoreY the ground is only a lower limit: asked for 10 over ground at 12 the
        // character goes to 12, asked for 20 it goes to 20. With bIgnoreY it goes to 12 in both
        // cases. If no ground was found, the requested height stands.
        y = teleport.bIgnoreY ? ground : std::max(teleport.pos.y, ground);
    }
    KYNGameObject& owner = *GetOwner();
    SetLinearVelocity stop;
    stop.linVelocity = kZero;
    owner.iSendMessage(stop);
    SetPosition moved;
    // The small lift keeps the character from starting inside the ground.
    moved.pos = NiPoint3(teleport.pos.x, y + kAboveGround, teleport.pos.z);
    owner.iSendMessage(moved);
    if (teleport.bSetRotation)
    {
        SetRotation rotation;
        rotation.w = teleport.w;
        rotation.x = teleport.x;
        rotation.y = teleport.y;
        rotation.z = teleport.z;
        owner.iSendMessage(rotation);
    }
}

// Puts the character on the ground, reports the kill where that applies and clears what slowed,
// sped up or stunned the character in life.
void KYNControllablePhysComponent::DieMessage(GameMessageBase& message)
{
    const auto& death = static_cast<Die&>(message);
    KYNGameObject& owner = *GetOwner();
    NiPoint3 place = GetPosition();
    float ground = 0.0f;
    // Without an answer the character stays where it died, and that place is also the one reported
    // below.
    if (GetGroundHeight(place.x, place.y, place.z, true, false, ground))
    {
        place.y = ground;
        if (mCharacter != nullptr)
        {
            mCharacter->setPosition(place);
        }
    }
    // Only deaths that came over the network, of a character and with a known killer, are
    // reported. A local death message or a killer ID of 0 skips the report but not the reset
    // below.
    if ((message.flags & GameMessageBase::kFromNetwork) != 0 && owner.IsCharacter() && death.killerID != 0)
    {
        ::GetRotation rotation;
        // The switch has no case for this message, so the base class fills it in.
        iSendMessage(rotation);
        // Addressed to the killer's object, not to the one that died.
        GameMsgWrapper<KilledPlayer> killed(death.killerID);
        killed.msg.playerID = owner.GetObjectID();
        killed.msg.killerID = death.killerID;
        killed.msg.deathPos = place;
        killed.msg.deathRot = NiQuaternion(rotation.w, rotation.x, rotation.y, rotation.z);
        SendToGameObjects(&Table(), killed);
    }
    // The counters are set to 0 at once instead of being popped one by one. Pops that still arrive
    // for old stuns do no harm, since Count stops at 0.
    std::fill(std::begin(mStuns), std::end(mStuns), 0);
    mRunSpeedModifier = 0;
    SetVelocityScaleValue(1.0f);
}

// Tells the owner's object that its physics can be used. The message is handed over with
// std::move, so it must not be touched after the call. The owner must exist, which both callers
// can rely on.
void KYNControllablePhysComponent::PostPhysicsComponentReady()
{
    auto ready = std::make_unique<GameMsgWrapper<PhysicsComponentReady>>(GetOwner()->GetObjectID());
    ready->msg.bPhantomPhysics = false;
    Table().PostInterfaceMessage(KYN_INTERFACE_GAMEOBJ, 1.0f, std::move(ready), KYN_MSG_SITE);
}

// Called both when the object enters the world and when its character is loaded, as either may
// come first; whichever comes second finds both the character and the owner's role.
void KYNControllablePhysComponent::MarkLocalPlayerCharacter()
{
    if (mCharacter != nullptr && IsLocalPlayerObject())
    {
        mCharacter->setIsPlayer(true);
    }
}

// Looks up which clips the object has, holds the local player back until its scene is ready, and
// enters physics if the character is already there. If the character comes later,
// CharacterLoadedMessage does that last part.
void KYNControllablePhysComponent::AddedtoWorldMessage()
{
    KYNGameObject& owner = *GetOwner();
    SetUpdatable updatable;
    updatable.bUpdatable = true;
    owner.iSendMessage(updatable);
    // Fills the table that the animation choices depend on. The plain names are asked for, without
    // an animation set and without a bubble's names.
    for (int32_t index = 0; index < kAnimationCount; ++index)
    {
        GetAnimationTime time;
        time.animationID = kAnimationNames[index];
        owner.iSendMessage(time);
        mHasAnimation[index] = time.time > 0.0f;
    }
    if (IsLocalPlayerObject())
    {
        // The local player waits for its scene before it walks.
        SetPhysicsActiveState inactive;
        // The counterpart is FinishedLoadingSceneMessage, which sets the state active again.
        inactive.isActive = false;
        owner.iSendMessage(inactive);
        MarkLocalPlayerCharacter();
    }
    if (mCharacter != nullptr && mCharacter->getProxy() != nullptr && IsCreatePhysics())
    {
        // Checked after the inactive message above, so that a local player still waiting for its
        // scene is judged by its new state.
        if (CanBeInPhysicsWorld())
        {
            AddToPhysicsWorld();
        }
        PostPhysicsComponentReady();
    }
}

// Takes over a character that was loaded after the object was made. Position, rotation and
// collision group may have changed in the meantime, so they are copied into it before it enters
// the physics world.
void KYNControllablePhysComponent::CharacterLoadedMessage(GameMessageBase& message)
{
    PeCharacterBase* loaded = static_cast<HKXCharacterLoaded&>(message).objNode;
    if (loaded == nullptr)
    {
        return;
    }
    // The component owns the character from here on, and a previous one is destroyed. A message
    // without a character has left the old one in place.
    mCharacter.reset(loaded);
    mCharacter->setPosition(GetPosition());
    mCharacter->setRotation(GetRotation());
    mCharacter->setCollisionFilterInfo(static_cast<uint32_t>(mCollisionGroup), false);
    PostPhysicsComponentReady();
    if (CanBeInPhysicsWorld())
    {
        AddToPhysicsWorld();
    }
    MarkLocalPlayerCharacter();
}

void KYNControllablePhysComponent::ActivatePhysicsMessage(bool activate)
{
    if (activate)
    {
        AddToPhysicsWorld();
        Activate();
        return;
    }
    // Must come before the removal: the velocities are cleared first and then a move packet is
    // sent, so the packet follows the stop and not the last movement.
    if (IsLocallyControlled())
    {
        SetLinearVelocityValue(kZero);
        SetAngularVelocityValue(kZero);
        SendMovePacket(true);
    }
    RemoveFromPhysicsWorld();
    Deactivate();
}

void KYNControllablePhysComponent::FinishedLoadingSceneMessage()
{
    // Lifted first, so that physics does not start with the character below the ground that has
    // just been loaded.
    LiftAboveGround(false);
    SetPhysicsActiveState active;
    active.isActive = true;
    GetOwner()->iSendMessage(active);
}

void KYNControllablePhysComponent::ActivateBubble(const std::u16string& type, bool specialAnims)
{
    ActivateBubbleOfKind(BubbleHelper::BubbleKindFromName(type), specialAnims);
}

// The kind and the special animations count only when the bubble is first made. If there is one
// already, it is just requested again and keeps its old kind.
void KYNControllablePhysComponent::ActivateBubbleOfKind(int32_t kind, bool specialAnims)
{
    if (mBubble == nullptr)
    {
        mBubble = std::make_unique<BubbleHelper>(&Table());
        mBubble->Init(GetOwner()->GetObjectID(), kind, mClockArgument, specialAnims);
    }
    mBubble->RequestBubble();
}

// The padding adds up over several messages, and a negative radius takes some away. The phantom
// cannot be resized here, so it is thrown away and built anew each time.
void KYNControllablePhysComponent::SetLootBuffMessage(float paddingRadius)
{
    // The sum is cut to a whole number after each message, not at the end: 2.5 added twice to 0
    // gives 2 and then 4, not 5.
    mLootBuffPadding = std::trunc(mLootBuffPadding + paddingRadius);
    if (mLootBuffPhantom != nullptr)
    {
        // Taken out of the world before it is destroyed, so the world does not keep a phantom that
        // is gone.
        mLootBuffPhantom->RemoveFromWorld();
        mLootBuffPhantom.reset();
    }
    // With no padding left there is no phantom at all.
    if (mLootBuffPadding < kSmallestTemplateValue)
    {
        return;
    }
    // Unmarked, so that the listener of a marked phantom does not hear it as well; its own listener tells
    // every marked phantom it meets (loot, a giver's conduct cylinder) of the character.
    mLootBuffPhantom = std::make_unique<PePhantomBase>(GetOwner()->GetObjectID(), true);
    // The padding widens the capsule in both measures: height 4 and radius 1 with padding 2 become
    // 6 and 3.
    mLootBuffPhantom->CreateCapsulePhantom(mPlayerHeight + mLootBuffPadding, mPlayerRadius + mLootBuffPadding,
                                           GetPosition(), kLootBuffCollisionGroup, NiQuaternion(), false);
    mLootBuffPhantom->AddOverlapListener(false, false);
    mLootBuffPhantom->AddToWorld();
}

// Keeps a stack whose top names the set in use. Pushing the set that is already on top adds
// nothing, and a pop takes the top away whatever set the message names.
void KYNControllablePhysComponent::SetAnimationSetMessage(const std::u16string& set, bool push)
{
    // The empty string at the bottom stands for no set. It makes back() valid below and is never
    // popped.
    if (mAnimationSets.empty())
    {
        mAnimationSets.emplace_back();
    }
    if (push)
    {
        if (mAnimationSets.back() != set)
        {
            mAnimationSets.push_back(set);
        }
    }
    else if (mAnimationSets.size() > 1)
    {
        mAnimationSets.pop_back();
    }
}

// Answers a message by its ID and returns true if it was dealt with. Many cases need the character
// or the owner; when that is null they leave the message's fields as the sender set them and still
// return true, so a sender should fill in sensible defaults.
bool KYNControllablePhysComponent::HandleSwitch(GameMessageBase& message)
{
    KYNGameObject* owner = GetOwner();
    PeCharacterBase* character = mCharacter.get();
    switch (message.messageID)
    {
    case GetMotionConfig::kID:
        if (character != nullptr)
        {
            static_cast<GetMotionConfig&>(message).jumpHeight = character->getJumpHeight();
        }
        return true;
    case GetMotionState::kID:
        if (character != nullptr)
        {
            static_cast<GetMotionState&>(message).state = character->getMovementState();
        }
        return true;
    case Teleport::kID:
        if (owner != nullptr)
        {
            TeleportMessage(message);
        }
        return true;
    case GetPlayerForward::kID:
        QuatGetZAxis(static_cast<GetPlayerForward&>(message).fwd, GetRotation());
        return true;
    case SetRotation::kID:
    {
        const auto& rotation = static_cast<SetRotation&>(message);
        // The result is ignored: a refused rotation still counts as answered and is not passed to
        // the base class.
        ApplyRotation(NiQuaternion(rotation.w, rotation.x, rotation.y, rotation.z));
        return true;
    }
    case SetPosition::kID:
        SetPositionMessage(message);
        return true;
    case SetLinearVelocity::kID:
    {
        const NiPoint3& velocity = static_cast<SetLinearVelocity&>(message).linVelocity;
        // An unchanged velocity is skipped for both the character and the stored value.
        if (velocity != GetLinearVelocity())
        {
            if (character != nullptr)
            {
                character->setLinearVelocity(velocity);
            }
            SetLinearVelocityValue(velocity);
        }
        return true;
    }
    case SetAngularVelocity::kID:
    {
        const NiPoint3& velocity = static_cast<SetAngularVelocity&>(message).angVelocity;
        if (velocity != GetAngularVelocity())
        {
            if (character != nullptr)
            {
                character->setAngularVelocity(velocity);
            }
            SetAngularVelocityValue(velocity);
        }
        return true;
    }
    // Accepted without any effect. Returning true keeps them from the base class, so an impulse
    // does not move a character.
    case ApplyLinearImpulse::kID:
    case ApplyAngularImpulse::kID:
    case EnterStandbyMode::kID:
    case LeaveStandbyMode::kID:
    case GetPosUpdateStats::kID:
        return true;
    case OrientToObject::kID:
    {
        // The leading :: is needed because the component has a method of the same name, which
        // would hide the message type.
        GameMsgWrapper<::GetPosition> where(static_cast<OrientToObject&>(message).objID);
        // If the message is not answered, for example because no object has that ID, the character
        // keeps its rotation.
        if (SendToGameObjects(&Table(), where))
        {
            OrientAlong(where.msg.pos - GetPosition());
        }
        return true;
    }
    case OrientToPosition::kID:
    {
        NiPoint3 direction = static_cast<OrientToPosition&>(message).ni3Posit - GetPosition();
        // Flattened so that the character turns about the upright axis and does not tilt towards a
        // target above or below it.
        direction.y = 0.0f;
        // A target straight above, below or at the character leaves no direction to look along, so
        // the rotation stays.
        if (direction.SqrLength() > kSmallestDirectionSquared)
        {
            OrientAlong(direction);
        }
        return true;
    }
    // Turns an angle in radians into a point one step away and lets OrientToPosition do the rest,
    // which subtracts the position again.
    case OrientToAngle::kID:
    {
        const auto& angle = static_cast<OrientToAngle&>(message);
        NiPoint3 base(0.0f, 0.0f, 1.0f);
        // An absolute angle is measured from the world's z axis, a relative one from where the
        // character looks now.
        if (angle.bRelativeToCurrent && owner != nullptr)
        {
            GetPlayerForward forward;
            owner->iSendMessage(forward);
            base = forward.fwd;
        }
        const float turn = -angle.fAngle;
        const float c = std::cos(turn);
        const float s = std::sin(turn);
        // A rotation of the base direction about the y axis by the negated angle. For an angle of
        // a quarter turn from z, c is 0 and s is -1, so the direction becomes (-1, 0, 0).
        const NiPoint3 direction(base.x * c + base.z * s, base.y, -base.x * s + base.z * c);
        if (owner != nullptr)
        {
            OrientToPosition toward;
            toward.ni3Posit = GetPosition() + direction;
            owner->iSendMessage(toward);
        }
        return true;
    }
    case GetSpeed::kID:
        if (character != nullptr)
        {
            static_cast<GetSpeed&>(message).speed = character->getSpeed();
        }
        return true;
    case GetRotSpeed::kID:
        static_cast<GetRotSpeed&>(message).rotSpeed = mRotationSpeed;
        return true;
    case SetDodgeInfo::kID:
        // Enables are counted, so two sources can each enable dodging and it lasts until both have
        // taken it back.
        mDodgeCounter += static_cast<SetDodgeInfo&>(message).bDodgeEnable ? 1 : -1;
        return true;
    case GetDodgeInfo::kID:
    {
        auto& dodge = static_cast<GetDodgeInfo&>(message);
        dodge.bDodgeEnabled = mDodgeCounter != 0;
        dodge.fDodgeSpeed = kDodgeSpeed;
        return true;
    }
    case Die::kID:
        if (owner != nullptr)
        {
            DieMessage(message);
        }
        return true;
    case SetGravityScale::kID:
    {
        const float scale = static_cast<SetGravityScale&>(message).scale;
        if (scale != GetGravityScale())
        {
            // The changed mark is set only for a real difference, so repeating the same scale
            // causes no further work.
            SetGravityScaleValue(scale);
            SetScaleChanged(true);
        }
        return true;
    }
    case SetSkillRunSpeed::kID:
        // Values outside 0 to 1000 are cut to that range: 750 gives a velocity scale of 1.5, while
        // 2000 is cut to 1000 and gives 2.0.
        mRunSpeedModifier =
            std::clamp(static_cast<SetSkillRunSpeed&>(message).Modifier, 0, kLargestRunSpeedModifier);
        SetVelocityScaleValue(static_cast<float>(mRunSpeedModifier) * kRunSpeedScale);
        SetScaleChanged(true);
        return true;
    case SetPhysicsActiveState::kID:
    {
        const bool active = static_cast<SetPhysicsActiveState&>(message).isActive;
        if (active != IsPhysicsActiveValue())
        {
            // The permission is read before and after the change, and only a real change of it
            // moves the character in or out. This avoids adding it twice when something other than
            // the active state also keeps it out.
            const bool wasAllowed = CanBeInPhysicsWorld();
            SetPhysicsActiveValue(active);
            const bool allowed = CanBeInPhysicsWorld();
            if (allowed && !wasAllowed)
            {
                AddToPhysicsWorld();
            }
            else if (!allowed && wasAllowed)
            {
                RemoveFromPhysicsWorld();
            }
        }
        return true;
    }
    case GetBoundingInfo::kID:
    {
        // Only the parts the sender asked for are filled in; the others keep their values.
        auto& bounds = static_cast<GetBoundingInfo&>(message);
        if (character != nullptr)
        {
            if (bounds.bGetRadius)
            {
                bounds.radius = character->getPlayerRadius();
            }
            if (bounds.bGetHeight)
            {
                bounds.height = character->getPlayerHeight();
            }
            if (bounds.bGetCorners)
            {
                AxisAlignedBox box;
                character->getBoundingBox(box);
                bounds.botCorner = box.minPoint;
                bounds.topCorner = box.maxPoint;
            }
        }
        return true;
    }
    case AddedtoWorld::kID:
        if (owner != nullptr)
        {
            AddedtoWorldMessage();
        }
        return true;
    case GetObjectRadius::kID:
        if (character != nullptr)
        {
            static_cast<GetObjectRadius&>(message).radius = character->getPlayerRadius();
        }
        return true;
    case GetCollisionGroup::kID:
        static_cast<GetCollisionGroup&>(message).colGroup = mCollisionGroup;
        return true;
    case SetPossessedObject::kID:
        // Ends the state that PrepareForPossession began, whichever object the message names.
        mPossessing = false;
        return true;
    case PrepareForPossession::kID:
        mPossessing = true;
        return true;
    case HKXCharacterLoaded::kID:
        if (owner != nullptr)
        {
            CharacterLoadedMessage(message);
        }
        return true;
    case ActivatePhysics::kID:
        ActivatePhysicsMessage(static_cast<ActivatePhysics&>(message).bActivate);
        return true;
    case HasCollided::kID:
        // A missing character leaves the sender's count alone and does not set it to 0.
        if (character != nullptr)
        {
            static_cast<HasCollided&>(message).collisions =
                static_cast<uint32_t>(character->getCollisionCount());
        }
        return true;
    case FinishedLoadingScene::kID:
        if (owner != nullptr)
        {
            FinishedLoadingSceneMessage();
        }
        return true;
    case GetIsSupported::kID:
        if (character != nullptr)
        {
            static_cast<GetIsSupported&>(message).isSupported = character->isSupported();
        }
        return true;
    case ActivateBubbleBuff::kID:
        if (owner != nullptr)
        {
            const auto& bubble = static_cast<ActivateBubbleBuff&>(message);
            ActivateBubble(bubble.wszType, bubble.bSpecialAnims);
        }
        return true;
    // The same path as the local message, so if both arrive, the second finds the bubble and just
    // requests it again.
    case ActivateBubbleBuffFromServer::kID:
        if (owner != nullptr)
        {
            const auto& bubble = static_cast<ActivateBubbleBuffFromServer&>(message);
            ActivateBubble(bubble.wszType, bubble.bSpecialAnims);
        }
        return true;
    case DectivateBubbleBuff::kID:
    case DeactivateBubbleBuffFromServer::kID:
        if (mBubble != nullptr)
        {
            // Asks for the removal only. mBubble itself stays set, so a test for null does not
            // tell whether a bubble is showing.
            mBubble->RequestRemoval();
        }
        return true;
    case GetContactNormals::kID:
        if (character != nullptr)
        {
            character->getContactNormals(static_cast<GetContactNormals&>(message).normals);
        }
        return true;
    case HasComponentType::kID:
    {
        auto& has = static_cast<HasComponentType&>(message);
        // Sets true for its own type and otherwise writes nothing, so that a yes from another
        // component is not wiped out.
        if (has.iComponent == kComponentType)
        {
            has.bHasComponent = true;
        }
        return true;
    }
    case ApplyExternalForce::kID:
        // Forces add up, so several sources can push at once; a source stops by sending the
        // opposite of its force. Reading the sum does not clear it.
        mExternalForce += static_cast<ApplyExternalForce&>(message).niForce;
        return true;
    case GetAppliedExternalForce::kID:
        static_cast<GetAppliedExternalForce&>(message).niForce = mExternalForce;
        return true;
    case OverrideFriction::kID:
        if (character != nullptr)
        {
            const auto& friction = static_cast<OverrideFriction&>(message);
            character->setFrictionOverride(friction.bEnableOverride, friction.fFriction);
        }
        return true;
    case SetLootBuff::kID:
        if (owner != nullptr)
        {
            SetLootBuffMessage(static_cast<SetLootBuff&>(message).fBuffPaddingRadius);
        }
        return true;
    case SetAnimationSet::kID:
    {
        const auto& set = static_cast<SetAnimationSet&>(message);
        SetAnimationSetMessage(set.strSet, set.bPush);
        return true;
    }
    default:
        // Leaves the message to the base class, through iSendMessage.
        return false;
    }
}

// Each kind of stun has its own counter, so overlapping stuns end only when each has been popped.
// The message can carry several kinds at once, and they are handled one after another.
bool KYNControllablePhysComponent::msgSetStunned(GameMessageBase& message)
{
    const auto& stun = static_cast<SetStunned&>(message);
    // Anything other than PUSH counts as a pop.
    const int32_t delta = stun.StateChangeType == StateChangeType::PUSH ? 1 : -1;
    // Ties each flag to its stun counter and its immunity. The two enums are paired by name here,
    // so they need not have the same order.
    const struct
    {
        bool set;
        Stun stun;
        Immunity immunity;
    } flags[] = {
        {stun.bCantMove, STUN_MOVE, IMMUNE_STUN_MOVE},
        {stun.bCantTurn, STUN_TURN, IMMUNE_STUN_TURN},
        {stun.bCantEquip, STUN_EQUIP, IMMUNE_STUN_EQUIP},
        {stun.bCantAttack, STUN_ATTACK, IMMUNE_STUN_ATTACK},
        {stun.bCantInteract, STUN_INTERACT, IMMUNE_STUN_INTERACT},
    };
    for (const auto& flag : flags)
    {
        // One immunity is enough to skip the flag, unless the message overrides immunities. Only
        // this kind is skipped; the rest of the message still applies.
        if (!flag.set || (!stun.bIgnoreImmunity && mImmunities[flag.immunity] >= 1))
        {
            continue;
        }
        // Attack stuns also keep their start times, for msgGetStunned to report.
        if (flag.stun == STUN_ATTACK)
        {
            if (delta > 0)
            {
                mAttackStunStartTimes.push_back(GetKynFrameTimer().GetTimeMs());
            }
            else if (!mAttackStunStartTimes.empty())
            {
                // A pop does not say which stun it ends, so the oldest is dropped. With stuns
                // begun at 100 and 300, one pop leaves 300 as the reported time.
                mAttackStunStartTimes.pop_front();
            }
        }
        Count(mStuns[flag.stun], delta);
        // Tested after counting, so 1 means that this push was the first. Further stuns on top of
        // it do not end anything again.
        if (flag.stun == STUN_INTERACT && delta > 0 && mStuns[STUN_INTERACT] == 1 && IsLocalPlayerObject())
        {
            // The first stun that stops interacting ends the current interaction.
            KYNGameObject& owner = *GetOwner();
            GetPlayerInteraction interaction;
            owner.iSendMessage(interaction);
            // An interaction of 0 means that there is none to end.
            if (interaction.interaction != 0)
            {
                TerminateInteraction end;
                end.type = TerminateInteractionType::user;
                end.ObjIDTerminator = owner.GetObjectID();
                owner.iSendMessage(end);
                // Both sides must hear of it: the player above and here the object it was
                // interacting with. Each is told that the player is the one who ended it.
                GameMsgWrapper<TerminateInteraction> other(interaction.interaction);
                other.msg.type = TerminateInteractionType::user;
                other.msg.ObjIDTerminator = owner.GetObjectID();
                SendToGameObjects(&Table(), other);
            }
        }
    }
    return true;
}

// The answer is the reverse of the counters: the character can do something when no stun of that
// kind is left.
bool KYNControllablePhysComponent::msgGetStunned(GameMessageBase& message)
{
    auto& stunned = static_cast<GetStunned&>(message);
    stunned.bCanMove = mStuns[STUN_MOVE] == 0;
    stunned.bCanTurn = mStuns[STUN_TURN] == 0;
    stunned.bCanAttack = mStuns[STUN_ATTACK] == 0;
    stunned.bCanEquip = mStuns[STUN_EQUIP] == 0;
    stunned.bCanInteract = mStuns[STUN_INTERACT] == 0;
    // The time is that of the oldest attack stun still in force. Without one the field is not
    // written.
    if (mStuns[STUN_ATTACK] > 0 && !mAttackStunStartTimes.empty())
    {
        stunned.uiCantAttackTime = mAttackStunStartTimes.front();
    }
    return true;
}

// Immunities are counted like stuns, so two sources of the same immunity must both be popped
// before it ends.
bool KYNControllablePhysComponent::msgSetStunImmunity(GameMessageBase& message)
{
    const auto& immunity = static_cast<SetStunImmunity&>(message);
    const int32_t delta = immunity.StateChangeType == StateChangeType::PUSH ? 1 : -1;
    // The position in this array is used as the Immunity value, so it must follow that enum and
    // match the array in msgGetStunImmunity. A new immunity has to be added in both. Attack comes
    // before equip here, unlike in msgSetStunned.
    const bool flags[IMMUNITY_COUNT] = {
        immunity.bImmuneToStunMove,
        immunity.bImmuneToStunTurn,
        immunity.bImmuneToStunAttack,
        immunity.bImmuneToStunEquip,
        immunity.bImmuneToStunInteract,
        immunity.bImmuneToKnockback,
        immunity.bImmuneToInterrupt,
        immunity.bImmuneToSpeed,
        immunity.bImmuneToBasicAttack,
        immunity.bImmuneToDOT,
        immunity.bImmuneToImaginationGain,
        immunity.bImmuneToImaginationLoss,
        immunity.bImmuneToQuickbuildInterrupt,
    };
    for (int32_t index = 0; index < IMMUNITY_COUNT; ++index)
    {
        if (flags[index])
        {
            Count(mImmunities[index], delta);
        }
    }
    return true;
}

bool KYNControllablePhysComponent::msgGetStunImmunity(GameMessageBase& message)
{
    auto& immunity = static_cast<GetStunImmunity&>(message);
    // Pointers to the fields of the message, in the same order as in msgSetStunImmunity, so that
    // one loop can fill them. Unlike a stun time, each field is written whether the answer is yes
    // or no.
    bool* const flags[IMMUNITY_COUNT] = {
        &immunity.bImmuneToStunMove,
        &immunity.bImmuneToStunTurn,
        &immunity.bImmuneToStunAttack,
        &immunity.bImmuneToStunEquip,
        &immunity.bImmuneToStunInteract,
        &immunity.bImmuneToKnockback,
        &immunity.bImmuneToInterrupt,
        &immunity.bImmuneToSpeed,
        &immunity.bImmuneToBasicAttack,
        &immunity.bImmuneToDOT,
        &immunity.bImmuneToImaginationGain,
        &immunity.bImmuneToImaginationLoss,
        &immunity.bImmuneToQuickbuildInterrupt,
    };
    for (int32_t index = 0; index < IMMUNITY_COUNT; ++index)
    {
        *flags[index] = mImmunities[index] > 0;
    }
    return true;
}

// Switches the character between the default group and its own. The stored group is only read, so
// switching back needs no memory of the earlier value.
bool KYNControllablePhysComponent::msgUpdateCollisionGroup(GameMessageBase& message)
{
    if (mCharacter != nullptr)
    {
        const int32_t group =
            static_cast<UpdateCollisionGroup&>(message).bToggle ? kDefaultCollisionGroup : mCollisionGroup;
        // Without a character nothing is kept for later; one loaded afterwards starts with the
        // stored group.
        mCharacter->setCollisionFilterInfo(static_cast<uint32_t>(group), true);
    }
    return true;
}

// Changes the group of the character but not mCollisionGroup. GetCollisionGroup still reports the
// stored group, and msgUpdateCollisionGroup without its toggle brings it back.
bool KYNControllablePhysComponent::msgSetCollisionGroup(GameMessageBase& message)
{
    if (mCharacter != nullptr)
    {
        mCharacter->setCollisionFilterInfo(
            static_cast<uint32_t>(static_cast<SetCollisionGroup&>(message).colGroup), true);
    }
    return true;
}

bool KYNControllablePhysComponent::msgAllowLocalSpaceUpdate(GameMessageBase&)
{
    if (mCharacter == nullptr)
    {
        // Reports the message as not handled when there is no character, whereas the two collision
        // group handlers return true in that case.
        return false;
    }
    mCharacter->setAllowLocalSpaceUpdate(true);
    return true;
}

// Only a real change of the switch resets the reference position to where the character stands, so
// repeating the message does not undo a position that was set since.
bool KYNControllablePhysComponent::msgToggleGhostReferenceOverride(GameMessageBase& message)
{
    const bool override = static_cast<ToggleGhostReferenceOverride&>(message).override;
    if (override != mGhostReferenceOverride)
    {
        mGhostReferenceOverride = override;
        mGhostReferencePosition = GetPosition();
    }
    return true;
}

bool KYNControllablePhysComponent::msgSetGhostReferencePosition(GameMessageBase& message)
{
    // Must come after the override is switched on, since msgToggleGhostReferenceOverride replaces
    // the position when the switch changes.
    mGhostReferencePosition = static_cast<SetGhostReferencePosition&>(message).pos;
    return true;
}
