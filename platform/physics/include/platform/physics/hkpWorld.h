#pragma once

#include "platform/physics/hkAabb.h"
#include "platform/physics/hkReferencedObject.h"
#include "platform/physics/hkTransform.h"
#include "platform/physics/hkpRayEpoch.h"
#include "platform/physics/hkpRayStamp.h"
#include "platform/physics/hkpWorldCinfo.h"
#include "platform/physics/hkpWorldRayCastInput.h"
#include "platform/physics/hkpWorldRayCastOutput.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class btDiscreteDynamicsWorld;
class hkpAction;
class hkpCdBodyPairCollector;
class hkpCdPointCollector;
class hkpRayHitCollector;
class hkpShape;
class hkpCollidable;
class hkpCollisionFilter;
class hkpConstraintInstance;
class hkpPhantom;
class hkpPhysicsSystem;
class PhantomTree;
class BodyRayTree;
class hkpRigidBody;
class hkpShapePhantom;
class hkpWorldObject;
class hkpWorldPostSimulationListener;
struct hkpLinearCastInput;
struct hkpRootCdBodyPair;

// What re-filtering a body looks at: every pair again, or only the pairs between bodies that the new filter
// info now keeps apart (the stand-in asks the filter about every pair either way).
enum hkpUpdateCollisionFilterOnEntityMode : int32_t
{
    HK_UPDATE_FILTER_ON_ENTITY_FULL_CHECK = 0,
    HK_UPDATE_FILTER_ON_ENTITY_DISABLE_ENTITY_ENTITY_COLLISIONS_ONLY = 1,
};

// The simulated world over a Bullet world. Its lock is re-entrant on the thread that holds it, so code that
// sends messages under it may be called back into physics. Additions, removals and re-filtering asked for
// while a step runs (from a filter or another callback) wait until the step ends.
class hkpWorld : public hkReferencedObject
{
public:
    explicit hkpWorld(const hkpWorldCinfo& info);

    void lock();
    void unlock();
    // The depth of the calling thread's nested locks; 0 when another thread or nobody holds the lock.
    int32_t getLockDepth() const;

    // The collision agents of every shape pair; Bullet's dispatcher carries them all from the start.
    void registerAllCollisionAgents() { m_agentsRegistered = true; }
    bool areCollisionAgentsRegistered() const { return m_agentsRegistered; }

    // The world takes a reference to the body.
    void addEntity(hkpRigidBody* body);
    // The world releases its reference.
    void removeEntity(hkpRigidBody* body);
    // Several bodies as one change under the world's lock, each activated as it comes.
    void addEntityBatch(hkpRigidBody* const* bodies, int32_t count);
    void removeEntityBatch(hkpRigidBody* const* bodies, int32_t count);
    // Every body and phantom of the system, as one change under the world's lock.
    void addPhysicsSystem(const hkpPhysicsSystem* system);
    void removePhysicsSystem(const hkpPhysicsSystem* system);
    // A new system holding every body, phantom and constraint of the world (the caller owns its one
    // reference).
    hkpPhysicsSystem* getWorldAsOneSystem() const;
    int32_t getNumEntities() const { return static_cast<int32_t>(m_bodies.size()); }
    const std::vector<hkpRigidBody*>& getEntities() const { return m_bodies; }

    // The world takes a reference to the phantom and tells it what it overlaps at once.
    void addPhantom(hkpPhantom* phantom);
    // Every overlap of the phantom ends (both ways) before the world releases its reference.
    void removePhantom(hkpPhantom* phantom);
    const std::vector<hkpPhantom*>& getPhantoms() const { return m_phantoms; }
    // Finds the overlaps of the phantom that began and ended since it last moved or was re-filtered.
    void updatePhantomOverlaps(hkpPhantom* phantom);
    // Re-asks the filter about the phantom's overlaps (shape collections are not looked into).
    void updateCollisionFilterOnPhantom(hkpPhantom* phantom);

    // The world takes a reference; a unary action joins its body's list of actions. Actions of a body that
    // leaves the world leave with it.
    void addAction(hkpAction* action);
    void removeAction(hkpAction* action);
    const std::vector<hkpAction*>& getActions() const { return m_actions; }

    // The world takes a reference to the constraint and builds it; both bodies (the second may be missing)
    // must be in this world, else nothing is added and the answer is null. A constraint leaves with either
    // of its bodies.
    hkpConstraintInstance* addConstraint(hkpConstraintInstance* constraint);
    void removeConstraint(hkpConstraintInstance* constraint);
    const std::vector<hkpConstraintInstance*>& getConstraints() const { return m_constraints; }

    // The points of two bodies' collidables (phantoms have none) within the tolerance of each other, the
    // normal pointing from b toward a.
    void getClosestPoints(const hkpCollidable& a, const hkpCollidable& b, float tolerance,
                          hkpCdPointCollector& collector) const;

    // The points of every body the filter lets the object meet within the tolerance of its shape placed at
    // the transform (distance = gap, negative inside). With the flag, the other shape phantoms of the world
    // (as a character proxy's casts see them) take part too.
    void getClosestPoints(const hkpWorldObject& object, const hkTransform& at, float tolerance,
                          hkpCdPointCollector& collector, bool withPhantoms = false) const;
    // The sweep of a shape between two placements and the bodies it touches at the first (see
    // hkpShapePhantom::setPositionAndLinearCast); the flag as above.
    void linearCast(const hkpWorldObject& caster, const hkTransform& from, const hkVector4& to,
                    float startPointTolerance, hkpCdPointCollector& castCollector,
                    hkpCdPointCollector* startCollector, bool withPhantoms = false) const;

    hkpCollisionFilter* getCollisionFilter() const { return m_filter; }
    // Takes a reference to the new filter and releases the old one; re-filters everything when asked.
    void setCollisionFilter(hkpCollisionFilter* filter, bool updateFromWorld = true);
    void updateCollisionFilterOnEntity(hkpRigidBody* body, hkpUpdateCollisionFilterOnEntityMode mode =
                                                               HK_UPDATE_FILTER_ON_ENTITY_FULL_CHECK);
    void updateCollisionFilterOnWorld();

    hkVector4 getGravity() const { return m_gravity; }
    void setGravity(const hkVector4& gravity);

    const hkAabb& getBroadPhaseAabb() const { return m_info.m_broadPhaseWorldAabb; }
    const hkpWorldCinfo& getInfo() const { return m_info; }

    // One Bullet step of exactly this time.
    void stepDeltaTime(float deltaTime);
    bool isSimulating() const { return m_simulating; }
    uint64_t getStepCount() const { return m_stepCount; }

    // The closest hit the filter allows. Rays meet the bodies where they stand now, a body placed anew since
    // the last step included; they find them through trees of their own, one of the fixed bodies (built again
    // only when one of those comes, goes or is placed) and one of the others (built again after each step),
    // so that the walls around a zone and its terrain do not make every ray visit most of the world. Rays
    // cast from inside a step go through Bullet's broad phase.
    void castRay(const hkpWorldRayCastInput& input, hkpWorldRayCastOutput& output) const;
    // Every hit the filter allows, handed to the collector (the closest-hit collector keeps the nearest, the
    // all-hits collector each one). A ray with an end that is not a finite number meets nothing: Bullet's
    // walk along it over a height field would never end.
    void castRay(const hkpWorldRayCastInput& input, hkpRayHitCollector& collector) const;
    // One pair for each body the filter lets the object meet whose shape penetrates the object's shape placed
    // at the transform (the object itself, and phantoms, take no part); the object need not be in the world.
    void getPenetrations(const hkpWorldObject& object, const hkTransform& at,
                         hkpCdBodyPairCollector& collector) const;
    // How deep two shapes must reach into each other before a query of a collidable counts them as
    // penetrating: shapes whose faces merely touch overlap by up to their two convex radii (0.001 for the
    // brick library's boxes), and such neighbours must not count.
    static constexpr float kPenetrationDepth = 0.002f;
    // One pair for each pair of leaf shapes (a child of a list or tree, or a whole shape) by which a body the
    // filter lets the collidable meet penetrates the collidable's shape placed at the transform by more than
    // kPenetrationDepth; the pair names the child keys on both sides. The filter is asked about the roots
    // (the pair hook) and then about the leaves (the child hooks). The collidable's own body, when it has
    // one, takes no part, nor do phantoms; the collidable need not be in the world (a shape at a transform).
    // The query stops once the collector sets its early-out flag.
    void getPenetrations(const hkpCollidable& collidable, const hkTransform& at,
                         hkpCdBodyPairCollector& collector) const;
    // The sweep of the collidable's shape from the placement to the input's target, each convex leaf of it
    // (a list's children, or the shape itself) swept on its own: the cast collector gets a point for each
    // pair of leaves touched on the way that the filter allows (distance: the fraction of the sweep, keys
    // of both sides), unless the point lies beyond the collector's early-out distance; the start collector
    // gets the points within the start-point tolerance at the start.
    void linearCast(const hkpCollidable& collidable, const hkTransform& from, const hkpLinearCastInput& input,
                    hkpCdPointCollector& castCollector, hkpCdPointCollector* startCollector) const;
    // The pairs of leaf shapes the world holds contact points for where the bodies stand now: leaves (a child
    // of a list or tree, or a whole shape) of two bodies, not both fixed, that the filter lets collide (roots
    // and leaves) and that come within the collision tolerance of each other. Each pair once, A the body
    // earlier in the body list, with the leaf shapes and child keys of both sides (-1 for a whole shape).
    void getLeafPairsInContact(std::vector<hkpRootCdBodyPair>& pairs) const;
    // Listeners told at the end of each step (not owned; one listener is registered once).
    void addWorldPostSimulationListener(hkpWorldPostSimulationListener* listener);
    void removeWorldPostSimulationListener(hkpWorldPostSimulationListener* listener);
    // The collidables of every body (by Bullet's broad phase) and phantom whose bounds overlap the box.
    void queryAabb(const hkAabb& aabb, std::vector<const hkpCollidable*>& hits) const;
    // The kit's pair agent for two convex shapes: whether they penetrate where they are placed (false for a
    // shape that is not convex). No world is involved.
    static bool shapesPenetrate(const hkpShape& a, const hkTransform& at, const hkpShape& b,
                                const hkTransform& bt);

    // Inside the stand-in only: what the filter and ray code hand to Bullet.
    btDiscreteDynamicsWorld* getBulletWorld() const;
    bool filterPair(const hkpWorldObject& a, const hkpWorldObject& b) const;
    // Every hit through Bullet's broad phase alone, as castRay answers from inside a step; the tests and
    // benchmarks hold the ray trees' answers against it.
    void castRayThroughBroadPhase(const hkpWorldRayCastInput& input, hkpRayHitCollector& collector) const;
    // The stamp of a ray cast now. A stamp taken while a step runs never holds.
    hkpRayStamp getRayStamp() const;
    // Whether every ray inside the box still meets what it met when the stamp was taken: nothing came, went
    // or was re-filtered since, no fixed body was placed anew, no filter or in-place edit changed, and no
    // other body that moved since (by a step or by hand) reached into the box before or after its move.
    bool rayStampHolds(const hkpRayStamp& stamp, const hkAabb& box) const;
    // A body changing between fixed and moving leaves Bullet's world and comes back.
    void detachBody(hkpRigidBody* body);
    void attachBody(hkpRigidBody* body);
    // A body of the world was placed anew: the bounds the phantoms are tested against are found again.
    void markBodyMoved()
    {
        m_bodyBoundsValid = false;
        m_phantomsCurrent = false;
        m_fixedRaysValid = false;
        m_movingRaysValid = false;
        noteRaysChanged();
    }
    // One body of the world was placed anew between steps: its bounds are found again, and until Bullet's
    // next step (which refreshes its broad phase) it is tested where it stands, not where Bullet saw it.
    void markBodyMoved(hkpRigidBody* body);
    // A body of the world became or stopped being a trigger volume's body.
    void noteTriggerVolume(hkpRigidBody* body);

protected:
    ~hkpWorld() override;

private:
    class BulletParts;

    void moveKeyframedBodies(float deltaTime);
    void applyBorderBehaviour();
    // Changes asked for while a step or an overlap callback runs wait for it to end.
    bool isBusy() const { return m_simulating || m_phantomCallbackDepth > 0; }
    void defer(hkReferencedObject* object, std::function<void()> change);
    void refreshAllPhantoms();
    // The phantoms whose bounds the new body reaches list it.
    void meetPhantoms(hkpRigidBody* body);
    void syncPhantom(hkpPhantom* phantom);
    void syncPair(hkpPhantom* phantom, const hkpCollidable* other, bool overlapping);
    void endOverlapsWith(const hkpCollidable* collidable);
    // Trigger volumes: the bodies overlapping each trigger body, and the body that leaves the world.
    void refreshTriggers();
    void endTriggerOverlapsWith(hkpRigidBody* body);
    void applyActions(float deltaTime);
    void removeConstraintsOf(const hkpRigidBody* body);
    // Limits and motors changed since the last step reach the solver.
    void updateConstraints(float deltaTime);
    void runDeferred();
    // The shape phantoms other than the object that the filter lets it meet and whose bounds reach the box.
    void shapePhantomsNear(const hkpWorldObject& object, const hkAabb& box,
                           std::vector<const hkpShapePhantom*>& out) const;
    // The phantoms whose broad-phase bounds may reach the box, in the order of the phantom list.
    void phantomsNear(const hkAabb& box, std::vector<hkpPhantom*>& out) const;
    // The bounds of every body in the order of the body list, found once and kept: a body that comes has its
    // own read, one that goes takes its own away, one that moves or steps unfixed has its own found again;
    // phantoms and triggers are tested against them often.
    const std::vector<hkAabb>& bodyBounds() const;
    // The bodies whose bounds may reach the box, in the order of the body list: those Bullet's broad phase
    // finds there, and those it may have seen elsewhere (moved since its last look) that reach it now.
    void bodiesNear(const hkAabb& box, std::vector<hkpRigidBody*>& out) const;
    void markBodyAway(hkpRigidBody* body);
    // After Bullet's step only the fixed bodies are sure to be where its broad phase has them (and keep
    // bounds).
    void findBodiesAway();
    // The ray trees, built again when their bodies changed.
    const BodyRayTree& fixedRayTree() const;
    const BodyRayTree& movingRayTree() const;
    void buildRayTree(BodyRayTree& tree, bool fixed) const;
    // Every ray's answer may have changed.
    void noteRaysChanged()
    {
        m_raysChangedAt = ++m_raySerial;
        hkpRayEpoch::note();
    }
    // The answers of the rays through the box around the body's last noted placement and its placement now
    // may have changed (nothing is noted for a body that stands where it stood); whether it moved.
    bool noteBodyMoveForRays(hkpRigidBody* body);
    // What rays meet is known at the placement of a body in the world.
    void noteRayPlacement(hkpRigidBody* body);

    hkpWorldCinfo m_info;
    std::unique_ptr<BulletParts> m_bullet;
    hkpCollisionFilter* m_filter = nullptr;
    hkVector4 m_gravity;
    std::vector<hkpRigidBody*> m_bodies;
    // The bodies that are not fixed, in the order of m_bodies: what a step can move. Found again from
    // m_bodies after any body came, went or changed its motion (each attaches or detaches it).
    const std::vector<hkpRigidBody*>& unfixedBodies() const;
    mutable std::vector<hkpRigidBody*> m_unfixedBodies;
    mutable bool m_unfixedBodiesValid = false;
    mutable std::vector<hkAabb> m_bodyBounds;
    mutable bool m_bodyBoundsValid = false;
    std::unique_ptr<BodyRayTree> m_fixedRays;
    std::unique_ptr<BodyRayTree> m_movingRays;
    mutable bool m_fixedRaysValid = false;
    mutable bool m_movingRaysValid = false;
    // The bodies Bullet's broad phase may hold at another place than where they are.
    std::vector<hkpRigidBody*> m_bodiesAway;
    // The bodies of the world that carry a trigger volume, in no order.
    std::vector<hkpRigidBody*> m_triggerBodies;
    std::vector<hkpPhantom*> m_phantoms;
    // Whether every phantom lists the bodies it overlaps as a full look would find them: set by that look,
    // cleared by any body placed, reshaped, re-filtered or changing motion outside a step.
    bool m_phantomsCurrent = false;
    std::unique_ptr<PhantomTree> m_phantomTree;
    uint64_t m_nextPhantomSequence = 0;
    std::vector<hkpAction*> m_actions;
    std::vector<hkpConstraintInstance*> m_constraints;
    std::vector<hkpWorldPostSimulationListener*> m_postSimulationListeners;
    int32_t m_phantomCallbackDepth = 0;
    std::vector<std::function<void()>> m_deferred;
    mutable std::recursive_mutex m_lock;
    // Read by any thread asking for its own depth; written by the holder only.
    std::atomic<std::thread::id> m_owner{};
    int32_t m_lockDepth = 0;
    bool m_simulating = false;
    bool m_agentsRegistered = false;
    uint64_t m_stepCount = 0;
    // The changes of what rays meet: a rising count, the count at the last change that touched every ray,
    // and the boxes of the moves of bodies that are not fixed since then (oldest first, the oldest dropped
    // into a change of every ray once there are many).
    struct RayChange
    {
        uint64_t m_serial;
        hkAabb m_box;
    };
    const uint64_t m_rayWorld;
    uint64_t m_raySerial = 1;
    uint64_t m_raysChangedAt = 1;
    std::vector<RayChange> m_rayChanges;
};
