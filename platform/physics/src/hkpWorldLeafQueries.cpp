// The queries of a collidable that name the leaf shapes they meet on both sides (penetrations and linear
// casts), as the brick library's scene asks them: a hit on a list or tree tells which child was hit.
#include "BulletConvert.h"
#include "KitObjectOf.h"
#include "platform/physics/hkpCdBodyPairCollector.h"
#include "platform/physics/hkpCdPointCollector.h"
#include "platform/physics/hkpCollisionFilter.h"
#include "platform/physics/hkpLinearCastInput.h"
#include "platform/physics/hkpPlacedChildShape.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpShape.h"
#include "platform/physics/hkpShapeCollection.h"
#include "platform/physics/hkpWorld.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseInterface.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btConvexShape.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <set>
#include <tuple>
#include <vector>

namespace
{

// The key of the collection child a Bullet wrapper lies in: the wrapper just below the root one (the root
// wraps the object's own shape, its children the list's children, deeper ones the children's own parts).
int32_t KeyOf(const btCollisionObjectWrapper* leaf, const hkpShapeCollection* collection)
{
    if (collection == nullptr)
        return -1;
    const btCollisionObjectWrapper* child = leaf;
    // Stops at the wrapper whose parent is the root. With a root, a child of index 2 and a part of
    // index 0 below it, a start at the part climbs once and gives 2; a start at the root has no
    // parent and ends as -1, the key of a whole shape.
    while (child->m_parent != nullptr && child->m_parent->m_parent != nullptr)
        child = child->m_parent;
    // The range check keeps out an index that is no child number of the collection, so a key of 0
    // or more can go straight to getChildShape.
    if (child->m_parent == nullptr || child->m_index < 0 || child->m_index >= collection->getNumChildShapes())
        return -1;
    return child->m_index;
}

const btCollisionObject* RootObjectOf(const btCollisionObjectWrapper* wrapper)
{
    while (wrapper->m_parent != nullptr)
        wrapper = wrapper->m_parent;
    return wrapper->getCollisionObject();
}

// The filter's answer about two leaves. Both collection children: the collidable-against-child hook, handed
// A's child (naming its parent and key), and then the child pair hook; one of them: the collidable-against-
// child hook; neither: nothing more to ask.
bool LeavesEnabled(const hkpCollisionFilter* filter, const hkpCollidable& a, const hkpShapeCollection* ca,
                   int32_t keyA, const hkpCollidable& b, const hkpShapeCollection* cb, int32_t keyB)
{
    if (filter == nullptr)
        return true;
    // KeyOf and the linear cast give -1 where there is no collection, so ca and cb need no null
    // check under a key of 0 or more.
    if (keyA >= 0 && keyB >= 0)
    {
        const hkpCollidable childA(&a, keyA, ca->getChildShape(keyA));
        return filter->isCollisionEnabled(childA, *cb, keyB) &&
               filter->isCollisionEnabled(*ca, keyA, *cb, keyB);
    }
    if (keyB >= 0)
        return filter->isCollisionEnabled(a, *cb, keyB);
    // The hook takes the collection second, so the sides trade places: B goes in whole against A's
    // child.
    if (keyA >= 0)
        return filter->isCollisionEnabled(b, *ca, keyA);
    return true;
}

const hkpShape* LeafShape(const hkpShape* shape, const hkpShapeCollection* collection, int32_t key)
{
    return key >= 0 ? collection->getChildShape(key) : shape;
}

using SeenLeaves = std::set<std::tuple<const hkpWorldObject*, int32_t, int32_t>>;

// The leaf pair of one Bullet point between the collidable (Bullet's `own`) and another object: false when
// that pair was seen already or the filter keeps its leaves apart.
bool NewLeafPair(const hkpCollisionFilter* filter, const hkpCollidable& collidable,
                 const btCollisionObject* own, const btCollisionObjectWrapper* first,
                 const btCollisionObjectWrapper* second, SeenLeaves& seen, hkpRootCdBodyPair& pair)
{
    // Bullet may hand over the two sides in either order, so they are told apart by root object
    // and not by position. Side A of the pair is then the collidable whichever way they came.
    const bool ownFirst = RootObjectOf(first) == own;
    const btCollisionObjectWrapper* mine = ownFirst ? first : second;
    const btCollisionObjectWrapper* theirs = ownFirst ? second : first;
    const hkpWorldObject* other = OwnerOf(RootObjectOf(theirs));
    if (other == nullptr)
        return false;
    const hkpShapeCollection* collection = CollectionOf(collidable.getShape());
    const hkpShapeCollection* otherCollection = CollectionOf(other->getShape());
    const int32_t keyA = KeyOf(mine, collection);
    const int32_t keyB = KeyOf(theirs, otherCollection);
    // Remembered before the filter is asked, so a refused pair is not asked about again either. A
    // box resting with four points on child 3 of a list inserts (the list's owner, -1, 3) once;
    // the other three points end here.
    if (!seen.insert(std::make_tuple(other, keyA, keyB)).second)
        return false;
    if (!LeavesEnabled(filter, collidable, collection, keyA, *other->getCollidable(), otherCollection, keyB))
        return false;
    pair.m_rootCollidableA = &collidable;
    pair.m_rootCollidableB = other->getCollidable();
    pair.m_shapeA = LeafShape(collidable.getShape(), collection, keyA);
    pair.m_shapeB = LeafShape(other->getShape(), otherCollection, keyB);
    pair.m_shapeKeyA = keyA;
    pair.m_shapeKeyB = keyB;
    return true;
}

// Turns Bullet's contact points for a probe into leaf pairs for the collector. Objects are first
// sifted whole in needsCollision, then by depth and by leaf in addSingleResult. It holds
// references and must not outlive what it was built from.
class LeafPenetrations : public btCollisionWorld::ContactResultCallback
{
public:
    LeafPenetrations(const hkpCollisionFilter* filter, const hkpCollidable& collidable,
                     const btCollisionObject* probe, hkpCdBodyPairCollector& collector)
        : m_filter(filter), m_collidable(collidable), m_probe(probe), m_collector(collector)
    {
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        if (m_collector.getEarlyOut())
            return false;
        const hkpWorldObject* other = OwnerOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        // The probe is a separate object at a placement of its own, so the collidable's own body
        // in the world could otherwise be reported as penetrated.
        if (other == nullptr || other == m_collidable.getOwner())
            return false;
        // The base class's test of filter groups and masks is not called: the world's filter alone
        // decides, and without one the object passes.
        return m_filter == nullptr || m_filter->isCollisionEnabled(m_collidable, *other->getCollidable());
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* first, int, int,
                             const btCollisionObjectWrapper* second, int, int) override
    {
        // Bullet's distance is negative inside an overlap. With a depth of, say, 0.01, a point at
        // -0.005 or at exactly -0.01 is ignored and one at -0.02 counts.
        if (m_collector.getEarlyOut() || cp.getDistance() >= -hkpWorld::kPenetrationDepth)
            return 0;
        hkpRootCdBodyPair pair;
        if (NewLeafPair(m_filter, m_collidable, m_probe, first, second, m_seen, pair))
            m_collector.addCdBodyPair(pair);
        return 0;
    }

private:
    const hkpCollisionFilter* m_filter;
    const hkpCollidable& m_collidable;
    const btCollisionObject* m_probe;
    hkpCdBodyPairCollector& m_collector;
    // Lasts as long as the callback, so pairs are unique within one query and not across queries.
    SeenLeaves m_seen;
};

// The leaf pairs one body's shape touches of the bodies after it in the world's list.
class LeafContacts : public btCollisionWorld::ContactResultCallback
{
public:
    LeafContacts(const hkpCollisionFilter* filter, const hkpRigidBody& body, float tolerance,
                 SeenLeaves& seen, std::vector<hkpRootCdBodyPair>& pairs)
        : m_filter(filter), m_body(body), m_tolerance(tolerance), m_seen(seen), m_pairs(pairs)
    {
        // Raises the base class's threshold of zero to the gap that addSingleResult accepts, since
        // bodies that are near but apart are wanted too.
        m_closestDistanceThreshold = tolerance;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const auto* other = dynamic_cast<const hkpRigidBody*>(
            OwnerOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)));
        // Takes a pair from its lower index only. For bodies 2 and 5, the query of 2 accepts 5 and
        // the query of 5 refuses 2, so the pair is not listed twice.
        if (other == nullptr || other == &m_body || other->getWorldIndex() <= m_body.getWorldIndex())
            return false;
        // Two fixed bodies have no contact points of their own.
        if (other->isFixed() && m_body.isFixed())
            return false;
        return m_filter == nullptr ||
               m_filter->isCollisionEnabled(*m_body.getCollidable(), *other->getCollidable());
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* first, int, int,
                             const btCollisionObjectWrapper* second, int, int) override
    {
        if (cp.getDistance() > m_tolerance)
            return 0;
        hkpRootCdBodyPair pair;
        if (NewLeafPair(m_filter, *m_body.getCollidable(), m_body.getBulletBody(), first, second, m_seen,
                        pair))
            m_pairs.push_back(pair);
        return 0;
    }

private:
    const hkpCollisionFilter* m_filter;
    const hkpRigidBody& m_body;
    float m_tolerance;
    SeenLeaves& m_seen;
    std::vector<hkpRootCdBodyPair>& m_pairs;
};

// One convex piece of a swept shape: the Bullet convex shape and its placement in the shape's frame.
struct SweptLeaf
{
    int32_t key;
    // The child as the collection gives it, placing wrapper included, for reporting; convex is the
    // shape inside.
    const hkpShape* shape;
    const btConvexShape* convex;
    btTransform local;
};

bool ConvexPartOf(const hkpShape* shape, const btConvexShape*& convex, btTransform& local)
{
    local.setIdentity();
    const hkpShapeType type = shape->getType();
    if (type == hkpShapeType::CONVEX_TRANSFORM || type == hkpShapeType::CONVEX_TRANSLATE ||
        type == hkpShapeType::TRANSFORM)
    {
        const auto* placed = static_cast<const hkpPlacedChildShape*>(shape);
        local = ToBullet(placed->getTransform());
        // Only the local pointer moves on to the inner shape; the caller's leaf keeps the outer
        // one. A box wrapped with a translation of (0, 2, 0) yields the box's convex and a local
        // of (0, 2, 0).
        shape = placed->getChildShape();
    }
    const btCollisionShape* bullet = shape->getBulletShape();
    if (!bullet->isConvex())
        return false;
    convex = static_cast<const btConvexShape*>(bullet);
    return true;
}

std::vector<SweptLeaf> SweptLeavesOf(const hkpShape* shape)
{
    std::vector<SweptLeaf> leaves;
    SweptLeaf leaf{};
    if (const hkpShapeCollection* collection = CollectionOf(shape))
    {
        // Children that give no convex part are left out, and the key stays the child's index: if
        // child 1 of three is a mesh, the leaves carry keys 0 and 2.
        for (int32_t key = 0; key < collection->getNumChildShapes(); ++key)
        {
            leaf.key = key;
            leaf.shape = collection->getChildShape(key);
            if (ConvexPartOf(leaf.shape, leaf.convex, leaf.local))
                leaves.push_back(leaf);
        }
        return leaves;
    }
    leaf.key = -1;
    leaf.shape = shape;
    if (ConvexPartOf(shape, leaf.convex, leaf.local))
        leaves.push_back(leaf);
    return leaves;
}

// The nearest hit of one leaf against one target leaf.
class NearestSweepHit : public btCollisionWorld::ConvexResultCallback
{
public:
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorld) override
    {
        // The fraction starts at 1, the end of the sweep, and only shrinks: hits at 0.6, 0.4 and
        // 0.5 leave 0.4. An equal hit replaces the earlier one.
        if (result.m_hitFraction > m_closestHitFraction)
            return m_closestHitFraction;
        m_closestHitFraction = result.m_hitFraction;
        hit = true;
        // Despite the name, Bullet gives this point in world space for convex sweeps.
        point = result.m_hitPointLocal;
        normal = normalInWorld
                     ? result.m_hitNormalLocal
                     : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        return m_closestHitFraction;
    }
    bool hit = false;
    // Not set by btVector3's constructor: point and normal mean something only once hit is true.
    btVector3 point;
    btVector3 normal;
};

class CandidateObjects : public btBroadphaseAabbCallback
{
public:
    bool process(const btBroadphaseProxy* proxy) override
    {
        objects.push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
    std::vector<btCollisionObject*> objects;
};

void Grow(btVector3& lo, btVector3& hi, const btVector3& otherLo, const btVector3& otherHi)
{
    lo.setMin(otherLo);
    hi.setMax(otherHi);
}

} // namespace

void hkpWorld::getPenetrations(const hkpCollidable& collidable, const hkTransform& at,
                               hkpCdBodyPairCollector& collector) const
{
    if (collidable.getShape() == nullptr)
        return;
    // A temporary object that is never added to the world: it carries the shape at the asked
    // placement, so the owner's body need not move.
    btCollisionObject probe;
    probe.setCollisionShape(collidable.getShape()->getBulletShape());
    probe.setWorldTransform(ToBullet(at));
    LeafPenetrations penetrations(m_filter, collidable, &probe, collector);
    getBulletWorld()->contactTest(&probe, penetrations);
}

void hkpWorld::getLeafPairsInContact(std::vector<hkpRootCdBodyPair>& pairs) const
{
    const float tolerance = std::max(m_info.m_collisionTolerance, 0.0f);
    for (hkpRigidBody* body : m_bodies)
    {
        if (body->getShape() == nullptr)
            continue;
        // Bullet's own order of the points decides nothing: the pairs of one body come in key order.
        SeenLeaves seen;
        std::vector<hkpRootCdBodyPair> found;
        // The set names only the other side and the keys, not this body, so it must start empty
        // for each one; if shared, body 1's pair with 5 would hide body 2's.
        LeafContacts contacts(m_filter, *body, tolerance, seen, found);
        getBulletWorld()->contactTest(body->getBulletBody(), contacts);
        std::sort(found.begin(), found.end(),
                  [](const hkpRootCdBodyPair& x, const hkpRootCdBodyPair& y)
                  {
                      const auto* bx = static_cast<const hkpRigidBody*>(x.m_rootCollidableB->getOwner());
                      const auto* by = static_cast<const hkpRigidBody*>(y.m_rootCollidableB->getOwner());
                      // Keys decide only within one other body: (4, -1, 2) comes before (4, 0, 0),
                      // and that before (7, -1, -1).
                      return std::make_tuple(bx->getWorldIndex(), x.m_shapeKeyA, x.m_shapeKeyB) <
                             std::make_tuple(by->getWorldIndex(), y.m_shapeKeyA, y.m_shapeKeyB);
                  });
        // Appended without clearing, so what the caller already had in pairs stays in front.
        pairs.insert(pairs.end(), found.begin(), found.end());
    }
}

void hkpWorld::linearCast(const hkpCollidable& collidable, const hkTransform& from,
                          const hkpLinearCastInput& input, hkpCdPointCollector& castCollector,
                          hkpCdPointCollector* startCollector) const
{
    if (collidable.getShape() == nullptr)
        return;
    const hkpShapeCollection* ownCollection = CollectionOf(collidable.getShape());
    const btTransform start = ToBullet(from);
    // m_to is where the shape's origin ends, not an offset. From (1, 0, 0) to (4, 0, 0) the move
    // is (3, 0, 0), and each leaf makes that same move from its own start.
    const btVector3 move = ToBullet(input.m_to) - start.getOrigin();
    for (const SweptLeaf& leaf : SweptLeavesOf(collidable.getShape()))
    {
        const btTransform leafStart = start * leaf.local;
        btTransform leafEnd = leafStart;
        leafEnd.setOrigin(leafStart.getOrigin() + move);
        btVector3 lo;
        btVector3 hi;
        btVector3 endLo;
        btVector3 endHi;
        leaf.convex->getAabb(leafStart, lo, hi);
        leaf.convex->getAabb(leafEnd, endLo, endHi);
        // As the leaf does not turn on its way, the box around both ends covers the whole path: x
        // from 0 to 1 at the start and 5 to 6 at the end give 0 to 6.
        Grow(lo, hi, endLo, endHi);
        CandidateObjects candidates;
        getBulletWorld()->getBroadphase()->aabbTest(lo, hi, candidates);
        for (btCollisionObject* object : candidates.objects)
        {
            const hkpWorldObject* other = OwnerOf(object);
            if (other == nullptr || other == collidable.getOwner() || other->getShape() == nullptr)
                continue;
            if (m_filter != nullptr && !m_filter->isCollisionEnabled(collidable, *other->getCollidable()))
                continue;
            const hkpShapeCollection* otherCollection = CollectionOf(other->getShape());
            const btCollisionShape* otherShape = object->getCollisionShape();
            const int32_t count = otherCollection != nullptr ? otherCollection->getNumChildShapes() : 1;
            for (int32_t i = 0; i < count; ++i)
            {
                if (castCollector.getEarlyOutDistance() <= 0.0f)
                    return;
                const int32_t keyB = otherCollection != nullptr ? i : -1;
                const btCollisionShape* target = otherShape;
                btTransform targetPlace = object->getWorldTransform();
                if (keyB >= 0)
                {
                    // The cast and the lookup by key need a collection's Bullet shape to be a
                    // compound with its children in key order.
                    const auto* compound = static_cast<const btCompoundShape*>(otherShape);
                    target = compound->getChildShape(keyB);
                    targetPlace = targetPlace * compound->getChildTransform(keyB);
                    btVector3 childLo;
                    btVector3 childHi;
                    target->getAabb(targetPlace, childLo, childHi);
                    // The broad phase matched the whole object only; this drops children whose own
                    // box lies off the path before the filter and the costly sweep.
                    if (!TestAabbAgainstAabb2(lo, hi, childLo, childHi))
                        continue;
                }
                if (!LeavesEnabled(m_filter, collidable, ownCollection, leaf.key, *other->getCollidable(),
                                   otherCollection, keyB))
                    continue;
                // New for each target, so a nearer target does not hide a farther one inside
                // Bullet; the collector's limit below decides.
                NearestSweepHit hit;
                btCollisionWorld::objectQuerySingle(leaf.convex, leafStart, leafEnd, object, target,
                                                    targetPlace, hit, 0.0f);
                // A hit at or past the collector's limit is dropped: with a limit of 0.5, 0.5 goes
                // and 0.49 stays.
                if (!hit.hit || hit.m_closestHitFraction >= castCollector.getEarlyOutDistance())
                    continue;
                hkpCdPoint point;
                // A fraction of the move, not a length: 0.25 of a move of 8 units is a hit after
                // 2.
                point.m_distance = hit.m_closestHitFraction;
                point.m_position = FromBullet(hit.point);
                // Normalizing a zero normal would divide by zero, so such a one is passed on as it
                // is.
                point.m_normal = FromBullet(hit.normal.fuzzyZero() ? hit.normal : hit.normal.normalized());
                point.m_rootCollidableA = &collidable;
                point.m_rootCollidableB = other->getCollidable();
                point.m_shapeA = leaf.shape;
                point.m_shapeB = LeafShape(other->getShape(), otherCollection, keyB);
                point.m_shapeKeyA = leaf.key;
                point.m_shapeKeyB = keyB;
                castCollector.addCdPoint(point);
            }
        }
    }
    // Start points come from a query by world object, so a collidable without an owner gets none
    // even when a collector is given.
    if (startCollector != nullptr && collidable.getOwner() != nullptr)
        getClosestPoints(*collidable.getOwner(), from, input.m_startPointTolerance, *startCollector);
}
