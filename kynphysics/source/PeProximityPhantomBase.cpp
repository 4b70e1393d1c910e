/*
 * Keeps a sensing volume in the world and tells its owner when objects come into it or leave.
 * Create builds a box or shape phantom whose overridden overlap calls feed an OverlapSet, and that
 * set counts overlaps per object id and sends the messages. MoveTo shifts the volume, and
 * GetOverlapSet lets the owner read who is inside. DestroyPhantom silences the set before taking
 * the phantom down, so its removal is not reported as objects leaving.
 */
#include "kynphysics/PeProximityPhantomBase.h"

#include "gamemessages/CollisionProximity.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/OffCollisionProximity.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynphysics/PePhantomBaseListener.h"
#include "kynphysics/PeUserData.h"
#include "kynphysics/PeUtilities.h"
#include "kynphysics/PeWorld.h"
#include "platform/physics/hkpAabbPhantom.h"
#include "platform/physics/hkpBoxShape.h"
#include "platform/physics/hkpCollidable.h"
#include "platform/physics/hkpCollisionFilter.h"
#include "platform/physics/hkpCylinderShape.h"
#include "platform/physics/hkpShapePhantom.h"
#include "platform/physics/hkpSphereShape.h"
#include "platform/physics/hkpWorld.h"

namespace
{
constexpr float kConvexRadius = 0.05f;
// A phantom of this word senses only objects of the id ranges below.
constexpr uint32_t kIdRangeInfo = 8;

// The kit's own overlap bookkeeping is replaced: the phantom's list stays empty and only the set is kept.
class ProximityAabbPhantom : public hkpAabbPhantom
{
public:
    ProximityAabbPhantom(const hkAabb& box, KYNOBJID owner, int32_t index, KYNInterfaceTable* table)
        : hkpAabbPhantom(box, 0), inside(owner, index, table, *this)
    {
    }
    void addOverlappingCollidable(const hkpCollidable* collidable) override { inside.Begin(*collidable); }
    void removeOverlappingCollidable(const hkpCollidable* collidable) override { inside.End(*collidable); }

    PeProximityPhantomBase::OverlapSet inside;
};

class ProximityShapePhantom : public hkpSimpleShapePhantom
{
public:
    ProximityShapePhantom(const hkpShape* shape, const hkTransform& transform, uint32_t info, KYNOBJID owner,
                          int32_t index, KYNInterfaceTable* table)
        : hkpSimpleShapePhantom(shape, transform, info), inside(owner, index, table, *this)
    {
    }
    void addOverlappingCollidable(const hkpCollidable* collidable) override { inside.Begin(*collidable); }
    void removeOverlappingCollidable(const hkpCollidable* collidable) override { inside.End(*collidable); }

    PeProximityPhantomBase::OverlapSet inside;
};

// The two phantom classes share no base that exposes the set, so each is tried in turn. A null
// phantom fails both casts and gives null.
PeProximityPhantomBase::OverlapSet* SetOf(hkpPhantom* phantom)
{
    if (auto* box = dynamic_cast<ProximityAabbPhantom*>(phantom))
        return &box->inside;
    if (auto* shape = dynamic_cast<ProximityShapePhantom*>(phantom))
        return &shape->inside;
    return nullptr;
}

template <typename Msg> void TellOwner(KYNInterfaceTable& table, KYNOBJID owner, KYNOBJID id, int32_t index)
{
    GameMsgWrapper<Msg> wrapper(owner);
    wrapper.msg.objectID = id;
    wrapper.msg.proximityIndex = static_cast<uint32_t>(index);
    wrapper.msg.senderID = id;
    table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &wrapper, KYN_MSG_SITE);
}

hkAabb BoxAround(const NiPoint3& centre, float radius)
{
    const hkVector4 c = PeUtilities::ConvertNiPoint3ToHkVector4(centre);
    const hkVector4 r(radius, radius, radius);
    // Radius 2 around (0, 5, 0) spans (-2, 3, -2) to (2, 7, 2).
    return hkAabb{c - r, c + r};
}

// Objects of the id ranges a word-8 phantom ignores: none of the top six id bits set, or of bits 46 to 63
// only bit 58.
bool OutsideIdRanges(KYNOBJID id)
{
    const uint32_t hi = static_cast<uint32_t>(static_cast<uint64_t>(id) >> 32);
    // The upper half is tested, so bit 58 of the id is 0x04000000 here. An id of 1 passes the
    // first test and one with just bit 58 high passes the second, so both are ignored. Bit 60, or
    // bit 58 together with bit 46, fails both and is sensed.
    return (hi & 0xFC000000u) == 0 || (hi & 0xFFFFC000u) == 0x04000000u;
}
} // namespace

void PeProximityPhantomBase::OverlapSet::Begin(const hkpCollidable& collidable)
{
    const PeUserData* record = PePhantomBaseListener::FindUserData(collidable);
    if (record == nullptr || record->objectID == m_owner)
        return;
    if (m_phantom.getCollisionFilterInfo() == kIdRangeInfo && OutsideIdRanges(record->objectID))
        return;
    m_ids.insert(record->objectID);
    // Counts collidables, not objects. With two bodies of one object, the first entry makes the
    // count 1 and sends a message and the second makes it 2 in silence; on the way out, 1 is
    // silent and 0 sends the leaving message.
    if (++m_counts[record->objectID] == 1)
        Tell(record->objectID, true);
}

void PeProximityPhantomBase::OverlapSet::End(const hkpCollidable& collidable)
{
    const PeUserData* record = PePhantomBaseListener::FindUserData(collidable);
    if (record == nullptr || record->objectID == m_owner)
        return;
    // The owner cannot be null here, since FindUserData took the record from it.
    const hkpWorld* world = collidable.getOwner()->getWorld();
    if (world == nullptr)
        return;
    const hkpCollisionFilter* filter = world->getCollisionFilter();
    if (filter != nullptr && !filter->isCollisionEnabled(*m_phantom.getCollidable(), collidable))
        return;
    const auto found = m_counts.find(record->objectID);
    // Covers objects that Begin turned away by id range: they were not counted, so their leaving
    // is not reported.
    if (found == m_counts.end())
        return;
    if (--found->second > 0)
        return;
    // Copied first, because the iterator is dead after the erase and the id is still needed.
    const KYNOBJID id = record->objectID;
    m_counts.erase(found);
    m_ids.erase(id);
    Tell(id, false);
}

// Told last, once the set is up to date: the owner's handlers may read the set, or take the phantom away.
void PeProximityPhantomBase::OverlapSet::Tell(KYNOBJID id, bool entered) const
{
    if (m_silent)
        return;
    // A table given at construction takes the place of the global one.
    KYNInterfaceTable& table = m_table != nullptr ? *m_table : GetKYNInterfaceTable();
    if (entered)
        TellOwner<CollisionProximity>(table, m_owner, id, m_index);
    else
        TellOwner<OffCollisionProximity>(table, m_owner, id, m_index);
}

PeProximityPhantomBase::PeProximityPhantomBase(PeWorld* world, float radius, int32_t shapeKind, int32_t mode,
                                               uint32_t collisionInfo, float)
    : m_world(world), m_radius(radius), m_shapeKind(shapeKind), m_mode(mode), m_collisionInfo(collisionInfo)
{
}

PeProximityPhantomBase::~PeProximityPhantomBase()
{
    DestroyPhantom();
}

// The caller owns the reference on the returned shape. For radius 3, kinds 1 and 5 give a box of 6
// on each side, kind 2 a cylinder of radius 3 running from y = 1.5 to -1.5, and any other kind a
// sphere.
const hkpShape* PeProximityPhantomBase::MakeShape(int32_t shapeKind, float radius)
{
    switch (shapeKind)
    {
    case 1:
    case 5:
        return new hkpBoxShape(hkVector4(radius, radius, radius), kConvexRadius);
    case 2:
        return new hkpCylinderShape(hkVector4(0, radius / 2.0f, 0), hkVector4(0, -radius / 2.0f, 0), radius,
                                    kConvexRadius);
    default:
        return new hkpSphereShape(radius);
    }
}

hkpPhantom* PeProximityPhantomBase::Create(KYNOBJID owner, int32_t kind, int32_t index,
                                           const NiPoint3& position)
{
    hkpWorld* kitWorld = m_world != nullptr ? m_world->getWorld() : nullptr;
    // Without a world nothing is built and m_phantom is returned as it stands, which may be null.
    if (kitWorld == nullptr)
        return m_phantom;
    m_position = position;
    hkpPhantom* phantom = nullptr;
    if (m_mode == kShapeMode)
    {
        const hkpShape* shape = MakeShape(m_shapeKind, m_radius);
        if (shape == nullptr)
            return m_phantom;
        hkTransform transform;
        transform.translation = PeUtilities::ConvertNiPoint3ToHkVector4(position);
        phantom = new ProximityShapePhantom(shape, transform, m_collisionInfo, owner, index, m_table);
        shape->removeReference();
    }
    else
    {
        // Any mode other than kShapeMode is settled as the box mode, because MoveTo chooses its
        // cast by m_mode.
        m_mode = kAabbMode;
        phantom = new ProximityAabbPhantom(BoxAround(position, m_radius), owner, index, m_table);
        // The box class is constructed with word 0, so the real one is set here, before the
        // phantom enters the world and Begin starts reading it.
        phantom->setCollisionFilterInfo(m_collisionInfo);
    }
    // The phantom's user data is the one place this address is kept; DestroyPhantom deletes the
    // record through it. A kind of kProximity makes PePhantomBaseListener leave the reporting to
    // this class.
    auto* record = new PeUserData{kind, owner, index};
    phantom->setUserData(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(record)));
    // Stored before the phantom is added, since adding it can already send messages, and a handler
    // may then ask for the overlap set.
    m_phantom = phantom;
    kitWorld->lock();
    kitWorld->addPhantom(m_phantom);
    kitWorld->unlock();
    return m_phantom;
}

void PeProximityPhantomBase::MoveTo(const NiPoint3& position)
{
    if (m_phantom == nullptr)
        return;
    m_position = position;
    // The static casts are right only while m_mode matches the class that Create built. A box is
    // replaced whole around the new centre; a shape is just moved.
    if (m_mode == kAabbMode)
        static_cast<hkpAabbPhantom*>(m_phantom)->setAabb(BoxAround(position, m_radius));
    else
        static_cast<hkpShapePhantom*>(m_phantom)->setPosition(
            PeUtilities::ConvertNiPoint3ToHkVector4(position), 0.0f);
}

void PeProximityPhantomBase::DestroyPhantom()
{
    hkpWorld* kitWorld = m_world != nullptr ? m_world->getWorld() : nullptr;
    if (kitWorld == nullptr || m_phantom == nullptr)
        return;
    kitWorld->lock();
    // Silenced before removal, as leaving the world may call End for what is still inside.
    if (OverlapSet* set = SetOf(m_phantom))
        set->Silence();
    delete reinterpret_cast<PeUserData*>(static_cast<uintptr_t>(m_phantom->getUserData()));
    // Cleared before the removal, so callbacks that run during it do not reach the deleted record.
    m_phantom->setUserData(0);
    if (m_phantom->getWorld() != nullptr)
        m_phantom->getWorld()->removePhantom(m_phantom);
    m_phantom->removeReference();
    m_phantom = nullptr;
    kitWorld->unlock();
}

// The set lives inside the phantom, so the pointer is good only until DestroyPhantom and its
// contents change as objects come and go. Null means there is no phantom, which differs from an
// empty set.
const std::set<KYNOBJID>* PeProximityPhantomBase::GetOverlapSet() const
{
    const OverlapSet* set = SetOf(m_phantom);
    return set != nullptr ? &set->GetIds() : nullptr;
}

const hkpCollidable* PeProximityPhantomBase::GetCollidable() const
{
    return m_phantom != nullptr ? m_phantom->getCollidable() : nullptr;
}
