#include "platform/physics/hkpWorld.h"

#include "BodyRayTree.h"
#include "BulletConvert.h"
#include "ContactPointCallbacks.h"
#include "KitObjectOf.h"
#include "PhantomTree.h"
#include "platform/physics/hkpCollisionFilter.h"
#include "platform/physics/hkpConstraintInstance.h"
#include "platform/physics/hkpMoppBvTreeShape.h"
#include "platform/physics/hkpPhantom.h"
#include "platform/physics/hkpPhysicsSystem.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpShapeCollection.h"
#include "platform/physics/hkpWorldObject.h"
#include "platform/physics/hkpWorldPostSimulationListener.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <LinearMath/btTransformUtil.h>

#include <algorithm>
#include <atomic>
#include <vector>

namespace
{
// Worlds are told apart in ray stamps by a number no other world had, even at the same address.
std::atomic<uint64_t> g_nextRayWorld{1};

// The pair whose contacts Bullet is computing on this thread: its child-shape callbacks name shapes only.
struct NarrowPhasePair
{
    const hkpCollisionFilter* filter = nullptr;
    const hkpWorldObject* a = nullptr;
    const hkpWorldObject* b = nullptr;
};
// Read for every pair the narrow phase meets; at a fixed offset from the thread pointer, as the library is
// loaded with the program (the initial-exec model).
[[gnu::tls_model("initial-exec")]] constinit thread_local NarrowPhasePair t_pair;

// The key of a child shape inside an object's collection, or -1.
int32_t ChildKey(const hkpWorldObject* owner, const btCollisionShape* child,
                 const hkpShapeCollection*& collection)
{
    collection = CollectionOf(owner->getShape());
    if (collection == nullptr)
        return -1;
    for (int32_t key = 0; key < collection->getNumChildShapes(); ++key)
    {
        if (collection->getChildShape(key)->getBulletShape() == child)
            return key;
    }
    return -1;
}

// Bullet names the two shapes it is about to collide inside a pair: a child of either object's list meets the
// other object (or a child of its list), in whichever order Bullet passes them.
bool FilterChildShapes(const btCollisionShape* first, const btCollisionShape* second)
{
    const NarrowPhasePair& pair = t_pair;
    if (pair.filter == nullptr)
        return true;
    const hkpShapeCollection* collectionA = nullptr;
    const hkpShapeCollection* collectionB = nullptr;
    int32_t keyA = ChildKey(pair.a, first, collectionA);
    int32_t keyB = ChildKey(pair.b, second, collectionB);
    if (keyA < 0 || keyB < 0)
    {
        const hkpShapeCollection* swappedA = nullptr;
        const hkpShapeCollection* swappedB = nullptr;
        const int32_t otherA = ChildKey(pair.a, second, swappedA);
        const int32_t otherB = ChildKey(pair.b, first, swappedB);
        if ((otherA >= 0 && otherB >= 0) || (keyA < 0 && keyB < 0))
        {
            keyA = otherA;
            keyB = otherB;
            collectionA = swappedA;
            collectionB = swappedB;
        }
    }
    if (keyA >= 0 && keyB >= 0)
        return pair.filter->isCollisionEnabled(*collectionA, keyA, *collectionB, keyB);
    if (keyA >= 0)
        return pair.filter->isCollisionEnabled(*pair.b->getCollidable(), *collectionA, keyA);
    if (keyB >= 0)
        return pair.filter->isCollisionEnabled(*pair.a->getCollidable(), *collectionB, keyB);
    return true;
}

void FilteredNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                          const btDispatcherInfo& info)
{
    const auto* objectA = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* objectB = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    t_pair.a = OwnerOf(objectA);
    t_pair.b = OwnerOf(objectB);
    t_pair.filter = t_pair.a->getWorld() != nullptr ? t_pair.a->getWorld()->getCollisionFilter() : nullptr;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    t_pair = NarrowPhasePair();
}

// Bullet asks before it pairs two objects' bounds; the kit's filter answers.
class PairFilter : public btOverlapFilterCallback
{
public:
    explicit PairFilter(const hkpWorld& world) : m_world(world) {}
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override
    {
        const auto* objectA = static_cast<const btCollisionObject*>(a->m_clientObject);
        const auto* objectB = static_cast<const btCollisionObject*>(b->m_clientObject);
        if (objectA->isStaticOrKinematicObject() && objectB->isStaticOrKinematicObject())
            return false;
        return m_world.filterPair(*OwnerOf(objectA), *OwnerOf(objectB));
    }

private:
    const hkpWorld& m_world;
};

// Bullet's island manager over the bodies that are not static only. Bullet's own walks every object twice a
// step to give each static one the same marks (no island, no solver body, a whole step's hit fraction), which
// nothing of a step changes on a static object: they are given once, as a body joins the world fixed
// (hkpWorld::attachBody). The others are numbered in the order Bullet holds its objects, as Bullet numbers
// them, so the islands and their order are Bullet's own.
class KitIslandManager : public btSimulationIslandManager
{
public:
    explicit KitIslandManager(const btAlignedObjectArray<btRigidBody*>& others) : m_others(others) {}

    void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override
    {
        int index = 0;
        for (btCollisionObject* object : InWorldOrder())
        {
            if (!object->isStaticOrKinematicObject())
                object->setIslandTag(index++);
            object->setCompanionId(-1);
            object->setHitFraction(btScalar(1.0));
        }
        initUnionFind(index);
        findUnions(dispatcher, world);
    }

    void storeIslandActivationState(btCollisionWorld*) override
    {
        int index = 0;
        for (btCollisionObject* object : InWorldOrder())
        {
            if (!object->isStaticOrKinematicObject())
            {
                object->setIslandTag(getUnionFind().find(index));
                getUnionFind().getElement(index).m_sz = object->getWorldArrayIndex();
                object->setCompanionId(-1);
                ++index;
            }
            else
            {
                object->setIslandTag(-1);
                object->setCompanionId(-2);
            }
        }
    }

    // The marks Bullet's walks give a static object.
    static void MarkStatic(btCollisionObject& object)
    {
        object.setIslandTag(-1);
        object.setCompanionId(-2);
        object.setHitFraction(btScalar(1.0));
    }

private:
    const std::vector<btCollisionObject*>& InWorldOrder()
    {
        m_order.clear();
        for (int i = 0; i < m_others.size(); ++i)
            m_order.push_back(m_others[i]);
        std::sort(m_order.begin(), m_order.end(),
                  [](const btCollisionObject* a, const btCollisionObject* b)
                  { return a->getWorldArrayIndex() < b->getWorldArrayIndex(); });
        return m_order;
    }

    const btAlignedObjectArray<btRigidBody*>& m_others;
    std::vector<btCollisionObject*> m_order;
};

// Bullet's world with the contacts that listeners disabled kept from its solver.
class KitDynamicsWorld : public btDiscreteDynamicsWorld
{
public:
    KitDynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                     btCollisionConfiguration* configuration)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration)
    {
        // Made and freed as Bullet makes and frees its own.
        m_islandManager->~btSimulationIslandManager();
        btAlignedFree(m_islandManager);
        void* memory = btAlignedAlloc(sizeof(KitIslandManager), 16);
        m_islandManager = new (memory) KitIslandManager(m_nonStaticRigidBodies);
    }

protected:
    void solveConstraints(btContactSolverInfo& solverInfo) override
    {
        const ContactPointCallbacks::DisabledPointsHidden hidden(*getDispatcher());
        btDiscreteDynamicsWorld::solveConstraints(solverInfo);
    }

    // Bullet's own walks below go over every object, the many fixed ones too, for what only the others can
    // need. Every object is a kit body, and a body that is static in Bullet is so from before it was added
    // (hkpRigidBody::setMotionType takes it out and back in), so the others are all in Bullet's list of
    // bodies that are not static.
    void saveKinematicState(btScalar timeStep) override
    {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
        {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
                body->saveKinematicState(timeStep);
        }
    }

    // Only the awake bodies' bounds are refreshed, and a static body is never awake (hkpRigidBody::activate):
    // the awake ones are refreshed in the order Bullet holds its objects, as its own walk would, since the
    // broad phase pairs them in the order it is told of their moves.
    void updateAabbs() override
    {
        if (getForceUpdateAllAabbs())
        {
            btDiscreteDynamicsWorld::updateAabbs();
            return;
        }
        m_awake.clear();
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
        {
            if (m_nonStaticRigidBodies[i]->isActive())
                m_awake.push_back(m_nonStaticRigidBodies[i]);
        }
        std::sort(m_awake.begin(), m_awake.end(),
                  [](const btCollisionObject* a, const btCollisionObject* b)
                  { return a->getWorldArrayIndex() < b->getWorldArrayIndex(); });
        for (btCollisionObject* body : m_awake)
            updateSingleAabb(body);
    }

private:
    std::vector<btCollisionObject*> m_awake;
};
} // namespace

class hkpWorld::BulletParts
{
public:
    explicit BulletParts(const hkpWorld& world)
        : dispatcher(&configuration), filter(world),
          dynamics(&dispatcher, &broadphase, &solver, &configuration)
    {
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        // Children of lists are filtered one by one as Bullet reaches them; the callbacks are Bullet's
        // process-wide hooks and act only inside a pair this dispatcher is computing.
        dispatcher.setNearCallback(&FilteredNearCallback);
        gCompoundChildShapePairCallback = &FilterChildShapes;
        gCompoundCompoundChildShapePairCallback = &FilterChildShapes;
        ContactPointCallbacks::Install();
        // Bullet's step refreshes the bounds of the bodies awake in it; those placed anew since the last step
        // are refreshed before it (hkpWorld::stepDeltaTime), so bodies that stay where they are cost nothing.
        dynamics.setForceUpdateAllAabbs(false);
    }

    // The bodies placed anew since Bullet's last step, once or more each.
    std::vector<hkpRigidBody*> placed;

    // Bullet moves the bodies that stay put into a tree of their own, one by one as they settle, and the
    // tree so grown makes every ray visit hundreds of its nodes; once its leaves have changed it is built
    // again from the top (small groups of leaves paired bottom up), which costs about as much as a few rays.
    void rebuildFixedTree()
    {
        btDbvt& fixed = broadphase.m_sets[1];
        if (fixed.m_leaves == fixedLeaves)
            return;
        fixed.optimizeTopDown(kBottomUpLeaves);
        fixedLeaves = fixed.m_leaves;
    }
    static constexpr int kBottomUpLeaves = 16;

    // Bullet's trees take each new leaf where it fits best and are balanced again only in a step, a pass or
    // so at a time: thousands of bodies coming before the first step make them as deep as a list, and each
    // further body or box test walks down that far. A pass per body that comes keeps them shallow.
    void keepTreesShallow()
    {
        broadphase.m_sets[0].optimizeIncremental(1);
        broadphase.m_sets[1].optimizeIncremental(1);
    }
    int fixedLeaves = 0;

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    PairFilter filter;
    KitDynamicsWorld dynamics;
};

hkpWorld::hkpWorld(const hkpWorldCinfo& info)
    : m_info(info), m_bullet(std::make_unique<BulletParts>(*this)), m_filter(info.m_collisionFilter),
      m_fixedRays(std::make_unique<BodyRayTree>()), m_movingRays(std::make_unique<BodyRayTree>()),
      m_phantomTree(std::make_unique<PhantomTree>()), m_rayWorld(g_nextRayWorld++)
{
    hkpRayEpoch::note();
    if (m_filter != nullptr)
        m_filter->addReference();
    m_info.m_collisionFilter = nullptr;
    btContactSolverInfo& solver = m_bullet->dynamics.getSolverInfo();
    solver.m_numIterations = std::max(1, info.m_solverIterations);
    // Softness as error reduction: soft pulls bodies apart gently, hard at once.
    const int32_t softness = info.m_solverType == hkpWorldCinfo::SOLVER_TYPE_INVALID
                                 ? 1
                                 : (static_cast<int32_t>(info.m_solverType) - 1) % 3;
    solver.m_erp = softness == 0 ? 0.1f : softness == 1 ? 0.2f : 0.4f;
    solver.m_tau = info.m_solverTau;
    solver.m_damping = info.m_solverDamp;
    setGravity(info.m_gravity);
}

hkpWorld::~hkpWorld()
{
    // A memo of this world's answers holds no longer.
    hkpRayEpoch::note();
    while (!m_constraints.empty())
        removeConstraint(m_constraints.front());
    while (!m_actions.empty())
        removeAction(m_actions.front());
    for (hkpPhantom* phantom : m_phantoms)
    {
        m_phantomTree->Remove(phantom->m_broadPhaseLeaf);
        phantom->m_world = nullptr;
        phantom->removeReference();
    }
    m_phantoms.clear();
    for (hkpRigidBody* body : m_bodies)
    {
        m_bullet->dynamics.removeRigidBody(body->getBulletBody());
        body->m_world = nullptr;
        body->m_worldIndex = -1;
        body->m_awayFromBroadPhase = false;
        body->removeReference();
    }
    m_bodies.clear();
    m_unfixedBodies.clear();
    m_bodiesAway.clear();
    m_triggerBodies.clear();
    if (m_filter != nullptr)
        m_filter->removeReference();
}

void hkpWorld::lock()
{
    m_lock.lock();
    m_owner = std::this_thread::get_id();
    ++m_lockDepth;
}

void hkpWorld::unlock()
{
    if (--m_lockDepth == 0)
        m_owner = std::thread::id();
    m_lock.unlock();
}

int32_t hkpWorld::getLockDepth() const
{
    return m_owner == std::this_thread::get_id() ? m_lockDepth : 0;
}

btDiscreteDynamicsWorld* hkpWorld::getBulletWorld() const
{
    return &m_bullet->dynamics;
}

bool hkpWorld::filterPair(const hkpWorldObject& a, const hkpWorldObject& b) const
{
    return m_filter == nullptr || m_filter->isCollisionEnabled(*a.getCollidable(), *b.getCollidable());
}

void hkpWorld::attachBody(hkpRigidBody* body)
{
    // A shape whose samples changed in place (a height field) finds its bounds again as its body comes in.
    if (body->getShape() != nullptr)
        body->getShape()->getBulletShape();
    body->applyGravity(m_gravity);
    body->getBulletBody()->setSleepingThresholds(m_info.m_deactivationLinearThreshold,
                                                 m_info.m_deactivationAngularThreshold);
    m_bullet->dynamics.addRigidBody(body->getBulletBody());
    if (body->getBulletBody()->isStaticObject())
        KitIslandManager::MarkStatic(*body->getBulletBody());
    body->m_insideBroadPhaseBounds = false;
    m_unfixedBodiesValid = false;
    m_phantomsCurrent = false;
    m_fixedRaysValid = false;
    m_movingRaysValid = false;
    noteRaysChanged();
    noteRayPlacement(body);
}

void hkpWorld::detachBody(hkpRigidBody* body)
{
    m_bullet->dynamics.removeRigidBody(body->getBulletBody());
    m_unfixedBodiesValid = false;
    m_phantomsCurrent = false;
    m_fixedRaysValid = false;
    m_movingRaysValid = false;
    noteRaysChanged();
}

void hkpWorld::addEntity(hkpRigidBody* body)
{
    if (isBusy())
    {
        defer(body, [this, body] { addEntity(body); });
        return;
    }
    if (body->m_world != nullptr)
        return;
    body->addReference();
    body->m_world = this;
    body->m_worldIndex = static_cast<int32_t>(m_bodies.size());
    m_bodies.push_back(body);
    const bool phantomsCurrent = m_phantomsCurrent;
    attachBody(body);
    // The other bodies' bounds stand: only the new body's are read.
    if (m_bodyBoundsValid)
    {
        m_bodyBounds.emplace_back();
        body->getAabb(m_bodyBounds.back());
    }
    if (body->getTriggerVolume() != nullptr)
        m_triggerBodies.push_back(body);
    m_bullet->keepTreesShallow();
    body->activate();
    // While the phantoms' lists stand as a full look would leave them, only the new body can change them.
    if (phantomsCurrent)
    {
        m_phantomsCurrent = true;
        meetPhantoms(body);
    }
    else
    {
        refreshAllPhantoms();
    }
    refreshTriggers();
    runDeferred();
}

void hkpWorld::removeEntity(hkpRigidBody* body)
{
    if (isBusy())
    {
        defer(body, [this, body] { removeEntity(body); });
        return;
    }
    if (std::find(m_bodies.begin(), m_bodies.end(), body) == m_bodies.end())
        return;
    // The phantoms see the body go while it is still in the world.
    ++m_phantomCallbackDepth;
    endOverlapsWith(body->getCollidable());
    endTriggerOverlapsWith(body);
    --m_phantomCallbackDepth;
    while (!body->m_actions.empty())
        removeAction(body->m_actions.front());
    removeConstraintsOf(body);
    m_bodies.erase(m_bodies.begin() + body->m_worldIndex);
    if (m_bodyBoundsValid)
        m_bodyBounds.erase(m_bodyBounds.begin() + body->m_worldIndex);
    for (size_t i = static_cast<size_t>(body->m_worldIndex); i < m_bodies.size(); ++i)
        m_bodies[i]->m_worldIndex = static_cast<int32_t>(i);
    std::erase(m_triggerBodies, body);
    body->m_worldIndex = -1;
    if (body->m_awayFromBroadPhase)
    {
        body->m_awayFromBroadPhase = false;
        m_bodiesAway.erase(std::find(m_bodiesAway.begin(), m_bodiesAway.end(), body));
    }
    std::erase(m_bullet->placed, body);
    // The phantoms have let go of the body already; the others' overlaps stand as they were.
    const bool phantomsCurrent = m_phantomsCurrent;
    detachBody(body);
    m_phantomsCurrent = phantomsCurrent;
    body->m_world = nullptr;
    body->removeReference();
    if (!m_simulating)
        runDeferred();
}

void hkpWorld::addEntityBatch(hkpRigidBody* const* bodies, int32_t count)
{
    lock();
    for (int32_t i = 0; i < count; ++i)
        addEntity(bodies[i]);
    unlock();
}

void hkpWorld::removeEntityBatch(hkpRigidBody* const* bodies, int32_t count)
{
    lock();
    for (int32_t i = 0; i < count; ++i)
        removeEntity(bodies[i]);
    unlock();
}

void hkpWorld::addWorldPostSimulationListener(hkpWorldPostSimulationListener* listener)
{
    if (listener != nullptr && std::find(m_postSimulationListeners.begin(), m_postSimulationListeners.end(),
                                         listener) == m_postSimulationListeners.end())
        m_postSimulationListeners.push_back(listener);
}

void hkpWorld::removeWorldPostSimulationListener(hkpWorldPostSimulationListener* listener)
{
    const auto found =
        std::find(m_postSimulationListeners.begin(), m_postSimulationListeners.end(), listener);
    if (found != m_postSimulationListeners.end())
        m_postSimulationListeners.erase(found);
}

void hkpWorld::addPhysicsSystem(const hkpPhysicsSystem* system)
{
    if (system == nullptr)
        return;
    lock();
    for (hkpRigidBody* body : system->getRigidBodies())
        addEntity(body);
    for (hkpPhantom* phantom : system->getPhantoms())
        addPhantom(phantom);
    for (hkpConstraintInstance* constraint : system->getConstraints())
        addConstraint(constraint);
    unlock();
}

void hkpWorld::removePhysicsSystem(const hkpPhysicsSystem* system)
{
    if (system == nullptr)
        return;
    lock();
    for (hkpConstraintInstance* constraint : system->getConstraints())
        removeConstraint(constraint);
    for (hkpPhantom* phantom : system->getPhantoms())
        removePhantom(phantom);
    for (hkpRigidBody* body : system->getRigidBodies())
        removeEntity(body);
    unlock();
}

hkpPhysicsSystem* hkpWorld::getWorldAsOneSystem() const
{
    auto* system = new hkpPhysicsSystem();
    for (hkpRigidBody* body : m_bodies)
        system->addRigidBody(body);
    for (hkpPhantom* phantom : m_phantoms)
        system->addPhantom(phantom);
    for (hkpConstraintInstance* constraint : m_constraints)
        system->addConstraint(constraint);
    return system;
}

void hkpWorld::setCollisionFilter(hkpCollisionFilter* filter, bool updateFromWorld)
{
    if (filter != nullptr)
        filter->addReference();
    if (m_filter != nullptr)
        m_filter->removeReference();
    m_filter = filter;
    m_phantomsCurrent = false;
    noteRaysChanged();
    if (updateFromWorld)
        updateCollisionFilterOnWorld();
}

void hkpWorld::markBodyMoved(hkpRigidBody* body)
{
    if (body->m_world != this)
        return;
    if (m_bodyBoundsValid)
        body->getAabb(m_bodyBounds[static_cast<size_t>(body->m_worldIndex)]);
    m_phantomsCurrent = false;
    m_bullet->placed.push_back(body);
    markBodyAway(body);
    (body->isFixed() ? m_fixedRaysValid : m_movingRaysValid) = false;
    if (body->isFixed())
        noteRaysChanged();
    else
        noteBodyMoveForRays(body);
}

void hkpWorld::noteTriggerVolume(hkpRigidBody* body)
{
    if (body->m_world != this)
        return;
    std::erase(m_triggerBodies, body);
    if (body->getTriggerVolume() != nullptr)
        m_triggerBodies.push_back(body);
}

void hkpWorld::noteRayPlacement(hkpRigidBody* body)
{
    body->m_rayPlacement = body->getTransform();
    body->getAabb(body->m_rayBounds);
}

bool hkpWorld::noteBodyMoveForRays(hkpRigidBody* body)
{
    const hkTransform at = body->getTransform();
    // Exactly where it stood (a placement holding a NaN counts as a move).
    if (at.isApproximatelyEqual(body->m_rayPlacement, 0.0f))
        return false;
    hkAabb box = body->m_rayBounds;
    noteRayPlacement(body);
    box.includeAabb(body->m_rayBounds);
    m_rayChanges.push_back({++m_raySerial, box});
    hkpRayEpoch::note();
    // Past this many moves the older half counts as a change of every ray.
    constexpr size_t kKeptChanges = 4096;
    if (m_rayChanges.size() > kKeptChanges)
    {
        const size_t dropped = kKeptChanges / 2;
        m_raysChangedAt = std::max(m_raysChangedAt, m_rayChanges[dropped - 1].m_serial);
        m_rayChanges.erase(m_rayChanges.begin(), m_rayChanges.begin() + static_cast<ptrdiff_t>(dropped));
    }
    return true;
}

hkpRayStamp hkpWorld::getRayStamp() const
{
    return {m_rayWorld, m_simulating ? 0 : m_raySerial, hkpQueryEdits::count(), m_filter};
}

bool hkpWorld::rayStampHolds(const hkpRayStamp& stamp, const hkAabb& box) const
{
    if (m_simulating || stamp.m_world != m_rayWorld || stamp.m_serial < m_raysChangedAt ||
        stamp.m_filter != m_filter || stamp.m_edits != hkpQueryEdits::count())
        return false;
    for (auto it = m_rayChanges.rbegin(); it != m_rayChanges.rend() && it->m_serial > stamp.m_serial; ++it)
    {
        if (it->m_box.overlaps(box))
            return false;
    }
    return true;
}

void hkpWorld::updateCollisionFilterOnEntity(hkpRigidBody* body, hkpUpdateCollisionFilterOnEntityMode mode)
{
    if (isBusy())
    {
        defer(body, [this, body, mode] { updateCollisionFilterOnEntity(body, mode); });
        return;
    }
    if (body->m_world != this)
        return;
    // Bullet keeps the pairs it has found; a fresh proxy asks the filter again.
    const bool active = body->getBulletBody()->isActive();
    detachBody(body);
    attachBody(body);
    if (active)
        body->activate();
    refreshAllPhantoms();
    refreshTriggers();
    refreshTriggers();
    runDeferred();
}

void hkpWorld::updateCollisionFilterOnWorld()
{
    const std::vector<hkpRigidBody*> bodies = m_bodies;
    for (hkpRigidBody* body : bodies)
        updateCollisionFilterOnEntity(body);
}

void hkpWorld::setGravity(const hkVector4& gravity)
{
    m_gravity = gravity;
    m_bullet->dynamics.setGravity(ToBullet(gravity));
    for (hkpRigidBody* body : m_bodies)
        body->applyGravity(gravity);
}

void hkpWorld::stepDeltaTime(float deltaTime)
{
    lock();
    m_simulating = true;
    const int32_t parts = std::max(1, m_info.m_numSubSteps);
    const float part = deltaTime / static_cast<float>(parts);
    for (int32_t i = 0; i < parts; ++i)
    {
        applyActions(part);
        updateConstraints(part);
        moveKeyframedBodies(part);
        for (hkpRigidBody* body : m_bullet->placed)
        {
            if (body->getBulletBody()->getBroadphaseHandle() != nullptr)
                m_bullet->dynamics.updateSingleAabb(body->getBulletBody());
        }
        m_bullet->placed.clear();
        m_bullet->dynamics.stepSimulation(part, 0, part);
        m_bullet->rebuildFixedTree();
    }
    // Only the bodies that are not fixed moved: their bounds are found again, the fixed ones' kept.
    findBodiesAway();
    // The tree of the bodies that are not fixed is built again only when one of them moved.
    for (hkpRigidBody* body : unfixedBodies())
    {
        if (noteBodyMoveForRays(body))
            m_movingRaysValid = false;
    }
    // A fixed body keeps the velocities it was given (none beyond what was set by hand, which stands).
    for (hkpRigidBody* body : unfixedBodies())
        body->applyVelocityLimits();
    // Phantoms and trigger volumes hear of what moved inside the step.
    refreshAllPhantoms();
    refreshTriggers();
    m_simulating = false;
    ++m_stepCount;
    applyBorderBehaviour();
    // A listener may unregister itself from inside its call.
    const std::vector<hkpWorldPostSimulationListener*> listeners = m_postSimulationListeners;
    for (hkpWorldPostSimulationListener* listener : listeners)
        listener->postSimulationCallback(this);
    runDeferred();
    unlock();
}

void hkpWorld::moveKeyframedBodies(float deltaTime)
{
    // Bullet moves no kinematic body by its velocities; the kit does. Bullet then measures the move, so
    // that the contacts see the same velocities.
    for (hkpRigidBody* body : unfixedBodies())
    {
        if (body->getMotionType() != hkpMotion::MOTION_KEYFRAMED)
            continue;
        btRigidBody* bullet = body->getBulletBody();
        btTransform moved;
        btTransformUtil::integrateTransform(bullet->getWorldTransform(), bullet->getLinearVelocity(),
                                            bullet->getAngularVelocity(), deltaTime, moved);
        bullet->setWorldTransform(moved);
    }
}

void hkpWorld::applyBorderBehaviour()
{
    if (m_info.m_broadPhaseBorderBehaviour != hkpWorldCinfo::BROADPHASE_BORDER_FIX_ENTITY &&
        m_info.m_broadPhaseBorderBehaviour != hkpWorldCinfo::BROADPHASE_BORDER_REMOVE_ENTITY)
        return;
    // Fixing or removing a body changes the list walked.
    const std::vector<hkpRigidBody*> bodies = unfixedBodies();
    for (hkpRigidBody* body : bodies)
    {
        if (body->isFixed() || body->m_world != this)
            continue;
        // The bounds the broad phase itself holds for the body, as Bullet updated them in the step.
        const btBroadphaseProxy* proxy = body->getBulletBody()->getBroadphaseHandle();
        if (proxy == nullptr)
            continue;
        hkAabb box;
        box.m_min = FromBullet(proxy->m_aabbMin);
        box.m_max = FromBullet(proxy->m_aabbMax);
        if (m_info.m_broadPhaseWorldAabb.containsAabb(box))
            continue;
        if (m_info.m_broadPhaseBorderBehaviour == hkpWorldCinfo::BROADPHASE_BORDER_FIX_ENTITY)
            body->setMotionType(hkpMotion::MOTION_FIXED);
        else
            removeEntity(body);
    }
}

const std::vector<hkpRigidBody*>& hkpWorld::unfixedBodies() const
{
    if (!m_unfixedBodiesValid)
    {
        m_unfixedBodies.clear();
        for (hkpRigidBody* body : m_bodies)
        {
            if (!body->isFixed())
                m_unfixedBodies.push_back(body);
        }
        m_unfixedBodiesValid = true;
    }
    return m_unfixedBodies;
}

void hkpWorld::runDeferred()
{
    while (!m_deferred.empty())
    {
        std::vector<std::function<void()>> pending;
        pending.swap(m_deferred);
        for (auto& change : pending)
            change();
    }
}
