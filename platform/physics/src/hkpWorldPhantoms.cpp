#include "BulletConvert.h"
#include "KitObjectOf.h"
#include "PhantomTree.h"
#include "platform/physics/hkpPhantom.h"
#include "platform/physics/hkpQueryEdits.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpTriggerVolume.h"
#include "platform/physics/hkpWorld.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseInterface.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <algorithm>
#include <cstring>

// The world's broad phase for phantoms: bounds against bounds, with the world's filter; the bodies near a
// phantom come from Bullet's broad phase (and the few it may hold elsewhere), never from a scan of the list.
// Phantoms never reach Bullet's world, so nothing collides with them and rays pass through them.

namespace
{
bool Overlap(const hkAabb& a, const hkAabb& b)
{
    return a.m_min.x <= b.m_max.x && a.m_max.x >= b.m_min.x && a.m_min.y <= b.m_max.y &&
           a.m_max.y >= b.m_min.y && a.m_min.z <= b.m_max.z && a.m_max.z >= b.m_min.z;
}

bool Inside(const hkAabb& box, const btVector3& min, const btVector3& max)
{
    return box.m_min.x >= min.x() && box.m_min.y >= min.y() && box.m_min.z >= min.z() &&
           box.m_max.x <= max.x() && box.m_max.y <= max.y() && box.m_max.z <= max.z();
}

bool SameBox(const hkAabb& a, const hkAabb& b)
{
    return std::memcmp(&a, &b, sizeof(hkAabb)) == 0;
}

bool Contains(const std::vector<const hkpCollidable*>& list, const hkpCollidable* collidable)
{
    return std::find(list.begin(), list.end(), collidable) != list.end();
}

// The world's bodies among what Bullet's broad phase holds in a box.
class BroadPhaseBodies : public btBroadphaseAabbCallback
{
public:
    BroadPhaseBodies(const hkpWorld& world, std::vector<hkpRigidBody*>& out) : m_world(world), m_out(out) {}
    bool process(const btBroadphaseProxy* proxy) override
    {
        const hkpWorldObject* owner = OwnerOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        auto* body = const_cast<hkpRigidBody*>(dynamic_cast<const hkpRigidBody*>(owner));
        if (body != nullptr && body->getWorld() == &m_world)
            m_out.push_back(body);
        return true;
    }

private:
    const hkpWorld& m_world;
    std::vector<hkpRigidBody*>& m_out;
};
// The trigger volumes of the bodies, in the order of the body list.
std::vector<hkpTriggerVolume*> TriggersInListOrder(std::vector<hkpRigidBody*> bodies)
{
    std::sort(bodies.begin(), bodies.end(),
              [](const hkpRigidBody* a, const hkpRigidBody* b)
              { return a->getWorldIndex() < b->getWorldIndex(); });
    std::vector<hkpTriggerVolume*> volumes;
    volumes.reserve(bodies.size());
    for (const hkpRigidBody* body : bodies)
        volumes.push_back(body->getTriggerVolume());
    return volumes;
}
} // namespace

void hkpWorld::markBodyAway(hkpRigidBody* body)
{
    if (body->m_awayFromBroadPhase)
        return;
    body->m_awayFromBroadPhase = true;
    m_bodiesAway.push_back(body);
}

void hkpWorld::findBodiesAway()
{
    for (hkpRigidBody* body : m_bodiesAway)
        body->m_awayFromBroadPhase = false;
    m_bodiesAway.clear();
    // The fixed bodies' bounds are kept; the others' are found again here.
    bodyBounds();
    for (hkpRigidBody* body : unfixedBodies())
    {
        hkAabb& box = m_bodyBounds[static_cast<size_t>(body->m_worldIndex)];
        body->getAabb(box);
        // Bullet found the bounds of its proxies before it moved the bodies: a body resting or moving
        // within them is still found there (and then held against its own bounds), the others are away.
        const btBroadphaseProxy* proxy = body->getBulletBody()->getBroadphaseHandle();
        body->m_insideBroadPhaseBounds = proxy != nullptr && Inside(box, proxy->m_aabbMin, proxy->m_aabbMax);
        if (!body->m_insideBroadPhaseBounds)
            markBodyAway(body);
    }
}

void hkpWorld::bodiesNear(const hkAabb& box, std::vector<hkpRigidBody*>& out) const
{
    out.clear();
    BroadPhaseBodies found(*this, out);
    getBulletWorld()->getBroadphase()->aabbTest(ToBullet(box.m_min), ToBullet(box.m_max), found);
    const std::vector<hkAabb>& bounds = bodyBounds();
    // What Bullet found of the bodies that rest inside its larger bounds reaches the box if their own do.
    std::erase_if(out,
                  [&](const hkpRigidBody* body)
                  {
                      return body->m_insideBroadPhaseBounds && !body->m_awayFromBroadPhase &&
                             !body->isFixed() &&
                             !Overlap(bounds[static_cast<size_t>(body->m_worldIndex)], box);
                  });
    if (!m_bodiesAway.empty())
    {
        std::erase_if(out, [](const hkpRigidBody* body) { return body->m_awayFromBroadPhase; });
        for (hkpRigidBody* body : m_bodiesAway)
        {
            if (Overlap(bounds[static_cast<size_t>(body->m_worldIndex)], box))
                out.push_back(body);
        }
    }
    std::sort(out.begin(), out.end(),
              [](const hkpRigidBody* a, const hkpRigidBody* b) { return a->m_worldIndex < b->m_worldIndex; });
}

const std::vector<hkAabb>& hkpWorld::bodyBounds() const
{
    if (m_bodyBoundsValid)
        return m_bodyBounds;
    m_bodyBounds.resize(m_bodies.size());
    for (size_t i = 0; i < m_bodies.size(); ++i)
        m_bodies[i]->getAabb(m_bodyBounds[i]);
    m_bodyBoundsValid = true;
    return m_bodyBounds;
}

void hkpWorld::defer(hkReferencedObject* object, std::function<void()> change)
{
    object->addReference();
    m_deferred.push_back(
        [object, change = std::move(change)]
        {
            change();
            object->removeReference();
        });
}

void hkpWorld::addPhantom(hkpPhantom* phantom)
{
    if (isBusy())
    {
        defer(phantom, [this, phantom] { addPhantom(phantom); });
        return;
    }
    if (phantom->m_world != nullptr)
        return;
    phantom->addReference();
    phantom->m_world = this;
    phantom->m_worldSequence = m_nextPhantomSequence++;
    m_phantoms.push_back(phantom);
    updatePhantomOverlaps(phantom);
}

void hkpWorld::removePhantom(hkpPhantom* phantom)
{
    if (isBusy())
    {
        defer(phantom, [this, phantom] { removePhantom(phantom); });
        return;
    }
    const auto found = std::find(m_phantoms.begin(), m_phantoms.end(), phantom);
    if (found == m_phantoms.end())
        return;
    ++m_phantomCallbackDepth;
    const std::vector<const hkpCollidable*> overlaps = phantom->m_broadPhaseOverlaps;
    for (const hkpCollidable* other : overlaps)
        syncPair(phantom, other, false);
    endOverlapsWith(phantom->getCollidable());
    --m_phantomCallbackDepth;
    m_phantoms.erase(std::find(m_phantoms.begin(), m_phantoms.end(), phantom));
    m_phantomTree->Remove(phantom->m_broadPhaseLeaf);
    phantom->m_world = nullptr;
    phantom->removeReference();
    if (!m_simulating)
        runDeferred();
}

void hkpWorld::updatePhantomOverlaps(hkpPhantom* phantom)
{
    if (isBusy())
    {
        defer(phantom, [this, phantom] { updatePhantomOverlaps(phantom); });
        return;
    }
    if (phantom->m_world != this)
        return;
    // A phantom lists this one only while their bounds overlap, so the others whose overlap may begin or end
    // are those near where it was and where it is now (a phantom not yet placed is listed by none).
    std::vector<hkpPhantom*> others;
    if (phantom->m_broadPhaseLeaf != nullptr)
        phantomsNear(phantom->m_broadPhaseAabb, others);
    phantom->getAabb(phantom->m_broadPhaseAabb);
    m_phantomTree->Place(phantom, phantom->m_broadPhaseLeaf, phantom->m_broadPhaseAabb);
    const hkAabb& box = phantom->m_broadPhaseAabb;
    std::vector<hkpPhantom*> nowNear;
    phantomsNear(box, nowNear);
    const size_t before = others.size();
    others.insert(others.end(), nowNear.begin(), nowNear.end());
    std::inplace_merge(others.begin(), others.begin() + static_cast<std::ptrdiff_t>(before), others.end(),
                       [](const hkpPhantom* a, const hkpPhantom* b)
                       { return a->m_worldSequence < b->m_worldSequence; });
    others.erase(std::unique(others.begin(), others.end()), others.end());
    ++m_phantomCallbackDepth;
    syncPhantom(phantom);
    // The other phantoms see this one come and go as well.
    for (hkpPhantom* other : others)
    {
        if (other != phantom)
            syncPair(other, phantom->getCollidable(),
                     Overlap(other->m_broadPhaseAabb, box) && filterPair(*other, *phantom));
    }
    --m_phantomCallbackDepth;
    if (!m_simulating)
        runDeferred();
}

void hkpWorld::updateCollisionFilterOnPhantom(hkpPhantom* phantom)
{
    updatePhantomOverlaps(phantom);
}

void hkpWorld::syncPhantom(hkpPhantom* phantom)
{
    const hkAabb& box = phantom->m_broadPhaseAabb;
    // Taken before the look: a body a callback of it places makes the next look a full one again.
    phantom->m_syncedRaySerial = m_raySerial;
    phantom->m_syncedEdits = hkpQueryEdits::count();
    phantom->m_syncedAabb = box;
    std::vector<const hkpCollidable*> now;
    std::vector<hkpRigidBody*> near;
    bodiesNear(box, near);
    const std::vector<hkAabb>& bounds = bodyBounds();
    for (const hkpRigidBody* body : near)
    {
        if (body->getShape() != nullptr && Overlap(bounds[static_cast<size_t>(body->m_worldIndex)], box) &&
            filterPair(*phantom, *body))
            now.push_back(body->getCollidable());
    }
    std::vector<hkpPhantom*> phantoms;
    phantomsNear(box, phantoms);
    for (const hkpPhantom* other : phantoms)
    {
        if (other != phantom && Overlap(other->m_broadPhaseAabb, box) && filterPair(*phantom, *other))
            now.push_back(other->getCollidable());
    }
    // Ends first, so a collidable's record is never told twice of one overlap.
    const std::vector<const hkpCollidable*> before = phantom->m_broadPhaseOverlaps;
    for (const hkpCollidable* collidable : before)
    {
        if (!Contains(now, collidable))
            syncPair(phantom, collidable, false);
    }
    for (const hkpCollidable* collidable : now)
        syncPair(phantom, collidable, true);
}

void hkpWorld::phantomsNear(const hkAabb& box, std::vector<hkpPhantom*>& out) const
{
    out.clear();
    m_phantomTree->Near(box, out);
    std::sort(out.begin(), out.end(),
              [](const hkpPhantom* a, const hkpPhantom* b)
              { return a->m_worldSequence < b->m_worldSequence; });
}

void hkpWorld::syncPair(hkpPhantom* phantom, const hkpCollidable* other, bool overlapping)
{
    std::vector<const hkpCollidable*>& list = phantom->m_broadPhaseOverlaps;
    const auto found = std::find(list.begin(), list.end(), other);
    if (overlapping == (found != list.end()))
        return;
    if (overlapping)
    {
        list.push_back(other);
        phantom->addOverlappingCollidable(other);
    }
    else
    {
        list.erase(found);
        phantom->removeOverlappingCollidable(other);
    }
}

void hkpWorld::endOverlapsWith(const hkpCollidable* collidable)
{
    const std::vector<hkpPhantom*> phantoms = m_phantoms;
    for (hkpPhantom* phantom : phantoms)
        syncPair(phantom, collidable, false);
}

void hkpWorld::refreshAllPhantoms()
{
    // Set first: a body placed by a callback of this look makes the next look a full one again.
    m_phantomsCurrent = true;
    if (m_phantoms.empty())
        return;
    ++m_phantomCallbackDepth;
    const std::vector<hkpPhantom*> phantoms = m_phantoms;
    for (hkpPhantom* phantom : phantoms)
    {
        // While no body came, went, moved or was re-filtered, nothing was edited in place and the phantom's
        // bounds stand, its look would find what the last one found. Other phantoms need no look: one that
        // comes, goes or moves tells every phantom near it at once (updatePhantomOverlaps).
        if (phantom->m_syncedRaySerial == m_raySerial && phantom->m_syncedEdits == hkpQueryEdits::count() &&
            SameBox(phantom->m_syncedAabb, phantom->m_broadPhaseAabb))
            continue;
        syncPhantom(phantom);
    }
    --m_phantomCallbackDepth;
}

void hkpWorld::meetPhantoms(hkpRigidBody* body)
{
    if (m_phantoms.empty() || body->getShape() == nullptr)
        return;
    const hkAabb box = bodyBounds()[static_cast<size_t>(body->m_worldIndex)];
    std::vector<hkpPhantom*> near;
    phantomsNear(box, near);
    ++m_phantomCallbackDepth;
    for (hkpPhantom* phantom : near)
    {
        if (phantom->m_world == this && Overlap(phantom->m_broadPhaseAabb, box) &&
            filterPair(*phantom, *body))
            syncPair(phantom, body->getCollidable(), true);
    }
    --m_phantomCallbackDepth;
}

void hkpWorld::refreshTriggers()
{
    if (m_triggerBodies.empty())
        return;
    std::vector<hkpTriggerVolume*> volumes = TriggersInListOrder(m_triggerBodies);
    ++m_phantomCallbackDepth;
    for (hkpTriggerVolume* volume : volumes)
    {
        volume->addReference();
        hkpRigidBody* trigger = volume->getTriggerBody();
        hkAabb box;
        trigger->getAabb(box);
        std::vector<hkpRigidBody*> now;
        bodiesNear(box, now);
        const std::vector<hkAabb>& bounds = bodyBounds();
        std::erase_if(now,
                      [&](const hkpRigidBody* body)
                      {
                          return body == trigger || body->getShape() == nullptr ||
                                 !Overlap(bounds[static_cast<size_t>(body->m_worldIndex)], box) ||
                                 !filterPair(*trigger, *body);
                      });
        // The list is up to date before each event, leaves first.
        const std::vector<hkpRigidBody*> before = volume->m_overlappingBodies;
        for (hkpRigidBody* body : before)
        {
            if (std::find(now.begin(), now.end(), body) != now.end())
                continue;
            auto& list = volume->m_overlappingBodies;
            list.erase(std::find(list.begin(), list.end(), body));
            volume->leaveEvent(body);
        }
        for (hkpRigidBody* body : now)
        {
            if (volume->isOverlapping(body))
                continue;
            volume->m_overlappingBodies.push_back(body);
            volume->enterEvent(body);
        }
        volume->removeReference();
    }
    --m_phantomCallbackDepth;
}

void hkpWorld::endTriggerOverlapsWith(hkpRigidBody* leaving)
{
    for (hkpTriggerVolume* volume : TriggersInListOrder(m_triggerBodies))
    {
        const hkpRigidBody* body = volume->getTriggerBody();
        auto& list = volume->m_overlappingBodies;
        if (body == leaving)
        {
            // The trigger itself goes: everything inside leaves it.
            const std::vector<hkpRigidBody*> inside = list;
            list.clear();
            for (hkpRigidBody* other : inside)
                volume->leaveEvent(other);
            continue;
        }
        const auto found = std::find(list.begin(), list.end(), leaving);
        if (found == list.end())
            continue;
        list.erase(found);
        volume->leaveEvent(leaving);
    }
}
