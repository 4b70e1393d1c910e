#include "BulletConvert.h"
#include "ClosestPointResult.h"
#include "KitObjectOf.h"
#include "platform/physics/hkAabb.h"
#include "platform/physics/hkpCdPointCollector.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpShape.h"
#include "platform/physics/hkpShapePhantom.h"
#include "platform/physics/hkpWorld.h"

#include <BulletCollision/CollisionShapes/btConvexShape.h>

#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <algorithm>
#include <cmath>

namespace
{

// Every body the sweep touches, not only the nearest.
class AllSweepHits : public btCollisionWorld::ConvexResultCallback
{
public:
    AllSweepHits(const hkpWorld& world, const hkpWorldObject& caster, hkpCdPointCollector& collector)
        : m_world(world), m_caster(caster), m_collector(collector)
    {
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return m_world.filterPair(m_caster, *OwnerOf(object));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorld) override
    {
        const btCollisionObject* object = result.m_hitCollisionObject;
        hkpCdPoint point;
        point.m_distance = result.m_hitFraction;
        point.m_position = FromBullet(result.m_hitPointLocal);
        point.m_normal =
            FromBullet(normalInWorld ? result.m_hitNormalLocal
                                     : object->getWorldTransform().getBasis() * result.m_hitNormalLocal);
        point.m_rootCollidableA = m_caster.getCollidable();
        point.m_rootCollidableB = OwnerOf(object)->getCollidable();
        m_collector.addCdPoint(point);
        // Keep the sweep going to its end.
        return m_closestHitFraction;
    }

private:
    const hkpWorld& m_world;
    const hkpWorldObject& m_caster;
    hkpCdPointCollector& m_collector;
};

} // namespace

namespace
{
// A phantom as Bullet's pair queries take an object: its shape where it is, and the phantom behind it.
class PhantomProbe : public btCollisionObject
{
public:
    explicit PhantomProbe(const hkpShapePhantom& phantom)
    {
        setCollisionShape(phantom.getShape()->getBulletShape());
        setWorldTransform(ToBullet(phantom.getTransform()));
        setUserPointer(const_cast<hkpWorldObject*>(static_cast<const hkpWorldObject*>(&phantom)));
    }
};

// Bullet's points of one pair. Shapes that touch exactly (distance 0) leave its distance algorithm without a
// direction, and the normal it gives then is arbitrary; such a pair is asked again with the probe pressed a
// little into the other shape (down first, as a character stands), and the normal and position of that
// penetration are reported at the touching distance.
void PairPoints(btCollisionWorld& world, btCollisionObject& probe, const hkTransform& at,
                const hkpCollidable& a, btCollisionObject* other, const hkpCollidable& b, float tolerance,
                hkpCdPointCollector& collector)
{
    constexpr float kTouching = 1.0e-5f;
    constexpr float kPress = 1.0e-3f;
    hkpAllCdPointCollector points;
    ClosestPointResult first(&probe, a, b, tolerance, points);
    world.contactPairTest(&probe, other, first);
    bool touching = false;
    for (const hkpCdPoint& point : points.getHits())
        touching = touching || std::fabs(point.m_distance) < kTouching;
    if (touching)
    {
        static const btVector3 kPresses[] = {btVector3(0, -1, 0), btVector3(0, 1, 0), btVector3(1, 0, 0),
                                             btVector3(-1, 0, 0), btVector3(0, 0, 1), btVector3(0, 0, -1)};
        for (const btVector3& press : kPresses)
        {
            btTransform pressed = ToBullet(at);
            pressed.setOrigin(pressed.getOrigin() + press * kPress);
            probe.setWorldTransform(pressed);
            hkpAllCdPointCollector again;
            ClosestPointResult second(&probe, a, b, tolerance, again);
            world.contactPairTest(&probe, other, second);
            probe.setWorldTransform(ToBullet(at));
            bool penetrates = !again.getHits().empty();
            for (const hkpCdPoint& point : again.getHits())
                penetrates = penetrates && point.m_distance < -kTouching;
            if (!penetrates)
                continue;
            for (hkpCdPoint point : again.getHits())
            {
                point.m_distance = 0.0f;
                point.m_position = point.m_position - FromBullet(press * kPress);
                collector.addCdPoint(point);
            }
            return;
        }
    }
    for (const hkpCdPoint& point : points.getHits())
        collector.addCdPoint(point);
}
} // namespace

void hkpWorld::linearCast(const hkpWorldObject& caster, const hkTransform& from, const hkVector4& to,
                          float startPointTolerance, hkpCdPointCollector& castCollector,
                          hkpCdPointCollector* startCollector, bool withPhantoms) const
{
    if (caster.getShape() == nullptr)
        return;
    btCollisionShape* shape = caster.getShape()->getBulletShape();
    const btTransform start = ToBullet(from);
    // A cast that goes nowhere sweeps nothing; what touches the start is the start collector's.
    const bool moves = (to - from.translation).lengthSquared3() > 1.0e-12f;
    if (shape->isConvex() && moves)
    {
        btTransform end = start;
        end.setOrigin(ToBullet(to));
        AllSweepHits hits(*this, caster, castCollector);
        // The bodies and phantoms whose bounds the sweep's bounds reach, where they are now: Bullet's broad
        // phase would hold a body placed or moved since the last step at its old place.
        hkAabb swept;
        caster.getShape()->getAabb(from, 0.0f, swept);
        hkAabb atEnd;
        caster.getShape()->getAabb(hkTransform(from.rotation, to), 0.0f, atEnd);
        swept.includeAabb(atEnd);
        std::vector<hkpRigidBody*> bodies;
        bodiesNear(swept, bodies);
        for (const hkpRigidBody* body : bodies)
        {
            if (body->getShape() == nullptr || !filterPair(caster, *body))
                continue;
            btRigidBody* target = body->getBulletBody();
            btCollisionWorld::objectQuerySingle(static_cast<btConvexShape*>(shape), start, end, target,
                                                target->getCollisionShape(), target->getWorldTransform(),
                                                hits, 0.0f);
        }
        if (withPhantoms)
        {
            std::vector<const hkpShapePhantom*> near;
            shapePhantomsNear(caster, swept, near);
            for (const hkpShapePhantom* phantom : near)
            {
                PhantomProbe probe(*phantom);
                btCollisionWorld::objectQuerySingle(static_cast<btConvexShape*>(shape), start, end, &probe,
                                                    probe.getCollisionShape(), probe.getWorldTransform(),
                                                    hits, 0.0f);
            }
        }
    }
    if (startCollector == nullptr)
        return;
    getClosestPoints(caster, from, startPointTolerance, *startCollector, withPhantoms);
}

void hkpWorld::getClosestPoints(const hkpWorldObject& object, const hkTransform& at, float tolerance,
                                hkpCdPointCollector& collector, bool withPhantoms) const
{
    if (object.getShape() == nullptr)
        return;
    btCollisionObject probe;
    probe.setCollisionShape(object.getShape()->getBulletShape());
    probe.setWorldTransform(ToBullet(at));
    // Only the bodies whose bounds may reach the tolerance are asked (Bullet's pair test is costly), in the
    // order of the body list.
    hkAabb reach;
    object.getShape()->getAabb(at, tolerance, reach);
    std::vector<hkpRigidBody*> near;
    bodiesNear(reach, near);
    for (const hkpRigidBody* body : near)
    {
        if (body->getShape() == nullptr || !filterPair(object, *body))
            continue;
        PairPoints(*getBulletWorld(), probe, at, *object.getCollidable(), body->getBulletBody(),
                   *body->getCollidable(), tolerance, collector);
    }
    if (!withPhantoms)
        return;
    std::vector<const hkpShapePhantom*> phantoms;
    shapePhantomsNear(object, reach, phantoms);
    for (const hkpShapePhantom* phantom : phantoms)
    {
        PhantomProbe other(*phantom);
        PairPoints(*getBulletWorld(), probe, at, *object.getCollidable(), &other, *phantom->getCollidable(),
                   tolerance, collector);
    }
}

void hkpWorld::shapePhantomsNear(const hkpWorldObject& object, const hkAabb& box,
                                 std::vector<const hkpShapePhantom*>& out) const
{
    std::vector<hkpPhantom*> phantoms;
    phantomsNear(box, phantoms);
    for (const hkpPhantom* phantom : phantoms)
    {
        if (phantom == &object || !box.overlaps(phantom->m_broadPhaseAabb))
            continue;
        const auto* shaped = dynamic_cast<const hkpShapePhantom*>(phantom);
        if (shaped != nullptr && shaped->getShape() != nullptr && filterPair(object, *shaped))
            out.push_back(shaped);
    }
}
