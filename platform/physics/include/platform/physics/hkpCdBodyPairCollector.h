#pragma once

#include <cstdint>
#include <vector>

class hkpCollidable;
class hkpShape;

// Two root collidables found touching: A the one asked about, B the one it meets. The leaf shapes are the
// children at the keys of each side's shape collection (the side's own shape and key -1 when it has none).
struct hkpRootCdBodyPair
{
    const hkpCollidable* m_rootCollidableA = nullptr;
    const hkpCollidable* m_rootCollidableB = nullptr;
    const hkpShape* m_shapeA = nullptr;
    const hkpShape* m_shapeB = nullptr;
    int32_t m_shapeKeyA = -1;
    int32_t m_shapeKeyB = -1;
};

// Receives the pairs of a penetration query (hkpWorld::getPenetrations). A collector that sets its early-out
// flag is handed no more pairs.
class hkpCdBodyPairCollector
{
public:
    virtual ~hkpCdBodyPairCollector() = default;
    virtual void addCdBodyPair(const hkpRootCdBodyPair& pair) = 0;
    bool getEarlyOut() const { return m_earlyOut; }
    virtual void reset() { m_earlyOut = false; }

protected:
    bool m_earlyOut = false;
};

// Keeps every pair.
class hkpAllCdBodyPairCollector : public hkpCdBodyPairCollector
{
public:
    void addCdBodyPair(const hkpRootCdBodyPair& pair) override { m_hits.push_back(pair); }
    const std::vector<hkpRootCdBodyPair>& getHits() const { return m_hits; }
    bool hasHit() const { return !m_hits.empty(); }
    void reset() override
    {
        hkpCdBodyPairCollector::reset();
        m_hits.clear();
    }

private:
    std::vector<hkpRootCdBodyPair> m_hits;
};
