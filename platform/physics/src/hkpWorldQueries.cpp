/*
 * Answers questions about what lies where in a world: the hits along a ray, the bodies a shape
 * would penetrate at a given place, the bodies and phantoms near a box, and whether two convex
 * shapes overlap. A ray normally walks two trees, moving bodies first and fixed ones after, each
 * rebuilt on demand once its valid flag is down; while the world is simulating it goes through
 * Bullet's broad phase instead. Both routes use the same callback, which asks the filter, converts
 * each hit for the caller's collector and takes back the fraction that shortens the rest of the
 * search.
 */
#include "BodyRayTree.h"
#include "BulletConvert.h"
#include "KitObjectOf.h"
#include "platform/physics/hkAabb.h"
#include "platform/physics/hkpCdBodyPairCollector.h"
#include "platform/physics/hkpCollisionFilter.h"
#include "platform/physics/hkpPhantom.h"
#include "platform/physics/hkpRayHitCollector.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpShape.h"
#include "platform/physics/hkpShapeCollection.h"
#include "platform/physics/hkpWorld.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseInterface.h>
#include <BulletCollision/CollisionShapes/btConvexShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace
{
// Only x, y and z count; a NaN or infinity in w does not turn a ray away.
bool Finite(const hkVector4& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Every hit the filter lets the ray see, handed on to the kit's collector.
class CollectedRay : public btCollisionWorld::RayResultCallback
{
public:
    // Input and collector are kept by reference, so the callback must not outlive the cast that
    // made it. A null filter lets everything through.
    CollectedRay(const hkpWorldRayCastInput& input, const hkpCollisionFilter* filter,
                 hkpRayHitCollector& collector)
        : m_input(input), m_filter(filter), m_collector(collector)
    {
    }
    // Bullet asks this on the broad-phase route; the tree walk asks accepts() directly. It relies
    // on each object in the Bullet world having an owner.
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        return accepts(*OwnerOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)));
    }
    bool accepts(const hkpWorldObject& object) const
    {
        return m_filter == nullptr || m_filter->isCollisionEnabled(m_input, *object.getCollidable());
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorld) override
    {
        const hkpWorldObject* owner = OwnerOf(result.m_collisionObject);
        // A shape without parts comes with no shape info and gets key -1, which skips the child
        // filter below.
        const int32_t key =
            result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
        const hkpShapeCollection* collection = CollectionOf(owner->getShape());
        // The body has already passed the filter; this asks again for the one child that was hit.
        // A refused child is not reported, and the collector's present fraction goes back
        // unchanged, so it does not hide what lies behind it.
        if (m_filter != nullptr && collection != nullptr && key >= 0 &&
            key < collection->getNumChildShapes() && !m_filter->isCollisionEnabled(m_input, *collection, key))
            return m_collector.getEarlyOutHitFraction();
        hkpWorldRayCastOutput hit;
        hit.m_hitFraction = result.m_hitFraction;
        // A local normal is only rotated into the world: it is a direction, so the body's origin
        // must not be added.
        const btVector3 normal = normalInWorld ? result.m_hitNormalLocal
                                               : result.m_collisionObject->getWorldTransform().getBasis() *
                                                     result.m_hitNormalLocal;
        hit.m_normal = FromBullet(normal.normalized());
        hit.m_rootCollidable = owner->getCollidable();
        hit.m_shapeKey = key;
        m_collector.addRayHit(hit);
        // Stored as well as returned, because the tests of later bodies read the member. If the
        // collector answers 0.4, hits beyond 0.4 are dropped from then on; if it keeps answering
        // 1, bodies behind the first hit are still reported.
        m_closestHitFraction = m_collector.getEarlyOutHitFraction();
        // Bullet stops looking past the returned fraction.
        return m_closestHitFraction;
    }

private:
    const hkpWorldRayCastInput& m_input;
    const hkpCollisionFilter* m_filter;
    hkpRayHitCollector& m_collector;
};

// The bodies the probe's shape penetrates, each once, the filter asked first.
class Penetrations : public btCollisionWorld::ContactResultCallback
{
public:
    Penetrations(const hkpWorld& world, const hkpWorldObject& object, hkpCdBodyPairCollector& collector)
        : m_world(world), m_object(object), m_collector(collector)
    {
    }
    // The object may itself be in the world where the probe is placed, and would otherwise be
    // found penetrating itself.
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const auto* other = OwnerOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return other != &m_object && m_world.filterPair(m_object, *other);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* first, int, int,
                             const btCollisionObjectWrapper* second, int, int) override
    {
        // Distances are negative inside: -0.01 is a penetration, 0 is a mere touch. This comes
        // before m_seen is filled, so a separated first point does not hide a deeper one of the
        // same body.
        if (cp.getDistance() >= 0.0f)
            return 0;
        const btCollisionObject* a = first->getCollisionObject();
        // The probe can be on either side of the pair; the side without an owner is the probe, and
        // the body is the other.
        const btCollisionObject* other = OwnerOf(a) == nullptr ? second->getCollisionObject() : a;
        const hkpWorldObject* owner = OwnerOf(other);
        // A box lying on a floor can give several points; only the first one to penetrate inserts
        // the owner and reports the pair.
        if (owner == nullptr || !m_seen.insert(owner).second)
            return 0;
        m_collector.addCdBodyPair({m_object.getCollidable(), owner->getCollidable()});
        return 0;
    }

private:
    const hkpWorld& m_world;
    const hkpWorldObject& m_object;
    hkpCdBodyPairCollector& m_collector;
    std::set<const hkpWorldObject*> m_seen;
};

} // namespace

// Nearest first. Hits with equal fractions stay in the order they were reported, which an unstable
// sort would not promise.
void hkpAllRayHitCollector::sortHits()
{
    std::stable_sort(m_hits.begin(), m_hits.end(),
                     [](const hkpWorldRayCastOutput& a, const hkpWorldRayCastOutput& b)
                     { return a.m_hitFraction < b.m_hitFraction; });
}

void hkpWorld::castRay(const hkpWorldRayCastInput& input, hkpWorldRayCastOutput& output) const
{
    // The output is overwritten in any case: without a hit, or with a ray end that is not finite,
    // it receives what the fresh collector started with.
    hkpClosestRayHitCollector closest;
    castRay(input, closest);
    output = closest.getHit();
}

void hkpWorld::castRay(const hkpWorldRayCastInput& input, hkpRayHitCollector& collector) const
{
    if (!Finite(input.m_from) || !Finite(input.m_to))
        return;
    // During a step the trees are neither read nor rebuilt.
    if (m_simulating)
    {
        castRayThroughBroadPhase(input, collector);
        return;
    }
    CollectedRay ray(input, m_filter, collector);
    const btVector3 from = ToBullet(input.m_from);
    const btVector3 to = ToBullet(input.m_to);
    btTransform fromPlace = btTransform::getIdentity();
    fromPlace.setOrigin(from);
    btTransform toPlace = btTransform::getIdentity();
    toPlace.setOrigin(to);
    // As Bullet's broad phase hands each body on: the filter first, nothing more once a hit lies at the
    // start.
    bool stopped = false;
    // Returning false ends the walk through a tree, true goes on to the next body.
    const auto test = [&](hkpRigidBody* body)
    {
        // Nothing can be nearer than a hit at the start. The flag tells the code after the first
        // walk to leave out the second tree too.
        if (ray.m_closestHitFraction == 0.0f)
        {
            stopped = true;
            return false;
        }
        // The filter first, from the body itself: most bodies a ray passes near are not for it.
        if (!ray.accepts(*body))
            return true;
        btRigidBody* object = body->getBulletBody();
        // A body without a broad-phase handle is not in Bullet's world, so it is passed over just
        // as the broad-phase route would never meet it.
        if (object->getBroadphaseHandle() != nullptr)
            btCollisionWorld::rayTestSingle(fromPlace, toPlace, object, object->getCollisionShape(),
                                            object->getWorldTransform(), ray);
        return true;
    };
    // Both walks share one fraction, so a hit on a moving body also shortens the search among the
    // fixed ones.
    movingRayTree().cast(from, to, ray.m_closestHitFraction, test);
    if (!stopped)
        fixedRayTree().cast(from, to, ray.m_closestHitFraction, test);
}

void hkpWorld::castRayThroughBroadPhase(const hkpWorldRayCastInput& input,
                                        hkpRayHitCollector& collector) const
{
    if (!Finite(input.m_from) || !Finite(input.m_to))
        return;
    CollectedRay ray(input, m_filter, collector);
    getBulletWorld()->rayTest(ToBullet(input.m_from), ToBullet(input.m_to), ray);
}

const BodyRayTree& hkpWorld::fixedRayTree() const
{
    // A const query can therefore do a full rebuild. The flag goes up only after the build, and
    // the reference returned is to the world's own tree, which a later rebuild changes in place.
    if (!m_fixedRaysValid)
    {
        buildRayTree(*m_fixedRays, true);
        m_fixedRaysValid = true;
    }
    return *m_fixedRays;
}

const BodyRayTree& hkpWorld::movingRayTree() const
{
    if (!m_movingRaysValid)
    {
        buildRayTree(*m_movingRays, false);
        m_movingRaysValid = true;
    }
    return *m_movingRays;
}

void hkpWorld::buildRayTree(BodyRayTree& tree, bool fixed) const
{
    const std::vector<hkAabb>& bounds = bodyBounds();
    std::vector<BodyRayTree::Entry> entries;
    for (hkpRigidBody* body : m_bodies)
    {
        // A body without a shape has Bullet's empty one, which no ray hits.
        if (body->isFixed() != fixed || body->getShape() == nullptr)
            continue;
        // m_worldIndex must be the body's place in the list bodyBounds() returns; otherwise the
        // tree would file it under another body's box.
        const hkAabb& box = bounds[static_cast<size_t>(body->m_worldIndex)];
        entries.push_back({ToBullet(box.m_min), ToBullet(box.m_max), body});
    }
    tree.build(std::move(entries));
}

void hkpWorld::getPenetrations(const hkpWorldObject& object, const hkTransform& at,
                               hkpCdBodyPairCollector& collector) const
{
    if (object.getShape() == nullptr)
        return;
    // The probe has no owner of its own, so the callback tells it from the bodies it meets.
    btCollisionObject probe;
    // The probe borrows the object's shape and is never added to the world, so the object itself
    // does not move and nothing has to be taken out afterwards.
    probe.setCollisionShape(object.getShape()->getBulletShape());
    probe.setWorldTransform(ToBullet(at));
    Penetrations penetrations(*this, object, collector);
    getBulletWorld()->contactTest(&probe, penetrations);
}

// Hits are appended and the caller's list is not cleared. No collision filter is asked, and
// phantoms are compared by bounding box alone.
void hkpWorld::queryAabb(const hkAabb& aabb, std::vector<const hkpCollidable*>& hits) const
{
    // Bullet's broad phase may still hold a body moved since its last step at its old place.
    std::vector<hkpRigidBody*> bodies;
    bodiesNear(aabb, bodies);
    for (const hkpRigidBody* body : bodies)
        hits.push_back(body->getCollidable());
    for (const hkpPhantom* phantom : m_phantoms)
    {
        hkAabb bounds;
        phantom->getAabb(bounds);
        if (bounds.overlaps(aabb))
            hits.push_back(phantom->getCollidable());
    }
}

bool hkpWorld::shapesPenetrate(const hkpShape& a, const hkTransform& at, const hkpShape& b,
                               const hkTransform& bt)
{
    const btCollisionShape* shapeA = a.getBulletShape();
    const btCollisionShape* shapeB = b.getBulletShape();
    // Only convex pairs are examined, so false does not prove that two shapes are apart when one
    // of them is a mesh or a compound.
    if (!shapeA->isConvex() || !shapeB->isConvex())
        return false;
    // GJK alone measures the gap between separate shapes; the depth solver supplies the negative
    // distance once they overlap.
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver depth;
    btGjkPairDetector detector(static_cast<const btConvexShape*>(shapeA),
                               static_cast<const btConvexShape*>(shapeB), &simplex, &depth);
    btGjkPairDetector::ClosestPointInput input;
    input.m_transformA = ToBullet(at);
    input.m_transformB = ToBullet(bt);
    btPointCollector points;
    detector.getClosestPoints(input, points, nullptr);
    // Without a result the distance means nothing, so the flag is read first. Shapes that just
    // touch, at distance 0, do not count.
    return points.m_hasResult && points.m_distance < 0.0f;
}
