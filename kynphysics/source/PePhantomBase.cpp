/*
 * Owns one collision phantom for a game object: a shape placed in the physics world to find what
 * it overlaps. The create functions obtain a shape and pass it to MakePhantom, which replaces the
 * current phantom, tags the new one with a record of its owner and may add it to the world.
 * m_inWorld tracks membership for the add, remove and destroy calls. Replacing a phantom also
 * drops its overlap listener, so AddOverlapListener has to be called again afterwards.
 */
#include "kynphysics/PePhantomBase.h"

#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynphysics/PePhantomBaseListener.h"
#include "kynphysics/PeUserData.h"
#include "kynphysics/PeUtilities.h"
#include "kynphysics/PeWorld.h"
#include "kynphysics/PhysicsGetWorldMsg.h"
#include "kynutil/PerfProfiler.h"
#include "platform/physics/hkpBoxShape.h"
#include "platform/physics/hkpCachingShapePhantom.h"
#include "platform/physics/hkpCapsuleShape.h"
#include "platform/physics/hkpCdPointCollector.h"
#include "platform/physics/hkpCylinderShape.h"
#include "platform/physics/hkpListShape.h"
#include "platform/physics/hkpPhysicsSystem.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpSphereShape.h"
#include "platform/physics/hkpWorld.h"

#include <limits>
#include <vector>

namespace
{
constexpr float kConvexRadius = 0.05f;
constexpr uint32_t kFirstIgnoredGroup = 26;
constexpr uint32_t kSystemPhantomInfo = 1;

// The phantom's user data is a PeUserData pointer stored as an integer; 0 comes back as null,
// which delete accepts.
PeUserData* RecordOf(const hkpCachingShapePhantom* phantom)
{
    return reinterpret_cast<PeUserData*>(static_cast<uintptr_t>(phantom->getUserData()));
}
} // namespace

PePhantomBase::PePhantomBase(KYNOBJID ownerId, bool unmarked) : m_ownerId(ownerId), m_unmarked(unmarked)
{
    PhysicsGetWorldMsg get;
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &get, KYN_MSG_SITE);
    m_world = get.world;
}

// A phantom still in the world is taken out through m_world, so that object must be alive at this
// point.
PePhantomBase::~PePhantomBase()
{
    DestroyPhantom();
}

hkpWorld* PePhantomBase::KitWorld() const
{
    return m_world != nullptr ? m_world->getWorld() : nullptr;
}

// Takes over one reference to the shape, so the caller must not release it afterwards. Any earlier
// phantom goes first, together with its record and listener.
void PePhantomBase::MakePhantom(const hkpShape* shape, const NiPoint3& position, const NiQuaternion& rotation,
                                uint32_t info, bool alwaysRotate, bool add)
{
    hkTransform transform;
    transform.translation = PeUtilities::ConvertNiPoint3ToHkVector4(position);
    if (alwaysRotate || !(rotation == NiQuaternion::IDENTITY))
        transform.rotation = PeUtilities::ConvertNiQuaternionToHkRotation(rotation);
    DestroyPhantom();
    m_phantom = new hkpCachingShapePhantom(shape, transform, info);
    // The phantom holds its own reference by now, so the one passed in can go. Releasing it before
    // the phantom was made could free a new shape.
    shape->removeReference();
    // Attached before the phantom enters the world, so that an overlap callback set off by the add
    // can already find the owner.
    SetUserData(m_ownerId);
    hkpWorld* kitWorld = KitWorld();
    // Creation runs between world steps on the main thread, so the world's lock is not taken here.
    if (kitWorld != nullptr && !m_inWorld && add)
    {
        kitWorld->addPhantom(m_phantom);
        m_inWorld = true;
    }
}

void PePhantomBase::CreatePhantomFromShape(const hkpShape* shape, const NiPoint3& position, uint32_t group,
                                           const NiQuaternion& rotation, bool add)
{
    m_position = position;
    m_rotation = rotation;
    // A null shape means no phantom: the old one is destroyed, though the new position and
    // rotation are still stored.
    if (shape == nullptr)
    {
        DestroyPhantom();
        return;
    }
    MakePhantom(shape, position, rotation, m_unmarked ? group : group | kMarkedBit, false, add);
}

// The axis starts at the phantom's origin and is not centred on it: height 2 and radius 0.5 cover
// y from -0.5 to 2.5.
void PePhantomBase::CreateCapsulePhantom(float height, float radius, const NiPoint3& position, uint32_t group,
                                         const NiQuaternion& rotation, bool add)
{
    CreatePhantomFromShape(new hkpCapsuleShape(hkVector4(0, height, 0), hkVector4(0, 0, 0), radius), position,
                           group, rotation, add);
}

void PePhantomBase::CreateCylinderPhantom(float radius, float height, const NiPoint3& position,
                                          uint32_t group, const NiQuaternion& rotation, bool add)
{
    CreatePhantomFromShape(
        new hkpCylinderShape(hkVector4(0, height, 0), hkVector4(0, 0, 0), radius, kConvexRadius), position,
        group, rotation, add);
}

void PePhantomBase::CreateCubePhantom(float size, const NiPoint3& position, uint32_t group,
                                      const NiQuaternion& rotation, bool add)
{
    // size is the full edge: 2 gives half extents of 1 around the centre.
    const float half = size / 2.0f;
    CreatePhantomFromShape(new hkpBoxShape(hkVector4(half, half, half), kConvexRadius), position, group,
                           rotation, add);
}

void PePhantomBase::CreateSpherePhantom(float radius, const NiPoint3& position, uint32_t group, bool add)
{
    CreatePhantomFromShape(new hkpSphereShape(radius), position, group, NiQuaternion::IDENTITY, add);
}

void PePhantomBase::CreatePhantomFromRigidBody(const hkpRigidBody* body, const NiPoint3& position,
                                               uint32_t group, const NiQuaternion& rotation, bool add)
{
    const hkpShape* shape = body != nullptr ? body->getShape() : nullptr;
    // The body goes on using its shape while MakePhantom releases one reference, so an extra one
    // is taken here.
    if (shape != nullptr)
        shape->addReference();
    CreatePhantomFromShape(shape, position, group, rotation, add);
}

bool PePhantomBase::createPhantomFromSystem(const void*, const hkpPhysicsSystem* system,
                                            const NiPoint3& position, const NiQuaternion& rotation,
                                            float scale, bool, bool add)
{
    PerfProfiler& profiler = GetPerfProfiler();
    profiler.PushScope("PePhantomBase::createPhantomFromSystem");
    if (system == nullptr || system->getRigidBodies().empty())
    {
        profiler.PopScope();
        return false;
    }
    // Zero, negative and tiny scales are taken as full size.
    if (scale <= 0.00001f)
        scale = 1.0f;
    std::vector<const hkpShape*> kept;
    for (const hkpRigidBody* body : system->getRigidBodies())
    {
        if (body->getShape() == nullptr)
            continue;
        // Works each body's own transform into its shape, since the phantom has just one transform
        // for the whole system. The result carries a reference that this function must hand on or
        // release.
        if (const hkpShape* placed =
                PeUtilities::TransformAndScaleShape(body->getShape(), scale, body->getTransform()))
            kept.push_back(placed);
    }
    if (kept.empty())
    {
        profiler.PopScope();
        return false;
    }
    const hkpShape* shape = kept.front();
    if (kept.size() > 1)
    {
        // The list adds its own reference to each child, so those held here are released. With a
        // single shape no list is made and its reference goes straight to MakePhantom.
        shape = new hkpListShape(kept.data(), static_cast<int32_t>(kept.size()));
        for (const hkpShape* child : kept)
            child->removeReference();
    }
    m_position = position;
    m_rotation = rotation;
    // The fixed filter info is passed as it is: m_unmarked has no say here. Earlier exits leave
    // the existing phantom, position and rotation alone.
    MakePhantom(shape, position, rotation, kSystemPhantomInfo, true, add);
    profiler.PopScope();
    return true;
}

void PePhantomBase::SetPosition(const NiPoint3& position)
{
    if (m_phantom == nullptr)
        return;
    m_phantom->setPosition(PeUtilities::ConvertNiPoint3ToHkVector4(position), 0.0f);
    m_position = position;
}

void PePhantomBase::SetRotation(const NiQuaternion& rotation)
{
    if (m_phantom == nullptr)
        return;
    // The translation is read back from the phantom, so turning it does not move its origin.
    m_phantom->setTransform(hkTransform(PeUtilities::ConvertNiQuaternionToHkQuaternion(rotation),
                                        m_phantom->getTransform().translation));
    m_rotation = rotation;
}

void PePhantomBase::AddToWorld()
{
    hkpWorld* kitWorld = KitWorld();
    if (kitWorld == nullptr || m_phantom == nullptr || m_inWorld)
        return;
    // The lock covers the change to the world's phantoms; the m_inWorld test above makes a second
    // call do nothing.
    kitWorld->lock();
    kitWorld->addPhantom(m_phantom);
    kitWorld->unlock();
    m_inWorld = true;
}

void PePhantomBase::RemoveFromWorld()
{
    hkpWorld* kitWorld = KitWorld();
    if (kitWorld == nullptr || m_phantom == nullptr || !m_inWorld)
        return;
    kitWorld->lock();
    kitWorld->removePhantom(m_phantom);
    kitWorld->unlock();
    m_inWorld = false;
}

void PePhantomBase::DestroyPhantom()
{
    if (m_phantom == nullptr)
        return;
    if (m_inWorld)
        RemoveFromWorld();
    RemoveOverlapListener();
    // If something else still holds a reference, the phantom outlives this call; clearing its user
    // data keeps it from pointing at the deleted record.
    delete RecordOf(m_phantom);
    m_phantom->setUserData(0);
    m_phantom->removeReference();
    m_phantom = nullptr;
}

void PePhantomBase::SetCollisionGroup(uint32_t group)
{
    // Groups from 26 up are ignored and the phantom keeps its filter info.
    if (group >= kFirstIgnoredGroup)
        return;
    const uint32_t info = m_unmarked ? group : group | kMarkedBit;
    if (m_phantom == nullptr || m_phantom->getCollisionFilterInfo() == info)
        return;
    m_phantom->setCollisionFilterInfo(info);
    hkpWorld* kitWorld = KitWorld();
    // Re-filtering one phantom does not take the world's lock.
    if (kitWorld != nullptr && m_phantom->getWorld() != nullptr)
        kitWorld->updateCollisionFilterOnPhantom(m_phantom);
}

uint32_t PePhantomBase::GetCollisionFilterInfo() const
{
    return m_phantom != nullptr ? m_phantom->getCollisionFilterInfo() : 0;
}

const hkpCollidable* PePhantomBase::GetCollidable() const
{
    return m_phantom != nullptr ? m_phantom->getCollidable() : nullptr;
}

// Writes the maximum corner to elements 0 to 2 and the minimum to 3 to 5. With no phantom the
// values come from a default hkAabb.
void PePhantomBase::GetBoundingCorners(float out[6]) const
{
    hkAabb box;
    if (m_phantom != nullptr)
        m_phantom->getShape()->getAabb(m_phantom->getTransform(), 0.0f, box);
    const NiPoint3 top = PeUtilities::ConvertHkVector4ToNiPoint3(box.m_max);
    const NiPoint3 bottom = PeUtilities::ConvertHkVector4ToNiPoint3(box.m_min);
    out[0] = top.x;
    out[1] = top.y;
    out[2] = top.z;
    out[3] = bottom.x;
    out[4] = bottom.y;
    out[5] = bottom.z;
}

// Returns the largest float when there is no phantom or no hit, so a caller's "closer than" test
// fails without a special case.
float PePhantomBase::GetClosestPointDistance() const
{
    if (m_phantom == nullptr)
        return std::numeric_limits<float>::max();
    hkpAllCdPointCollector points;
    m_phantom->getClosestPoints(points);
    if (!points.hasHit())
        return std::numeric_limits<float>::max();
    // Sorting puts the smallest distance first; it can be negative when shapes penetrate.
    points.sortHits();
    return points.getHits().front().m_distance;
}

void PePhantomBase::AddOverlapListener(bool notifyOwner, bool useOwnFilter)
{
    if (m_listener != nullptr || m_phantom == nullptr)
        return;
    // Read once, here: a later SetCollisionGroup does not pass its new info to the listener.
    const uint32_t reference =
        useOwnFilter ? m_phantom->getCollisionFilterInfo() : PePhantomBaseListener::kMarkedOnlyReference;
    m_listener = std::make_unique<PePhantomBaseListener>(m_ownerId, notifyOwner, reference);
    m_phantom->addPhantomOverlapListener(m_listener.get());
}

void PePhantomBase::RemoveOverlapListener()
{
    if (m_listener == nullptr)
        return;
    // The phantom was given only a raw pointer to the listener and must let go of it before the
    // listener is destroyed.
    if (m_phantom != nullptr)
        m_phantom->removePhantomOverlapListener(m_listener.get());
    m_listener.reset();
}

void PePhantomBase::SetUserData(KYNOBJID ownerId)
{
    if (m_phantom == nullptr)
        return;
    delete RecordOf(m_phantom);
    auto* record = new PeUserData{PeUserData::kOrdinary, ownerId, 0};
    m_phantom->setUserData(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(record)));
}
