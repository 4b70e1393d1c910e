/*
 * Turns contact messages into hit sounds, wreck tests and a scrape effect, and takes the car
 * through wreck, death and revival. mObjectByContactPoint leads from a point to the object
 * touched, and mContactsByObject from that object to its live points and effect node; removal
 * walks the two in that order. A wreck goes out as death messages to the owner, while Die and
 * Resurrect switch the car's own state. CanWreck and Resurrect share mLastWreckMs, which spaces
 * wrecks out.
 */
#include "kyngame/components/physics/KYNHavokVehiclePhysicsComponent.h"

#include "PhysicsComponentShapes.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/components/physics/VehicleInvincibilityTimer.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kyngame/components/shared/ComponentTimers.h"
#include "kynphysics/PeHavokVehicleBase.h"
#include "kynui/UIChatLine.h"
#include "kynui/UISendMessage.h"
#include "platform/engine/NiMatrix3.h"

#include "gamemessages/ActivatePhysics.h"
#include "gamemessages/AttachRenderEffect.h"
#include "gamemessages/CollisionPointAdded.h"
#include "gamemessages/CollisionPointRemoved.h"
#include "gamemessages/Die.h"
#include "gamemessages/GetNode.h"
#include "gamemessages/PlayFXEffect.h"
#include "gamemessages/RequestDie.h"
#include "gamemessages/SetAngularVelocity.h"
#include "gamemessages/SetCollisionGroup.h"
#include "gamemessages/SetLinearVelocity.h"
#include "gamemessages/StopFXEffect.h"
#include "kynutil/KynFrameTimer.h"
#include "kynutil/KynStringConvert.h"

#include <cinttypes>
#include <cstdio>
#include <memory>

namespace Shapes = PhysicsComponentShapes;

// Object 42 gives "collide42". Starting and stopping an effect both go by this name, so the two
// must build it here.
std::string KYNHavokVehiclePhysicsComponent::CollideEffectName(KYNOBJID objectID)
{
    char name[128];
    std::snprintf(name, sizeof(name), "collide%" PRId64, static_cast<int64_t>(objectID));
    return name;
}

void KYNHavokVehiclePhysicsComponent::PlayOwnerEffect(const std::string& name,
                                                      const std::u16string& effectType) const
{
    if (KYNGameObject* owner = GetOwner())
    {
        PlayFXEffect play;
        play.name = name;
        play.effectType = effectType;
        owner->iSendMessage(play);
    }
}

void KYNHavokVehiclePhysicsComponent::StopOwnerEffect(const std::string& name) const
{
    if (KYNGameObject* owner = GetOwner())
    {
        StopFXEffect stop;
        stop.name = name;
        owner->iSendMessage(stop);
    }
}

// An object that isn't tracked counts as zero contacts, even if some of its points are known in
// mObjectByContactPoint.
size_t KYNHavokVehiclePhysicsComponent::GetContactCount(KYNOBJID objectID) const
{
    const auto found = mContactsByObject.find(objectID);
    return found != mContactsByObject.end() ? found->second.points.size() : 0;
}

// The node is borrowed from the contact entry, which drops it when the object's last point goes.
NiNode* KYNHavokVehiclePhysicsComponent::GetCollideNode(KYNOBJID objectID) const
{
    const auto found = mContactsByObject.find(objectID);
    return found != mContactsByObject.end() ? found->second.node.data() : nullptr;
}

// A closing speed of 12.5 is shown as "12.50", or as "12.50 (removed)" for a contact that ended in
// the same frame.
void KYNHavokVehiclePhysicsComponent::SendDebugCollision(float closingSpeed, bool removedSameFrame) const
{
    char text[128];
    std::snprintf(text, sizeof(text), removedSameFrame ? "%.2f (removed)" : "%.2f",
                  static_cast<double>(closingSpeed));
    UISendMessage chat("SendChat");
    FillChatLine(chat, StringToWString(text));
    Table().SendInterfaceMessage(KYN_INTERFACE_UI, &chat, KYN_MSG_SITE);
}

void KYNHavokVehiclePhysicsComponent::CollisionPointAdded(GameMessageBase& message)
{
    KYNGameObject* owner = GetOwner();
    if (owner == nullptr || owner->IsDead())
    {
        return;
    }
    const auto& point = static_cast<const ::CollisionPointAdded&>(message);
    NiPoint3 away = -point.velocity;
    // Must be read before Unitize, which discards the length; this speed later becomes the force
    // of the wreck.
    const float hitSpeed = away.Length();
    away.Unitize();
    NiPoint3 up = mVehicleBase != nullptr ? mVehicleBase->getUpVector() : NiPoint3(0.0f, 1.0f, 0.0f);
    up.Unitize();
    PlayCollisionAudio(point.closingSpeed);
    if (mDebugCollisions && point.closingSpeed > mDebugMinTolerance)
    {
        SendDebugCollision(point.closingSpeed, point.removedSameFrame);
    }
    // A crash hard enough to wreck the driven car is a wreck test, granted or not, never a scrape; any
    // lighter contact scrapes the driven car as it does every other.
    if (owner->isControlledObject() && point.closingSpeed >= mWreckSpeed &&
        point.normal.Dot(away) > mWreckCosMinAngle && point.normal.Dot(up) < mWreckCosMinAngle)
    {
        // The angle tests let through a fairly direct hit on something that isn't like a floor.
        // With a limit of 60 degrees (0.5), driving straight into a wall gives 1 along the normal
        // and 0 against up, so it counts; landing flat gives 1 against up and doesn't.
        if (CanWreck())
        {
            Wreck(hitSpeed);
        }
        // The point enters neither map, so its later removal finds nothing to undo.
        return;
    }
    // Such a contact has had its sound and its wreck test, but it is already over and must not be
    // tracked.
    if (point.removedSameFrame)
    {
        return;
    }
    // Noted even if the object gets no scrape effect below; CollisionPointRemoved then just drops
    // this entry.
    mObjectByContactPoint[point.pointUniqueID] = point.objectHitID;
    const auto found = mContactsByObject.find(point.objectHitID);
    if (found != mContactsByObject.end())
    {
        found->second.points[point.pointUniqueID] = point.position;
        return;
    }
    // One touched object at a time has the scrape effect.
    if (mContactsByObject.empty() &&
        CreateCollideNode(point.position, point.objectHitID, point.pointUniqueID))
    {
        PlayOwnerEffect(CollideEffectName(point.objectHitID), u"onCollide");
        mCollideEffectOn = true;
        mCollideObjectID = point.objectHitID;
    }
}

// Fills the contact entry only once the owner's render node is known, so on false the map is
// unchanged and a later contact can try again.
bool KYNHavokVehiclePhysicsComponent::CreateCollideNode(const NiPoint3& position, KYNOBJID objectHit,
                                                        uint32_t pointID)
{
    KYNGameObject* owner = GetOwner();
    if (owner == nullptr)
    {
        return false;
    }
    NiMatrix3 rotation;
    GetRotation().ToRotation(rotation);
    // The transpose of a rotation is its inverse, so this turns the world offset into the car's
    // own axes. An unrotated car at (10, 0, 0) touched at (12, 0, 0) gives (2, 0, 0) times
    // kCollideNodeShare.
    const NiPoint3 offset = rotation.Transpose() * ((position - GetPosition()) * kCollideNodeShare);
    GetNode node;
    owner->iSendMessage(node);
    if (node.rnode == nullptr)
    {
        return false;
    }
    NiNodePtr collide = new NiNode();
    collide->SetName("collide0");
    collide->SetTranslate(offset);
    Contacts& contacts = mContactsByObject[objectHit];
    contacts.node = collide;
    contacts.points[pointID] = position;
    node.rnode->AttachChild(collide);
    return true;
}

// The effect lasts until the object's last point goes: with points 7 and 8, removing 7 changes
// only the maps, and removing 8 stops the effect and detaches the node. Unknown points are
// ignored.
void KYNHavokVehiclePhysicsComponent::CollisionPointRemoved(GameMessageBase& message)
{
    const uint32_t pointID = static_cast<const ::CollisionPointRemoved&>(message).pointUniqueID;
    const auto mapped = mObjectByContactPoint.find(pointID);
    if (mapped != mObjectByContactPoint.end())
    {
        const auto tracked = mContactsByObject.find(mapped->second);
        if (tracked != mContactsByObject.end())
        {
            tracked->second.points.erase(pointID);
            if (tracked->second.points.empty())
            {
                StopOwnerEffect(CollideEffectName(mCollideObjectID));
                // A counted copy, which keeps the node alive while it is detached and its entry
                // erased.
                NiNodePtr node = tracked->second.node;
                if (node != nullptr && node->GetParent() != nullptr)
                {
                    node->GetParent()->DetachChild(node);
                }
                mContactsByObject.erase(tracked);
                mCollideObjectID = 0;
                mCollideEffectOn = false;
            }
        }
        mObjectByContactPoint.erase(mapped);
    }
}

// Silences the scrape while the car is slow and restarts it when it speeds up. The flag limits
// this to one message per crossing, and a speed exactly at the threshold changes nothing.
void KYNHavokVehiclePhysicsComponent::updateCollideEffects()
{
    if (mCollideObjectID == 0)
    {
        return;
    }
    if (mCollideEffectOn && mSpeed < kCollideEffectSpeed)
    {
        StopOwnerEffect(CollideEffectName(mCollideObjectID));
        mCollideEffectOn = false;
    }
    else if (!mCollideEffectOn && mSpeed > kCollideEffectSpeed)
    {
        PlayOwnerEffect(CollideEffectName(mCollideObjectID), u"onCollide");
        mCollideEffectOn = true;
    }
}

// The first tilted check without wheel support stores the time, and a later one at least
// kTiltTimeMs after it returns true and clears it. Zero in mUpsideDownSinceMs means that no time
// is stored.
bool KYNHavokVehiclePhysicsComponent::CheckUpsideDown()
{
    if (AreWheelsSupported())
    {
        mUpsideDownSinceMs = 0;
        return false;
    }
    NiPoint3 gravity(0.0f, -1.0f, 0.0f);
    if (mVehicleBase != nullptr)
    {
        NiPoint3 sources;
        if (mVehicleBase->getGravityDirection(sources) > 0)
        {
            gravity = sources;
            gravity.Unitize();
        }
    }
    const NiPoint3 up = mVehicleBase != nullptr ? mVehicleBase->getUpVector() : NiPoint3(0.0f, 1.0f, 0.0f);
    // With unit vectors the product is 1 for an upright car, 0 on its side and -1 on its roof.
    if (!((-up).Dot(gravity) < kTiltLimit))
    {
        return false;
    }
    const uint32_t now = GetKynFrameTimer().GetTimeMs();
    if (mUpsideDownSinceMs == 0)
    {
        mUpsideDownSinceMs = now;
        return false;
    }
    if (now - mUpsideDownSinceMs >= kTiltTimeMs)
    {
        mUpsideDownSinceMs = 0;
        return true;
    }
    return false;
}

// Not a plain query: granting a wreck also starts the next waiting time, so ask only when a wreck
// will follow.
bool KYNHavokVehiclePhysicsComponent::CanWreck()
{
    const uint32_t now = GetKynFrameTimer().GetTimeMs();
    // Unsigned subtraction stays right when the clock wraps: a last wreck 5 ms before the wrap and
    // a time of 5 give 10.
    if (now - mLastWreckMs < kWreckSpacingMs)
    {
        return false;
    }
    mLastWreckMs = now;
    return true;
}

// Names the car as its own killer in both messages, the request first and then the death marked as
// the client's.
void KYNHavokVehiclePhysicsComponent::Wreck(float force)
{
    KYNGameObject* owner = GetOwner();
    if (owner == nullptr)
    {
        return;
    }
    PlayOwnerEffect("", u"onCrash");
    RequestDie request;
    request.killerID = owner->GetObjectID();
    request.killType = KillType::VIOLENT;
    request.directionRelative_Force = force;
    owner->iSendMessage(request);
    ::Die die;
    die.killerID = owner->GetObjectID();
    die.killType = KillType::VIOLENT;
    die.directionRelative_Force = force;
    die.bClientDeath = true;
    owner->iSendMessage(die);
}

void KYNHavokVehiclePhysicsComponent::Die()
{
    mInputLocked = true;
    if (mVehicleBase != nullptr)
    {
        // Neutral input is applied and run through one update before the lock goes on.
        mVehicleBase->setDriverInputDirect(0.0f, 0.0f, false, false, false);
        mVehicleBase->update();
        mVehicleBase->setInputLock(true, true);
    }
    mLastGaugeSpeed = mLastGaugeImagination = kNoGauge;
    if (KYNGameObject* owner = GetOwner())
    {
        SetLinearVelocity linear;
        owner->iSendMessage(linear);
        SetAngularVelocity angular;
        owner->iSendMessage(angular);
        SetCollisionGroup group;
        group.colGroup = kDeathCollisionGroup;
        owner->iSendMessage(group);
    }
    updateWheelVisibility(false, 0.0f);
    updateEffects();
    StopLoopingAudio();
    if (mVehicleBase != nullptr)
    {
        // Comes last, after the messages above have set velocities and collision group.
        mVehicleBase->deactivateChassis();
    }
}

void KYNHavokVehiclePhysicsComponent::Resurrect()
{
    mInputLocked = false;
    // Counts as a wreck for CanWreck, so a revived car can't wreck again until kWreckSpacingMs has
    // passed.
    mLastWreckMs = GetKynFrameTimer().GetTimeMs();
    KYNGameObject* owner = GetOwner();
    if (owner != nullptr)
    {
        ActivatePhysics activate;
        activate.bActivate = true;
        owner->iSendMessage(activate);
        // The timer gets the owner's ID rather than a pointer, and the collision group from the
        // tuning rather than the one Die set.
        ComponentTimers::Start(VehicleInvincibilityTimer::kDelay,
                               std::make_unique<VehicleInvincibilityTimer>(owner->GetObjectID(),
                                                                           mChassisCollisionGroup, &Table()),
                               &Table());
        AttachRenderEffect blink;
        blink.effectType = kBlinkEffectType;
        blink.effectTime = 0.5f;
        blink.fadeStart = 0.0f;
        blink.fadeEnd = 0.6f;
        blink.color = NiColorA(1.0f, 1.0f, 1.0f, 1.0f);
        blink.bAffectIcons = false;
        blink.bAffectEquipment = false;
        owner->iSendMessage(blink);
    }
    updateWheelVisibility(true, 0.0f);
    if (IsInScope() && IsPossessed())
    {
        PlayAudioEvent(mStartEvent);
        PlayAudioEvent(mEngineEvent);
    }
    // Both values are reset together so that no change in skid is seen against the time before
    // death.
    mSkidFactor = mPrevSkidFactor = 0.0f;
    mDustSurfaceType = mTreadSurfaceType = 0;
}
