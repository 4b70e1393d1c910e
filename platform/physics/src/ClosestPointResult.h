#pragma once

#include "BulletConvert.h"
#include "platform/physics/hkpCdPointCollector.h"

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

// Bullet's contact points of one pair within the tolerance, turned to the kit's sense.
class ClosestPointResult : public btCollisionWorld::ContactResultCallback
{
public:
    ClosestPointResult(const btCollisionObject* a, const hkpCollidable& ca, const hkpCollidable& cb,
                       float tolerance, hkpCdPointCollector& collector)
        : m_a(a), m_ca(ca), m_cb(cb), m_collector(collector)
    {
        m_closestDistanceThreshold = tolerance;
        m_tolerance = tolerance;
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* first, int, int,
                             const btCollisionObjectWrapper*, int, int) override
    {
        // Bullet widens the reach by its own breaking threshold; the kit's tolerance is exact.
        if (cp.getDistance() > m_tolerance)
            return 0;
        // Bullet's normal points from its second object toward its first.
        const bool aFirst = first->getCollisionObject() == m_a;
        hkpCdPoint point;
        point.m_distance = cp.getDistance();
        point.m_normal = FromBullet(aFirst ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB);
        point.m_position = FromBullet(aFirst ? cp.getPositionWorldOnB() : cp.getPositionWorldOnA());
        point.m_rootCollidableA = &m_ca;
        point.m_rootCollidableB = &m_cb;
        m_collector.addCdPoint(point);
        return 0;
    }

private:
    const btCollisionObject* m_a;
    const hkpCollidable& m_ca;
    const hkpCollidable& m_cb;
    hkpCdPointCollector& m_collector;
    float m_tolerance;
};
