/*
 * Turns a physics trigger volume's enter and leave callbacks into phantom messages between the
 * volume's owner and the objects that pass through it. The volume hangs its own user data record
 * on the trigger body and holds a reference on that body until release or destruction. Enter and
 * leave share one list of bodies inside, so a repeated enter for a listed body sends nothing. A
 * flag records whether the body was put in the world, and the add and remove calls test and update
 * it.
 */
#include "kynphysics/PeRigidBodyTriggerVolume.h"

#include "kynphysics/PePhantomBaseListener.h"
#include "kynphysics/PeUtilities.h"
#include "kynphysics/PeWorld.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpShape.h"
#include "platform/physics/hkpWorld.h"

#include <algorithm>

namespace
{
constexpr uint32_t kGhostGroup = 8;
constexpr uint32_t kFirstIgnoredLayer = 26;

// User data is kept as an integer, so the pointer is cast back by way of uintptr_t. A value of 0
// comes back as a null pointer, which callers test for.
const PeUserData* RecordOf(const hkpRigidBody& body)
{
    return reinterpret_cast<const PeUserData*>(static_cast<uintptr_t>(body.getUserData()));
}
} // namespace

PeRigidBodyTriggerVolume::PeRigidBodyTriggerVolume(hkpRigidBody* triggerBody, KYNOBJID ownerId,
                                                   PeWorld* world, bool notifyOwner)
    : hkpTriggerVolume(triggerBody), m_world(world),
      m_ownerId(ownerId), m_userData{PeUserData::kTriggerVolume, ownerId, 0}, m_notifyOwner(notifyOwner),
      m_inWorld(triggerBody != nullptr && triggerBody->getWorld() != nullptr), m_body(triggerBody)
{
    if (m_body == nullptr)
        return;
    // Matched by one removeReference, in ReleaseTriggerBody or in the destructor. The former nulls
    // m_body, so the reference is not dropped twice.
    m_body->addReference();
    m_body->setUserData(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&m_userData)));
}

PeRigidBodyTriggerVolume::~PeRigidBodyTriggerVolume()
{
    if (m_body != nullptr)
    {
        // The record is a member of this object, so a body that lives on must not keep pointing at
        // it. A different record, put there since, is left alone.
        if (RecordOf(*m_body) == &m_userData)
            m_body->setUserData(0);
        m_body->removeReference();
    }
}

// The body must have a record, because it is dereferenced here; both event handlers check that
// first. With owner 7 and a body of object 9, notifying the owner sends to 7 and reports 9, and
// otherwise it sends to 9 and reports 7.
void PeRigidBodyTriggerVolume::Report(bool off, const hkpRigidBody& body, const char* function) const
{
    const PeUserData& record = *RecordOf(body);
    const KYNOBJID target = m_notifyOwner ? m_ownerId : record.objectID;
    const KYNOBJID reported = m_notifyOwner ? record.objectID : m_ownerId;
    PePhantomBaseListener::SendPhantomMessage(off, target, reported, record, function);
}

void PeRigidBodyTriggerVolume::enterEvent(hkpRigidBody* body)
{
    if (body == nullptr || RecordOf(*body) == nullptr)
        return;
    if (std::find(m_bodiesInside.begin(), m_bodiesInside.end(), body) != m_bodiesInside.end())
        return;
    // Listed before the next test, so the owner's own bodies and ghosts are tracked as inside
    // although no message goes out for them.
    m_bodiesInside.push_back(body);
    if (RecordOf(*body)->objectID == m_ownerId || body->getCollisionFilterInfo() == kGhostGroup)
        return;
    Report(false, *body, "PeRigidBodyTriggerVolume::enterEvent");
}

void PeRigidBodyTriggerVolume::leaveEvent(hkpRigidBody* body)
{
    if (body == nullptr || RecordOf(*body) == nullptr)
        return;
    // The kit still sees it overlapping: it has not really left.
    if (isOverlapping(body))
        return;
    const auto found = std::find(m_bodiesInside.begin(), m_bodiesInside.end(), body);
    // The order of the list carries no meaning, so the last entry fills the gap and nothing has to
    // be shifted.
    if (found != m_bodiesInside.end())
    {
        *found = m_bodiesInside.back();
        m_bodiesInside.pop_back();
    }
    if (RecordOf(*body)->objectID == m_ownerId || body->getCollisionFilterInfo() == kGhostGroup)
        return;
    Report(true, *body, "PeRigidBodyTriggerVolume::leaveEvent");
}

void PeRigidBodyTriggerVolume::AddToWorld()
{
    hkpWorld* kitWorld = m_world != nullptr ? m_world->getWorld() : nullptr;
    if (m_inWorld || kitWorld == nullptr || m_body == nullptr || m_body->getWorld() != nullptr)
        return;
    kitWorld->lock();
    kitWorld->addEntity(m_body);
    m_body->activate();
    kitWorld->unlock();
    m_inWorld = true;
}

void PeRigidBodyTriggerVolume::RemoveFromWorld()
{
    hkpWorld* kitWorld = m_world != nullptr ? m_world->getWorld() : nullptr;
    if (!m_inWorld || kitWorld == nullptr || m_body == nullptr || m_body->getWorld() == nullptr)
        return;
    kitWorld->lock();
    kitWorld->removeEntity(m_body);
    kitWorld->unlock();
    m_inWorld = false;
}

// Layers from 26 up are ignored, so 25 is the highest one accepted. The layer is changed while the
// body is out of the world, and adding it again brings it in under the new value.
void PeRigidBodyTriggerVolume::SetCollisionLayer(uint32_t layer)
{
    if (layer >= kFirstIgnoredLayer || m_body == nullptr || m_body->getCollisionFilterInfo() == layer)
        return;
    // Copied first because RemoveFromWorld clears m_inWorld. A body that was outside stays
    // outside.
    const bool wasInWorld = m_inWorld;
    RemoveFromWorld();
    m_body->setCollisionFilterInfo(layer);
    if (wasInWorld)
        AddToWorld();
}

bool PeRigidBodyTriggerVolume::SetPosition(const hkVector4& position)
{
    if (m_body == nullptr)
        return false;
    m_body->setPosition(position);
    return true;
}

bool PeRigidBodyTriggerVolume::SetRotation(const hkQuaternion& rotation)
{
    if (m_body == nullptr)
        return false;
    m_body->setRotation(rotation);
    return true;
}

bool PeRigidBodyTriggerVolume::SetPosition(const NiPoint3& position)
{
    return SetPosition(PeUtilities::ConvertNiPoint3ToHkVector4(position));
}

bool PeRigidBodyTriggerVolume::SetRotation(const NiQuaternion& rotation)
{
    return SetRotation(PeUtilities::ConvertNiQuaternionToHkQuaternion(rotation));
}

const hkpCollidable* PeRigidBodyTriggerVolume::GetCollidable() const
{
    return m_body != nullptr ? m_body->getCollidable() : nullptr;
}

// Writes six zeros when there is no body.
void PeRigidBodyTriggerVolume::GetAabb(bool worldSpace, float out[6]) const
{
    PeUtilities::GetBodyAabbCorners(m_body, worldSpace, out);
}

// Leaves the world while the reference is still held, then gives up the record and the reference.
// With m_body null, later position and rotation calls return false and world calls do nothing.
void PeRigidBodyTriggerVolume::ReleaseTriggerBody()
{
    if (m_body == nullptr)
        return;
    RemoveFromWorld();
    m_body->setUserData(0);
    m_body->removeReference();
    m_body = nullptr;
}
