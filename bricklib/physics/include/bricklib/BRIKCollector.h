#pragma once

#include "platform/physics/hkpCdBodyPairCollector.h"

namespace BRIK
{

class PhysicsCollisionCallback;

// Whether a penetration query met anything that counts: without a pair callback every pair does; with
// one, a pair of two brick solids counts unless the callback excuses it, and a pair with a terrain or
// environment shape always counts.
class BRIKCollector : public hkpCdBodyPairCollector
{
public:
    explicit BRIKCollector(PhysicsCollisionCallback* collision) : m_collision(collision) {}
    void addCdBodyPair(const hkpRootCdBodyPair& pair) override;
    bool HasHit() const { return m_hit; }
    // Whether a pair of leaves the world holds contacts for makes a move together end illegally: every pair
    // without a pair callback; with one, a brick solid against anything else, or two brick solids the
    // callback does not excuse (two shapes that are not bricks do not count).
    static bool RejectsMoveTogether(PhysicsCollisionCallback* collision, const hkpRootCdBodyPair& pair);

private:
    PhysicsCollisionCallback* m_collision;
    bool m_hit = false;
};

} // namespace BRIK
