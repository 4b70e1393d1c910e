/*
 * Moves a projectile through the world as a phantom and reports what it strikes. A create method
 * builds the shape and passes the phantom to Adopt, which gives it a record and adds it to the
 * world. After that, setNiPosition sweeps between the old and new places, sends a collision
 * message for the first hit that passes its tests, and stops the phantom there. The phantom and
 * its record belong to this object until the destructor releases them.
 */
#include "kynphysics/PeProjectileBase.h"

#include "gamemessages/CollisionPhantom.h"
#include "gamemessages/GameMsgWrapper.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynphysics/PePhantomBaseListener.h"
#include "kynphysics/PeUserData.h"
#include "kynphysics/PeUtilities.h"
#include "kynphysics/PeWorld.h"
#include "platform/physics/hkpCachingShapePhantom.h"
#include "platform/physics/hkpCdPointCollector.h"
#include "platform/physics/hkpLinearCastInput.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpSphereShape.h"
#include "platform/physics/hkpWorld.h"

namespace
{
constexpr int32_t kFirstIgnoredGroup = 20;
constexpr uint32_t kOneSided = 0x40000000u;
constexpr uint32_t kNeverHit = 8;
} // namespace

PeProjectileBase::PeProjectileBase(PeWorld* world, float radius, int32_t collisionGroup, KYNOBJID objectId,
                                   KYNOBJID ownerId)
    : m_world(world), m_objectId(objectId), m_ownerId(ownerId), m_collisionGroup(collisionGroup),
      m_radius(radius)
{
}

PeProjectileBase::~PeProjectileBase()
{
    hkpWorld* kitWorld = m_world != nullptr ? m_world->getWorld() : nullptr;
    if (kitWorld == nullptr || m_phantom == nullptr)
        return;
    kitWorld->lock();
    delete reinterpret_cast<PeUserData*>(static_cast<uintptr_t>(m_phantom->getUserData()));
    // Zeroed before the phantom leaves the world, so a listener called during the removal finds no
    // record instead of a deleted one.
    m_phantom->setUserData(0);
    // RemoveFromWorld may already have taken it out.
    if (m_phantom->getWorld() != nullptr)
        m_phantom->getWorld()->removePhantom(m_phantom);
    kitWorld->unlock();
    m_phantom->removeReference();
}

// Takes over the reference the new phantom starts with. The record is allocated here and deleted
// in the destructor, and it is in place before the phantom enters the world, where listeners may
// look for it.
void PeProjectileBase::Adopt(hkpShapePhantom* phantom)
{
    m_phantom = phantom;
    auto* record = new PeUserData{PeUserData::kOrdinary, m_objectId, 0};
    m_phantom->setUserData(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(record)));
    // Added between world steps on the main thread, without the world's lock.
    if (m_world != nullptr && m_world->getWorld() != nullptr)
        m_world->getWorld()->addPhantom(m_phantom);
}

bool PeProjectileBase::CreateSphere(const NiPoint3& position)
{
    hkVector4 centre = PeUtilities::ConvertNiPoint3ToHkVector4(position);
    // The given position is the bottom of the sphere: y = 2 with radius 0.5 puts the centre at
    // 2.5, and GetPosition reports that centre.
    centre.y += m_radius;
    auto* shape = new hkpSphereShape(m_radius);
    hkTransform transform;
    transform.translation = centre;
    auto* phantom = new hkpSimpleShapePhantom(shape, transform, static_cast<uint32_t>(m_collisionGroup));
    // The phantom keeps its own hold on the shape.
    shape->removeReference();
    Adopt(phantom);
    return true;
}

bool PeProjectileBase::CreateFromRigidBody(const NiPoint3& position, const hkpRigidBody* body)
{
    hkTransform transform;
    transform.translation = PeUtilities::ConvertNiPoint3ToHkVector4(position);
    // Shares the body's shape and nothing else of it. The shape was not created here, so it is not
    // released here, and the position is used without lifting.
    Adopt(new hkpCachingShapePhantom(body != nullptr ? body->getShape() : nullptr, transform,
                                     static_cast<uint32_t>(m_collisionGroup)));
    return true;
}

void PeProjectileBase::setNiPosition(const NiPoint3& position)
{
    if (m_phantom == nullptr)
        return;
    const hkVector4 to = PeUtilities::ConvertNiPoint3ToHkVector4(position);
    hkpLinearCastInput input;
    // The old position has to be read before the call below moves the phantom.
    input.m_to = PeUtilities::ConvertNiPoint3ToHkVector4(GetPosition());
    input.m_maxExtraPenetration = 0.01f;
    input.m_startPointTolerance = 0.15f;
    // One collector serves the sweep and the start points.
    hkpAllCdPointCollector hits;
    m_phantom->setPositionAndLinearCast(to, input, hits, &hits);
    if (!hits.hasHit())
        return;
    hits.sortHits();
    for (const hkpCdPoint& hit : hits.getHits())
    {
        if (hit.m_rootCollidableB == nullptr)
            continue;
        const PeUserData* record = PePhantomBaseListener::FindUserData(*hit.m_rootCollidableB);
        const uint32_t info = hit.m_rootCollidableB->getCollisionFilterInfo();
        // Passes over the projectile itself, its owner and certain words. The first word test
        // looks at one bit, the other two at the whole word: for a projectile of group 4, words
        // 0x40000003, 8 and 4 are skipped, while 3 is struck.
        if (record == nullptr || record->objectID == m_objectId || record->objectID == m_ownerId ||
            (info & kOneSided) != 0 || info == kNeverHit || info == static_cast<uint32_t>(m_collisionGroup))
            continue;
        // The component hears of the impact before the phantom moves to it.
        GameMsgWrapper<CollisionPhantom> impact(m_objectId);
        impact.msg.objectID = record->objectID;
        impact.msg.senderID = m_objectId;
        GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &impact, KYN_MSG_SITE);
        // The phantom already stands at the requested position, so this pulls it back to the point
        // of contact. Returning here limits a move to one impact; if no hit passes, it stays where
        // it was sent.
        m_phantom->setPosition(hit.m_position, 0.0f);
        return;
    }
}

NiPoint3 PeProjectileBase::GetPosition() const
{
    if (m_phantom == nullptr)
        return NiPoint3(0.0f, 0.0f, 0.0f);
    return PeUtilities::ConvertHkVector4ToNiPoint3(m_phantom->getTransform().translation);
}

NiQuaternion PeProjectileBase::GetRotation() const
{
    if (m_phantom == nullptr)
        return NiQuaternion::IDENTITY;
    return PeUtilities::ConvertHkRotationToNiQuaternion(m_phantom->getTransform().rotation);
}

// Turns the phantom in place by keeping its translation; no sweep is made, so a turn reports no
// impact.
void PeProjectileBase::SetRotation(const NiQuaternion& rotation)
{
    if (m_phantom == nullptr)
        return;
    m_phantom->setTransform(hkTransform(PeUtilities::ConvertNiQuaternionToHkRotation(rotation),
                                        m_phantom->getTransform().translation));
}

void PeProjectileBase::AddToWorld()
{
    hkpWorld* kitWorld = m_world != nullptr ? m_world->getWorld() : nullptr;
    // The phantom itself is asked whether it is in a world, so a repeated call does nothing.
    if (kitWorld == nullptr || m_phantom == nullptr || m_phantom->getWorld() != nullptr)
        return;
    kitWorld->lock();
    kitWorld->addPhantom(m_phantom);
    kitWorld->unlock();
}

void PeProjectileBase::RemoveFromWorld()
{
    hkpWorld* kitWorld = m_world != nullptr ? m_world->getWorld() : nullptr;
    if (kitWorld == nullptr || m_phantom == nullptr || m_phantom->getWorld() == nullptr)
        return;
    kitWorld->lock();
    kitWorld->removePhantom(m_phantom);
    kitWorld->unlock();
}

void PeProjectileBase::SetCollisionGroup(int32_t group)
{
    if (group >= kFirstIgnoredGroup)
        return;
    // Stored even without a phantom, so one created later starts in this group; setNiPosition also
    // compares against it. Group 19 is accepted, 20 is not.
    m_collisionGroup = group;
    if (m_phantom == nullptr || m_phantom->getCollisionFilterInfo() == static_cast<uint32_t>(group))
        return;
    // Held in a local because the phantom no longer knows its world once removed. Taking it out
    // and back in has its overlaps judged with the new word.
    hkpWorld* inWorld = m_phantom->getWorld();
    if (inWorld == nullptr)
    {
        m_phantom->setCollisionFilterInfo(static_cast<uint32_t>(group));
        return;
    }
    inWorld->lock();
    inWorld->removePhantom(m_phantom);
    m_phantom->setCollisionFilterInfo(static_cast<uint32_t>(group));
    inWorld->addPhantom(m_phantom);
    inWorld->unlock();
}
