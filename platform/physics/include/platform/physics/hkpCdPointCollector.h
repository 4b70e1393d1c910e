#pragma once

#include "platform/physics/hkVector4.h"

#include <vector>

class hkpCollidable;
class hkpShape;

// A point of a closest-point query: on the second collidable, its normal pointing from the second toward
// the first, and the distance between them (negative: they penetrate).
struct hkpCdPoint
{
    hkVector4 m_position;
    hkVector4 m_normal;
    float m_distance = 0.0f;
    const hkpCollidable* m_rootCollidableA = nullptr;
    const hkpCollidable* m_rootCollidableB = nullptr;
    // The leaf shapes and their collection keys on each side (the whole shape and -1 without children); set
    // by the linear casts of a collidable.
    const hkpShape* m_shapeA = nullptr;
    const hkpShape* m_shapeB = nullptr;
    int32_t m_shapeKeyA = -1;
    int32_t m_shapeKeyB = -1;
};

// The kit's name for a point of a root collidable pair, as collectors and a character's manifold keep it.
using hkpRootCdPoint = hkpCdPoint;

// Receives the points of a query. A cast hands it no points beyond its early-out distance (a fraction of
// the sweep for casts), so a collector that lowers it to 0 ends the cast.
class hkpCdPointCollector
{
public:
    static constexpr float kRealMax = 3.40282e38f;

    virtual ~hkpCdPointCollector() = default;
    virtual void addCdPoint(const hkpCdPoint& point) = 0;
    float getEarlyOutDistance() const { return m_earlyOutDistance; }
    virtual void reset() { m_earlyOutDistance = kRealMax; }

protected:
    float m_earlyOutDistance = kRealMax;
};

// Keeps every point.
class hkpAllCdPointCollector : public hkpCdPointCollector
{
public:
    void addCdPoint(const hkpCdPoint& point) override { m_hits.push_back(point); }
    const std::vector<hkpCdPoint>& getHits() const { return m_hits; }
    std::vector<hkpCdPoint>& getHits() { return m_hits; }
    bool hasHit() const { return !m_hits.empty(); }
    // Nearest first.
    void sortHits();
    void reset() override
    {
        hkpCdPointCollector::reset();
        m_hits.clear();
    }

private:
    std::vector<hkpCdPoint> m_hits;
};

// Keeps the nearest point.
class hkpClosestCdPointCollector : public hkpCdPointCollector
{
public:
    void addCdPoint(const hkpCdPoint& point) override
    {
        if (!m_hasHit || point.m_distance < m_hit.m_distance)
            m_hit = point;
        m_hasHit = true;
    }
    bool hasHit() const { return m_hasHit; }
    const hkpCdPoint& getHit() const { return m_hit; }
    void reset() override
    {
        hkpCdPointCollector::reset();
        m_hasHit = false;
    }

private:
    hkpCdPoint m_hit;
    bool m_hasHit = false;
};
