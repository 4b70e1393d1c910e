/*
 * Ties Bullet's global contact hooks to the collision listeners of the bodies. When Bullet adds a
 * point, a heap record with its properties and both bodies is hung on the point's user data, and
 * the listeners of each body are told from that body's side. When Bullet drops the point, the same
 * record serves the removal events and is then freed. The guard class reads those records to find
 * the disabled points, overwrites their distances and restores them when it ends.
 */
#include "ContactPointCallbacks.h"

#include "BulletConvert.h"
#include "platform/physics/hkpCollisionListener.h"
#include "platform/physics/hkpContactPointProperties.h"
#include "platform/physics/hkpRigidBody.h"

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/NarrowPhaseCollision/btManifoldPoint.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <vector>

namespace
{
// What one Bullet point carries: its properties and the two bodies in the manifold's order.
struct PointRecord
{
    // Events hand out a pointer to this member, so the record has to stay at one address as long
    // as its point exists.
    hkpContactPointProperties properties;
    // Either body stays null when the object behind it is not a rigid body.
    hkpRigidBody* bodyA = nullptr;
    hkpRigidBody* bodyB = nullptr;
};

// The user pointer is a void*, so it has to go back to hkpWorldObject first. The dynamic_cast then
// gives null for a world object of another kind and for a null user pointer.
hkpRigidBody* BodyOf(const btCollisionObject* object)
{
    return dynamic_cast<hkpRigidBody*>(static_cast<hkpWorldObject*>(object->getUserPointer()));
}

// Velocity of the object's material at a world position; anything that is not a btRigidBody counts
// as standing still.
hkVector4 VelocityAt(const btCollisionObject* object, const btVector3& point)
{
    const btRigidBody* body = btRigidBody::upcast(object);
    if (body == nullptr)
        return hkVector4(0, 0, 0);
    // Bullet wants the offset from the centre of mass, not a world position: the result is the
    // linear velocity plus the angular velocity crossed with that offset.
    return FromBullet(body->getVelocityInLocalPoint(point - body->getCenterOfMassPosition()));
}

// A copy of the list: a listener may take itself off while it is told.
void TellAdded(hkpRigidBody* listened, hkpRigidBody* other, hkpContactPointAddedEvent& event)
{
    if (listened == nullptr || listened->getCollisionListeners().empty())
        return;
    // Body A of the event is the one whose listeners are being told, so the second call for a
    // point reports the pair swapped.
    event.m_bodyA = listened->getCollidable();
    event.m_bodyB = other != nullptr ? other->getCollidable() : nullptr;
    const std::vector<hkpCollisionListener*> listeners = listened->getCollisionListeners();
    for (hkpCollisionListener* listener : listeners)
        listener->contactPointAddedCallback(event);
}

void TellRemoved(hkpRigidBody* listened, hkpRigidBody* other, hkpContactPointProperties& properties)
{
    if (listened == nullptr || listened->getCollisionListeners().empty())
        return;
    hkpContactPointRemovedEvent event;
    event.m_bodyA = listened->getCollidable();
    event.m_bodyB = other != nullptr ? other->getCollidable() : nullptr;
    event.m_contactPointProperties = &properties;
    const std::vector<hkpCollisionListener*> listeners = listened->getCollisionListeners();
    for (hkpCollisionListener* listener : listeners)
        listener->contactPointRemovedCallback(event);
}

// Bullet calls this for every point it adds or refreshes in a pair one of whose bodies asked for it; the
// wrappers come in the manifold's order (point A on the first, the normal on the second pointing to A).
bool PointAdded(btManifoldPoint& point, const btCollisionObjectWrapper* first, int, int,
                const btCollisionObjectWrapper* second, int, int)
{
    // A refreshed point already carries its record, so its listeners are not told again.
    if (point.m_userPersistentData != nullptr)
        return false;
    auto* record = new PointRecord();
    record->bodyA = BodyOf(first->getCollisionObject());
    record->bodyB = BodyOf(second->getCollisionObject());
    point.m_userPersistentData = record;

    // Velocity of the first body relative to the second, each taken at its own side of the
    // contact.
    const btVector3 relative = ToBullet(VelocityAt(first->getCollisionObject(), point.m_positionWorldOnA)) -
                               ToBullet(VelocityAt(second->getCollisionObject(), point.m_positionWorldOnB));
    hkContactPoint contact;
    contact.m_distance = point.getDistance();
    hkpContactPointAddedEvent event;
    event.m_contactPoint = &contact;
    event.m_contactPointProperties = &record->properties;

    contact.m_position = FromBullet(point.m_positionWorldOnB);
    contact.m_normal = FromBullet(point.m_normalWorldOnB);
    // The normal points to the first body, so a negative value means approach: a first body
    // falling at (0, -2, 0) onto a resting one with normal (0, 1, 0) gives -2.
    event.m_projectedVelocity = relative.dot(point.m_normalWorldOnB);
    TellAdded(record->bodyA, record->bodyB, event);

    // Seen from the second body: the point lies on the first and the normal turns round.
    contact.m_position = FromBullet(point.m_positionWorldOnA);
    contact.m_normal = FromBullet(-point.m_normalWorldOnB);
    // The projected velocity is not computed again: swapping the bodies negates both the relative
    // velocity and the normal, and the two signs cancel.
    TellAdded(record->bodyB, record->bodyA, event);
    return false;
}

bool PointDestroyed(void* data)
{
    auto* record = static_cast<PointRecord*>(data);
    TellRemoved(record->bodyA, record->bodyB, record->properties);
    TellRemoved(record->bodyB, record->bodyA, record->properties);
    // Freed only after both sides were told, since the removal events point into its properties.
    delete record;
    return true;
}
} // namespace

namespace ContactPointCallbacks
{
void Install()
{
    gContactAddedCallback = &PointAdded;
    gContactDestroyedCallback = &PointDestroyed;
}

DisabledPointsHidden::DisabledPointsHidden(btDispatcher& dispatcher)
{
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i)
    {
        btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        for (int j = 0; j < manifold->getNumContacts(); ++j)
        {
            btManifoldPoint& point = manifold->getContactPoint(j);
            const auto* record = static_cast<const PointRecord*>(point.m_userPersistentData);
            if (record == nullptr || !record->properties.isDisabled())
                continue;
            // Saves the true distance before it is overwritten. The point is remembered by
            // address, so the manifolds must not add, drop or reorder points while the guard
            // lives.
            m_hidden.emplace_back(&point, point.m_distance1);
            point.m_distance1 = BT_LARGE_FLOAT;
        }
    }
}

DisabledPointsHidden::~DisabledPointsHidden()
{
    for (const auto& [point, distance] : m_hidden)
        point->m_distance1 = distance;
}
} // namespace ContactPointCallbacks
