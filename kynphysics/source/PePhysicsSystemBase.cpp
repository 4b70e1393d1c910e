/*
 * Wraps one physics system, either cloned from loaded packfile data or built around a single
 * primitive body, and keeps its place, turn and bounding corners. Init supplies the world and
 * owner id before anything is created. Creation replaces the previous system, points the user data
 * of its parts at m_record, and may add it to the world; m_inWorld remembers whether it is there.
 * Because the parts hold the bare address of a member, DestroySystem clears it before letting the
 * system go. World changes are made under the world's lock.
 */
#include "kynphysics/PePhysicsSystemBase.h"

#include "kynphysics/PeUtilities.h"
#include "kynphysics/PeWorld.h"
#include "platform/physics/hkPackfileData.h"
#include "platform/physics/hkpBoxShape.h"
#include "platform/physics/hkpConstraintInstance.h"
#include "platform/physics/hkpCylinderShape.h"
#include "platform/physics/hkpPhantom.h"
#include "platform/physics/hkpPhysicsData.h"
#include "platform/physics/hkpPhysicsSystem.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpSphereShape.h"
#include "platform/physics/hkpWorld.h"

#include <algorithm>

namespace
{
constexpr int32_t kShapeCylinder = 2;
constexpr int32_t kShapeSphere = 3;

// a x b, written out as the turn of the system has always been computed.
NiQuaternion Product(const NiQuaternion& a, const NiQuaternion& b)
{
    return NiQuaternion(a.GetW() * b.GetW() - a.GetX() * b.GetX() - a.GetY() * b.GetY() - a.GetZ() * b.GetZ(),
                        a.GetW() * b.GetX() + a.GetX() * b.GetW() + a.GetY() * b.GetZ() - a.GetZ() * b.GetY(),
                        a.GetW() * b.GetY() + a.GetY() * b.GetW() + a.GetZ() * b.GetX() - a.GetX() * b.GetZ(),
                        a.GetW() * b.GetZ() + a.GetZ() * b.GetW() + a.GetX() * b.GetY() -
                            a.GetY() * b.GetX());
}

hkTransform Translation(const NiPoint3& by)
{
    return hkTransform(hkRotation::getIdentity(), PeUtilities::ConvertNiPoint3ToHkVector4(by));
}
} // namespace

PePhysicsSystemBase::PePhysicsSystemBase() = default;

PePhysicsSystemBase::~PePhysicsSystemBase()
{
    // The system goes first, while the packfile data held for it is still there.
    DestroySystem();
    if (m_loadedData != nullptr)
        m_loadedData->removeReference();
}

// Does nothing without a system, so the create methods can call it each time. The system leaves
// the world before its reference is dropped.
void PePhysicsSystemBase::DestroySystem()
{
    if (m_system == nullptr)
        return;
    hkpWorld* kit = m_world != nullptr ? m_world->getWorld() : nullptr;
    if (m_inWorld && kit != nullptr)
    {
        kit->lock();
        kit->removePhysicsSystem(m_system);
        kit->unlock();
    }
    m_inWorld = false;
    // Bodies can outlive this object if something else holds a reference; clearing their user data
    // keeps them from pointing at a dead m_record.
    SetUserDataOnSystem(m_system, nullptr);
    m_system->removeReference();
    m_system = nullptr;
}

void PePhysicsSystemBase::Init(PeWorld* world, KYNOBJID ownerID)
{
    m_world = world;
    m_ownerId = ownerID;
    // This is the id that listeners read from the bodies, through the record's address.
    m_record.objectID = ownerID;
    m_loadedData = nullptr;
}

bool PePhysicsSystemBase::CreateFromSystem(hkPackfileData* data, const hkpPhysicsSystem* source,
                                           const NiPoint3& position, const NiQuaternion& rotation, float,
                                           bool fixed, bool add)
{
    if (m_world == nullptr || data == nullptr || source == nullptr)
        return false;
    hkpWorld* kit = m_world->getWorld();
    // The lock is needed if an old system has to leave the world or the new one enters it. It
    // spans the whole swap, so no step sees the world half changed. DestroySystem may lock again
    // inside it, so the lock has to allow nesting.
    const bool locked = kit != nullptr && (m_inWorld || add);
    if (locked)
        kit->lock();
    DestroySystem();
    // The source is left untouched. If the clone fails, the old system is already gone and the
    // wrapper holds none.
    m_system = source->clone();
    if (m_system == nullptr)
    {
        if (locked)
            kit->unlock();
        return false;
    }
    // Moved before it is turned, because RotateTo turns about the m_position that MoveTo sets.
    MoveTo(position);
    RotateTo(rotation);
    // Taken before the old reference is dropped: if data is the same object as m_loadedData,
    // releasing first could free it.
    data->addReference();
    if (m_loadedData != nullptr)
        m_loadedData->removeReference();
    m_loadedData = data;
    // Set before the system enters the world, so a phantom that meets the bodies on entry finds
    // their record.
    SetUserDataOnSystem(m_system, &m_record);
    // Bodies of a system that is not fixed keep the friction and motion type they were cloned
    // with.
    if (fixed)
    {
        for (hkpRigidBody* body : m_system->getRigidBodies())
        {
            body->setFriction(m_friction);
            body->setMotionType(hkpMotion::MOTION_FIXED);
        }
    }
    if (add && kit != nullptr)
        kit->addPhysicsSystem(m_system);
    m_inWorld = add && kit != nullptr;
    if (locked)
        kit->unlock();
    RecomputeBounds();
    // From here on the position is the middle of the base. Corners (4, 6, 2) and (-2, 0, -2) give
    // (1, 0, 0).
    m_position = NiPoint3((topCorner.x + bottomCorner.x) / 2.0f, bottomCorner.y,
                          (topCorner.z + bottomCorner.z) / 2.0f);
    return true;
}

bool PePhysicsSystemBase::CreatePrimitive(const NiPoint3& position, const NiPoint3& size,
                                          const NiQuaternion& rotation, uint32_t collisionInfo,
                                          bool keyframed, bool add, int32_t shapeType)
{
    hkpWorld* kit = m_world != nullptr ? m_world->getWorld() : nullptr;
    if (kit != nullptr)
        kit->lock();
    DestroySystem();
    const hkpShape* shape = nullptr;
    // Size is read by shape. For (1, 2, 3) the cylinder has radius 1 and rises from its origin to
    // y = 2, the sphere has radius 1 about its origin, and the box, for any other shapeType, takes
    // the values as half extents and measures 2 by 4 by 6.
    if (shapeType == kShapeCylinder)
        shape =
            new hkpCylinderShape(hkVector4(0, size.y, 0), hkVector4(0, 0, 0), size.x, kPrimitiveConvexRadius);
    else if (shapeType == kShapeSphere)
        shape = new hkpSphereShape(size.x);
    else
        shape = new hkpBoxShape(PeUtilities::ConvertNiPoint3ToHkVector4(size), kPrimitiveConvexRadius);
    hkpRigidBodyCinfo info;
    info.m_shape = shape;
    info.m_collisionFilterInfo = collisionInfo;
    info.m_position = PeUtilities::ConvertNiPoint3ToHkVector4(position);
    info.m_rotation = PeUtilities::ConvertNiQuaternionToHkQuaternion(rotation);
    info.m_friction = m_friction;
    info.m_linearDamping = 0.0f;
    info.m_angularDamping = 0.0f;
    info.m_motionType = keyframed ? hkpMotion::MOTION_KEYFRAMED : hkpMotion::MOTION_DYNAMIC;
    m_system = new hkpPhysicsSystem();
    auto* body = new hkpRigidBody(info);
    m_system->addRigidBody(body);
    // The system keeps the body alive from here, just as the body keeps the shape released below.
    body->removeReference();
    SetUserDataOnSystem(m_system, &m_record);
    shape->removeReference();
    if (add && kit != nullptr)
    {
        kit->addPhysicsSystem(m_system);
        m_inWorld = true;
    }
    if (kit != nullptr)
        kit->unlock();
    return true;
}

void PePhysicsSystemBase::SetPosition(const NiPoint3& p)
{
    if (p != m_position)
        MoveTo(p);
}

void PePhysicsSystemBase::MoveTo(const NiPoint3& p)
{
    if (m_system == nullptr)
        return;
    // The kit is given a shift, not a place: going from (1, 0, 0) to (4, 0, 0) moves the system by
    // (3, 0, 0). A shift leaves the box's size alone, so the corners take the same delta without
    // being measured again.
    const NiPoint3 delta = p - m_position;
    topCorner = topCorner + delta;
    bottomCorner = bottomCorner + delta;
    m_position = p;
    m_system->transform(Translation(delta));
}

void PePhysicsSystemBase::SetRotation(const NiQuaternion& q)
{
    if (q != m_rotation)
        RotateTo(q);
}

void PePhysicsSystemBase::RotateTo(const NiQuaternion& q)
{
    if (m_system == nullptr)
        return;
    const NiQuaternion change = Product(m_rotation.UnitInverse(), q);
    const hkTransform turn(PeUtilities::ConvertNiQuaternionToHkQuaternion(change), hkVector4(0, 0, 0));
    const NiPoint3 back(-m_position.x, -m_position.y, -m_position.z);
    // Read from right to left: bring m_position to the origin, turn, and go back, so the system
    // turns in place. With m_position at x = 10, a half turn about y takes a point at x = 12 to 2,
    // then -2, then 8.
    m_system->transform(Translation(m_position) * turn * Translation(back));
    m_rotation = q;
    // The corners span a box along the world axes, which a turn can resize, so they are measured
    // afresh.
    RecomputeBounds();
}

void PePhysicsSystemBase::AddToWorld()
{
    hkpWorld* kit = m_world != nullptr ? m_world->getWorld() : nullptr;
    // The m_inWorld test keeps the system from being added twice; RemoveFromWorld has the matching
    // test.
    if (kit == nullptr || m_system == nullptr || m_inWorld)
        return;
    kit->lock();
    kit->addPhysicsSystem(m_system);
    kit->unlock();
    m_inWorld = true;
}

void PePhysicsSystemBase::RemoveFromWorld()
{
    hkpWorld* kit = m_world != nullptr ? m_world->getWorld() : nullptr;
    if (kit == nullptr || m_system == nullptr || !m_inWorld)
        return;
    kit->lock();
    kit->removePhysicsSystem(m_system);
    kit->unlock();
    m_inWorld = false;
}

void PePhysicsSystemBase::SetCollisionGroup(int32_t group)
{
    if (group >= kGroupCount || m_system == nullptr)
        return;
    // Kept aside because RemoveFromWorld clears m_inWorld. Taking the system out and back in lets
    // the world judge its contacts afresh with the new word.
    const bool wasInWorld = m_inWorld;
    if (wasInWorld)
        RemoveFromWorld();
    for (hkpRigidBody* body : m_system->getRigidBodies())
        body->setCollisionFilterInfo(static_cast<uint32_t>(group));
    if (wasInWorld)
        AddToWorld();
}

float PePhysicsSystemBase::GetRadius() const
{
    // Half the diagonal of the box: corners (3, 4, 0) and (-3, -4, 0) are 10 apart, so the radius
    // is 5.
    return (topCorner - bottomCorner).Length() * 0.5f;
}

void PePhysicsSystemBase::RecomputeBounds()
{
    if (m_system == nullptr || m_system->getRigidBodies().empty())
    {
        topCorner = NiPoint3::ZERO;
        bottomCorner = NiPoint3::ZERO;
        return;
    }
    bool first = true;
    for (const hkpRigidBody* body : m_system->getRigidBodies())
    {
        float bounds[6];
        GetBodyBounds(*body, bounds);
        const NiPoint3 top(bounds[0], bounds[1], bounds[2]);
        const NiPoint3 bottom(bounds[3], bounds[4], bounds[5]);
        // The first body sets both corners. Starting from zero instead would pull the world's
        // origin into the box.
        if (first)
        {
            topCorner = top;
            bottomCorner = bottom;
            first = false;
            continue;
        }
        topCorner = NiPoint3(std::max(topCorner.x, top.x), std::max(topCorner.y, top.y),
                             std::max(topCorner.z, top.z));
        bottomCorner = NiPoint3(std::min(bottomCorner.x, bottom.x), std::min(bottomCorner.y, bottom.y),
                                std::min(bottomCorner.z, bottom.z));
    }
}

// Writes the upper corner in the first three floats and the lower in the last three, the order
// RecomputeBounds reads.
void PePhysicsSystemBase::GetBodyBounds(const hkpRigidBody& body, float out[6])
{
    hkAabb box;
    body.getAabb(box);
    const NiPoint3 top = PeUtilities::ConvertHkVector4ToNiPoint3(box.m_max);
    const NiPoint3 bottom = PeUtilities::ConvertHkVector4ToNiPoint3(box.m_min);
    const float corners[6] = {top.x, top.y, top.z, bottom.x, bottom.y, bottom.z};
    std::copy(corners, corners + 6, out);
}

// A null record stores 0, which FindUserData reads as no record. Any other record must outlive its
// use here, as its bare address is stored.
void PePhysicsSystemBase::SetUserDataOnSystem(hkpPhysicsSystem* system, PeUserData* record)
{
    if (system == nullptr)
        return;
    const uint64_t data = reinterpret_cast<uintptr_t>(record);
    system->setUserData(data);
    for (hkpRigidBody* body : system->getRigidBodies())
        body->setUserData(data);
    for (hkpPhantom* phantom : system->getPhantoms())
        phantom->setUserData(data);
    // A clone keeps the constraints' user data from the file; they must lead to this object, or to none.
    for (hkpConstraintInstance* constraint : system->getConstraints())
        constraint->setUserData(data);
}

bool CreatePhysicsSystemFromPhysicsData(hkPackfileData* data, const hkpPhysicsData* physics,
                                        PePhysicsSystemBase& wrapper, const NiPoint3& position,
                                        const NiQuaternion& rotation, float scale, bool fixed, bool add)
{
    // Data without a system fails; of several systems, the first is used.
    if (physics == nullptr || physics->getPhysicsSystems().empty())
        return false;
    return wrapper.CreateFromSystem(data, physics->getPhysicsSystems().front(), position, rotation, scale,
                                    fixed, add);
}
