#pragma once

#include <vector>

class hkpCollidable;

// Two root collidables found touching: A the one asked about, B the one it meets.
struct hkpRootCdBodyPair
{
    const hkpCollidable* m_rootCollidableA = nullptr;
    const hkpCollidable* m_rootCollidableB = nullptr;
};

// Receives the pairs of a penetration query (hkpWorld::getPenetrations).
class hkpCdBodyPairCollector
{
public:
    virtual ~hkpCdBodyPairCollector() = default;
    virtual void addCdBodyPair(const hkpRootCdBodyPair& pair) = 0;
};

// Keeps every pair.
class hkpAllCdBodyPairCollector : public hkpCdBodyPairCollector
{
public:
    void addCdBodyPair(const hkpRootCdBodyPair& pair) override { m_hits.push_back(pair); }
    const std::vector<hkpRootCdBodyPair>& getHits() const { return m_hits; }
    bool hasHit() const { return !m_hits.empty(); }
    void reset() { m_hits.clear(); }

private:
    std::vector<hkpRootCdBodyPair> m_hits;
};
