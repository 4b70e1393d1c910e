#pragma once

#include "platform/physics/hkpWorldRayCastOutput.h"

#include <vector>

// Receives the hits of a ray cast (hkpWorld::castRay with a collector), each with its root collidable, whose
// collision info is the one the ray rule judged.
class hkpRayHitCollector
{
public:
    virtual ~hkpRayHitCollector() = default;
    virtual void addRayHit(const hkpWorldRayCastOutput& hit) = 0;
    // Hits beyond this fraction are not wanted any more.
    float getEarlyOutHitFraction() const { return m_earlyOutHitFraction; }

protected:
    float m_earlyOutHitFraction = 1.0f;
};

// Keeps the nearest hit.
class hkpClosestRayHitCollector : public hkpRayHitCollector
{
public:
    void addRayHit(const hkpWorldRayCastOutput& hit) override
    {
        if (hit.m_hitFraction >= m_earlyOutHitFraction)
            return;
        m_hit = hit;
        m_earlyOutHitFraction = hit.m_hitFraction;
    }
    bool hasHit() const { return m_hit.hasHit(); }
    const hkpWorldRayCastOutput& getHit() const { return m_hit; }
    void reset()
    {
        m_hit.reset();
        m_earlyOutHitFraction = 1.0f;
    }

private:
    hkpWorldRayCastOutput m_hit;
};

// Keeps every hit, in the order they came; sortHits puts the nearest first.
class hkpAllRayHitCollector : public hkpRayHitCollector
{
public:
    void addRayHit(const hkpWorldRayCastOutput& hit) override { m_hits.push_back(hit); }
    const std::vector<hkpWorldRayCastOutput>& getHits() const { return m_hits; }
    void sortHits();
    void reset() { m_hits.clear(); }

private:
    std::vector<hkpWorldRayCastOutput> m_hits;
};
