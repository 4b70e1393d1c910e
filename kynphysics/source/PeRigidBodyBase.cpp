/*
 * Wraps one physics body for the engine: builds its shape, puts it in a world, reads and writes
 * its state and releases it. The create methods release the old body before they end in
 * CreateBody, which makes the new one and can pass it on to AddToWorld. Shapes are reference
 * counted: the creation reference travels down the calls until CreateBody drops it, once the body
 * exists. ReleaseBody takes things down in the order world, body, packfile. Without a body, the
 * setters here have no effect.
 */
#include "kynphysics/PeRigidBodyBase.h"

#include "kynphysics/PeUtilities.h"
#include "kynphysics/PeWorld.h"
#include "kynutil/PerfProfiler.h"
#include "platform/physics/hkPackfileData.h"
#include "platform/physics/hkpBoxShape.h"
#include "platform/physics/hkpCapsuleShape.h"
#include "platform/physics/hkpConvexTranslateShape.h"
#include "platform/physics/hkpCylinderShape.h"
#include "platform/physics/hkpListShape.h"
#include "platform/physics/hkpPhysicsData.h"
#include "platform/physics/hkpPhysicsSystem.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpSphereShape.h"
#include "platform/physics/hkpTransformShape.h"
#include "platform/physics/hkpWorld.h"

#include <algorithm>
#include <cmath>

namespace
{
hkVector4 ToKit(const NiPoint3& p)
{
    return PeUtilities::ConvertNiPoint3ToHkVector4(p);
}

NiPoint3 ToEngine(const hkVector4& v)
{
    return PeUtilities::ConvertHkVector4ToNiPoint3(v);
}

// One shape for several: a list of them; the list holds its own references.
const hkpShape* ListOf(const std::vector<const hkpShape*>& shapes)
{
    if (shapes.size() == 1)
        return shapes.front();
    const hkpShape* list = new hkpListShape(shapes.data(), static_cast<int32_t>(shapes.size()));
    // The creation references are given up here, so the one reference to the list now stands for
    // the whole set.
    for (const hkpShape* shape : shapes)
        shape->removeReference();
    return list;
}
} // namespace

PeRigidBodyBase::PeRigidBodyBase() = default;

PeRigidBodyBase::~PeRigidBodyBase()
{
    ReleaseBody();
}

// Has to run before a create method that adds to the world: with a null m_world the body is still
// made, but AddToWorld leaves it outside.
void PeRigidBodyBase::Init(PeWorld* world, KYNOBJID ownerID)
{
    m_world = world;
    m_userData.objectID = ownerID;
    m_loadedData = nullptr;
}

// The old body must be gone already, since m_body is overwritten without a release. On success the
// caller's reference to shape is used up. The result says that a body was made, not that it
// entered the world.
bool PeRigidBodyBase::CreateBody(const hkpShape* shape, const NiPoint3& position,
                                 const NiQuaternion& rotation, uint32_t collisionInfo, bool fixed,
                                 bool addToWorld, bool moving)
{
    if (shape == nullptr)
        return false;
    hkpRigidBodyCinfo info;
    info.m_shape = shape;
    info.m_collisionFilterInfo = collisionInfo;
    info.m_position = ToKit(position);
    info.m_rotation = PeUtilities::ConvertNiQuaternionToHkQuaternion(rotation);
    info.m_linearDamping = 0.0f;
    info.m_angularDamping = 0.0f;
    info.m_friction = m_friction;
    info.m_motionType = fixed ? hkpMotion::MOTION_FIXED : hkpMotion::MOTION_DYNAMIC;
    if (moving && !fixed)
        info.m_qualityType = HK_COLLIDABLE_QUALITY_MOVING;
    m_body = new hkpRigidBody(info);
    shape->removeReference();
    // This address leads from the body back to the wrapper's data, so the wrapper must stay at the
    // same place in memory while the body lives.
    m_body->setUserData(reinterpret_cast<uintptr_t>(&m_userData));
    if (addToWorld)
        AddToWorld();
    return true;
}

bool PeRigidBodyBase::createRigidBodyFromShape(const hkpShape* shape, const NiPoint3& position,
                                               uint32_t collisionInfo, bool fixed, bool addToWorld,
                                               const NiQuaternion& rotation)
{
    ReleaseBody();
    return CreateBody(shape, position, rotation, collisionInfo, fixed, addToWorld, false);
}

bool PeRigidBodyBase::createCapsule(float height, float radius, const NiPoint3& position,
                                    uint32_t collisionInfo, bool fixed, bool addToWorld,
                                    const NiQuaternion& rotation)
{
    // Height is the distance between the centres of the end caps, and the body's origin is the
    // lower centre. With height 2 and radius 0.5 the capsule runs from y = -0.5 to y = 2.5.
    return createRigidBodyFromShape(new hkpCapsuleShape(hkVector4(0, 0, 0), hkVector4(0, height, 0), radius),
                                    position, collisionInfo, fixed, addToWorld, rotation);
}

bool PeRigidBodyBase::createBox(float edgeLength, const NiPoint3& position, uint32_t collisionInfo,
                                bool fixed, bool addToWorld, const NiQuaternion& rotation)
{
    // The box shape takes half extents from its centre: an edge of 2 gives (1, 1, 1), a cube from
    // -1 to 1 on each axis.
    const float half = edgeLength * 0.5f;
    return createRigidBodyFromShape(new hkpBoxShape(hkVector4(half, half, half)), position, collisionInfo,
                                    fixed, addToWorld, rotation);
}

bool PeRigidBodyBase::createCylinder(float radius, float height, const NiPoint3& position,
                                     uint32_t collisionInfo, bool fixed, bool addToWorld,
                                     const NiQuaternion& rotation)
{
    return createRigidBodyFromShape(new hkpCylinderShape(hkVector4(0, 0, 0), hkVector4(0, height * 0.5f, 0),
                                                         radius, hkConvexShapeDefaultRadius),
                                    position, collisionInfo, fixed, addToWorld, rotation);
}

bool PeRigidBodyBase::createSphere(float radius, const NiPoint3& position, uint32_t collisionInfo, bool fixed,
                                   bool addToWorld)
{
    return createRigidBodyFromShape(new hkpSphereShape(radius), position, collisionInfo, fixed, addToWorld,
                                    NiQuaternion::IDENTITY);
}

// The meaning of size depends on the kind: x is the radius of a round shape, y the axis length of
// a cylinder or capsule, and a box takes x, y and z as half extents. So (1, 2, 1) is a box of 2 by
// 4 by 2, leaving its convex radius aside, but a capsule of radius 1 with cap centres 2 apart.
// Unknown kinds become a box.
bool PeRigidBodyBase::createRigidBodyFromShapeKind(const NiPoint3& position, const NiPoint3& size,
                                                   const NiQuaternion& rotation, uint32_t collisionInfo,
                                                   bool fixed, bool addToWorld, int32_t shapeKind,
                                                   bool moving, const NiPoint3* offset)
{
    ReleaseBody();
    const hkpConvexShape* primitive = nullptr;
    switch (shapeKind)
    {
    case kShapeCylinder:
        primitive =
            new hkpCylinderShape(hkVector4(0, 0, 0), hkVector4(0, size.y, 0), size.x, kPrimitiveConvexRadius);
        break;
    case kShapeSphere:
        primitive = new hkpSphereShape(size.x);
        break;
    case kShapeCapsule:
        primitive = new hkpCapsuleShape(hkVector4(0, 0, 0), hkVector4(0, size.y, 0), size.x);
        break;
    default:
        primitive = new hkpBoxShape(ToKit(size), kPrimitiveConvexRadius);
        break;
    }
    const hkpShape* shape = primitive;
    // The offset moves the primitive away from the body's origin, which position still places. The
    // translate shape holds its own reference, so just one, on shape, is left for CreateBody.
    if (offset != nullptr)
    {
        shape = new hkpConvexTranslateShape(primitive, ToKit(*offset));
        primitive->removeReference();
    }
    return CreateBody(shape, position, rotation, collisionInfo, fixed, addToWorld, moving);
}

// Merges the shapes of the system's bodies into one new body; their masses and motion settings are
// not carried over. A null or empty system leaves the old body in place, but a system whose bodies
// give no shape fails after the old body is released.
bool PeRigidBodyBase::createRigidBodyFromSystem(hkPackfileData* data, const hkpPhysicsSystem* system,
                                                const NiPoint3& position, const NiQuaternion& rotation,
                                                float scale, bool fixed, bool addToWorld)
{
    PerfProfiler& profiler = GetPerfProfiler();
    // The scope needs its matching pop, so the function has a single return at the end.
    profiler.PushScope("PeRigidBodyBase::createRigidBodyFromSystem");
    bool created = false;
    if (system != nullptr && !system->getRigidBodies().empty())
    {
        ReleaseBody();
        if (scale <= kSmallestScale)
            scale = 1.0f;
        std::vector<const hkpShape*> shapes;
        for (const hkpRigidBody* body : system->getRigidBodies())
        {
            if (body->getShape() == nullptr)
                continue;
            // The source body's transform goes into the shape, which keeps the parts' layout once
            // they share one body.
            const hkpShape* placed =
                PeUtilities::TransformAndScaleShape(body->getShape(), scale, body->getTransform());
            if (placed != nullptr)
                shapes.push_back(placed);
        }
        // The body is made outside the world first, so that the packfile reference is in place
        // before it is added.
        if (!shapes.empty() && CreateBody(ListOf(shapes), position, rotation, 0, fixed, false, false))
        {
            if (data != nullptr)
            {
                // The wrapper's own reference, apart from the cache's, so flushing the file from
                // the cache does not free data this body still uses.
                data->addReference();
                m_loadedData = data;
            }
            if (addToWorld)
                AddToWorld();
            created = true;
        }
    }
    profiler.PopScope();
    return created;
}

// Makes one body for target from the shapes of the parts' bodies, each at its own offset and
// rotation. Parts without a body or shape are skipped; if none is left, target is not touched.
bool PeRigidBodyBase::CreateAssemblyRigidBody(std::vector<AssemblyPart> parts, PeRigidBodyBase& target,
                                              const NiPoint3& position, const NiQuaternion& rotation,
                                              bool fixed, bool addToWorld)
{
    std::vector<const hkpShape*> placed;
    for (const AssemblyPart& part : parts)
    {
        if (part.part == nullptr || part.part->m_body == nullptr || part.part->m_body->getShape() == nullptr)
            continue;
        const hkTransform transform(PeUtilities::ConvertNiQuaternionToHkRotation(part.rotation),
                                    ToKit(part.offset));
        placed.push_back(new hkpTransformShape(part.part->m_body->getShape(), transform));
    }
    if (placed.empty())
        return false;
    const hkpShape* list = new hkpListShape(placed.data(), static_cast<int32_t>(placed.size()));
    for (const hkpShape* shape : placed)
        shape->removeReference();
    return target.createRigidBodyFromShape(list, position, 0, fixed, addToWorld, rotation);
}

void PeRigidBodyBase::AddToWorld()
{
    hkpWorld* kit = m_world != nullptr ? m_world->getWorld() : nullptr;
    if (m_inWorld || kit == nullptr || m_body == nullptr || m_body->getWorld() != nullptr)
        return;
    kit->lock();
    kit->addEntity(m_body);
    kit->unlock();
    m_inWorld = true;
}

void PeRigidBodyBase::RemoveFromWorld()
{
    hkpWorld* kit = m_world != nullptr ? m_world->getWorld() : nullptr;
    // When the world has already dropped the body there is nothing to remove, and m_inWorld stays
    // set until ReleaseBody clears it.
    if (!m_inWorld || kit == nullptr || m_body == nullptr || m_body->getWorld() == nullptr)
        return;
    kit->lock();
    kit->removeEntity(m_body);
    kit->unlock();
    m_inWorld = false;
}

void PeRigidBodyBase::ReleaseBody()
{
    if (m_body != nullptr)
    {
        // Removal comes first because it needs m_body and its world. Clearing the user data then
        // keeps other holders of the body from reaching this wrapper through it.
        RemoveFromWorld();
        m_body->setUserData(0);
        m_body->removeReference();
        m_body = nullptr;
        // The epoch is static, so it is shared between bodies, and it is renewed whatever motion
        // type the released body had.
        hkpRigidBody::renewFixedStateEpoch();
        // A body the world dropped on its own (past the border) leaves no stale mark for the next one.
        m_inWorld = false;
    }
    if (m_loadedData != nullptr)
    {
        m_loadedData->removeReference();
        m_loadedData = nullptr;
    }
}

// The layer number becomes the whole filter value. If the body has that value already the call
// ends early, even with update set.
void PeRigidBodyBase::SetCollisionLayer(int32_t layer, bool update)
{
    if (layer >= kLayerCount || m_body == nullptr)
        return;
    const uint32_t info = static_cast<uint32_t>(layer);
    if (m_body->getCollisionFilterInfo() == info)
        return;
    m_body->setCollisionFilterInfo(info);
    hkpWorld* kit = m_body->getWorld();
    // Without update, or outside a world, only the stored value changes; the world is not asked to
    // filter the body again.
    if (!update || kit == nullptr)
        return;
    kit->lock();
    kit->updateCollisionFilterOnEntity(m_body);
    kit->unlock();
}

const hkpCollidable* PeRigidBodyBase::GetCollidable() const
{
    return m_body != nullptr ? m_body->getCollidable() : nullptr;
}

void PeRigidBodyBase::AddProperty(uint32_t key, uint64_t value)
{
    if (m_body != nullptr && !m_body->hasProperty(key))
        m_body->addProperty(key, value);
}

void PeRigidBodyBase::SetProperty(uint32_t key, uint64_t value)
{
    if (m_body != nullptr)
        m_body->addProperty(key, value);
}

NiPoint3 PeRigidBodyBase::GetPosition() const
{
    return m_body != nullptr ? ToEngine(m_body->getPosition()) : NiPoint3::ZERO;
}

uint64_t PeRigidBodyBase::GetFixedStateEpoch()
{
    return hkpRigidBody::getFixedStateEpoch();
}

// Zero means there is no body or it is not fixed, so a dynamic body reports 0 even while it stands
// still.
uint64_t PeRigidBodyBase::GetRestingStamp() const
{
    return m_body != nullptr && m_body->isFixed() ? m_body->getStateStamp() : 0;
}

void PeRigidBodyBase::SetPosition(const NiPoint3& position)
{
    if (m_body != nullptr)
        m_body->setPosition(ToKit(position));
}

NiQuaternion PeRigidBodyBase::GetRotation() const
{
    return m_body != nullptr ? PeUtilities::ConvertHkQuaternionToNiQuaternion(m_body->getRotation())
                             : NiQuaternion::IDENTITY;
}

void PeRigidBodyBase::SetRotation(const NiQuaternion& rotation)
{
    if (m_body != nullptr)
        m_body->setRotation(PeUtilities::ConvertNiQuaternionToHkQuaternion(rotation));
}

NiPoint3 PeRigidBodyBase::GetLinearVelocity() const
{
    return m_body != nullptr ? ToEngine(m_body->getLinearVelocity()) : NiPoint3::ZERO;
}

NiPoint3 PeRigidBodyBase::GetAngularVelocity() const
{
    return m_body != nullptr ? ToEngine(m_body->getAngularVelocity()) : NiPoint3::ZERO;
}

void PeRigidBodyBase::SetLinearVelocity(const NiPoint3& velocity)
{
    if (m_body == nullptr)
        return;
    // A sleeping body is not simulated, so it is woken before it gets a velocity or, further down,
    // an impulse.
    m_body->activate();
    m_body->setLinearVelocity(ToKit(velocity));
}

void PeRigidBodyBase::SetAngularVelocity(const NiPoint3& velocity)
{
    if (m_body == nullptr)
        return;
    m_body->activate();
    m_body->setAngularVelocity(ToKit(velocity));
}

void PeRigidBodyBase::ApplyLinearImpulse(const NiPoint3& impulse)
{
    if (m_body == nullptr)
        return;
    m_body->activate();
    m_body->applyLinearImpulse(ToKit(impulse));
}

int32_t PeRigidBodyBase::GetMotionType() const
{
    return m_body != nullptr ? m_body->getMotionType() : hkpMotion::MOTION_FIXED;
}

// Values other than dynamic and keyframed are taken as fixed. Asking for the type the body already
// has leaves its velocities alone.
void PeRigidBodyBase::SetMotionType(int32_t motionType)
{
    if (m_body == nullptr)
        return;
    const hkVector4 still(0, 0, 0);
    if (motionType == hkpMotion::MOTION_DYNAMIC)
    {
        if (m_body->getMotionType() != hkpMotion::MOTION_DYNAMIC)
            m_body->setMotionType(hkpMotion::MOTION_DYNAMIC);
    }
    else if (motionType == hkpMotion::MOTION_KEYFRAMED)
    {
        if (m_body->getMotionType() == hkpMotion::MOTION_KEYFRAMED)
            return;
        m_body->setMotionType(hkpMotion::MOTION_KEYFRAMED);
        m_body->activate();
        // Nothing slows a keyframed body down, so speed left over from its dynamic time would make
        // it drift on.
        m_body->setAngularVelocity(still);
        m_body->setLinearVelocity(still);
    }
    else if (m_body->getMotionType() != hkpMotion::MOTION_FIXED)
    {
        // Here the velocities are cleared first, while the body can still move, and the type
        // changes last.
        m_body->activate();
        m_body->setAngularVelocity(still);
        m_body->setLinearVelocity(still);
        m_body->setMotionType(hkpMotion::MOTION_FIXED);
    }
}

float PeRigidBodyBase::GetObjectRadius() const
{
    if (m_body == nullptr || m_body->getShape() == nullptr)
        return 0.0f;
    // The sphere about the body's origin that holds its shape.
    hkAabb box;
    m_body->getShape()->getAabb(hkTransform::getIdentity(), 0.0f, box);
    // On each axis the side farther from the origin counts. A box from (-1, -2, 0) to (3, 1, 0)
    // gives (3, 2, 0) and a radius of about 3.61.
    const hkVector4 far(std::max(std::fabs(box.m_min.x), std::fabs(box.m_max.x)),
                        std::max(std::fabs(box.m_min.y), std::fabs(box.m_max.y)),
                        std::max(std::fabs(box.m_min.z), std::fabs(box.m_max.z)));
    // This reaches the farthest corner of the box, so it can exceed the shape itself: for a box of
    // -1 to 1 on each axis it is about 1.73.
    return far.length3();
}

void PeRigidBodyBase::GetAabb(bool worldSpace, float out[6]) const
{
    PeUtilities::GetBodyAabbCorners(m_body, worldSpace, out);
}

// Only data with exactly one system can become a single body. Otherwise the call fails before
// wrapper is touched, and its old body stays.
bool CreateRigidBodyFromPhysicsData(hkPackfileData* data, const hkpPhysicsData* physics,
                                    PeRigidBodyBase& wrapper, const NiPoint3& position,
                                    const NiQuaternion& rotation, float scale, bool fixed, bool addToWorld)
{
    if (physics == nullptr || physics->getPhysicsSystems().size() != 1)
        return false;
    return wrapper.createRigidBodyFromSystem(data, physics->getPhysicsSystems().front(), position, rotation,
                                             scale, fixed, addToWorld);
}
