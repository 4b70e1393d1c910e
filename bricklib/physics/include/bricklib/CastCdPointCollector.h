#pragma once

#include "platform/physics/hkpCdPointCollector.h"

namespace BRIK
{

class HavokPhysicsPrimitiveElement;
class PhysicsCollisionCallback;

// Whether the sweep of a primitive element met a brick that counts: with a pair callback only other bricks'
// solids stop it (its own solids, terrain and environment do not) and the callback may excuse a pair;
// without one, every point is a hit. A hit ends the cast.
class CastCdPointCollector : public hkpCdPointCollector
{
public:
    CastCdPointCollector(PhysicsCollisionCallback* collision, HavokPhysicsPrimitiveElement* element)
        : m_collision(collision), m_element(element)
    {
    }
    void addCdPoint(const hkpCdPoint& point) override;
    bool HasHit() const { return m_hit; }

private:
    PhysicsCollisionCallback* m_collision;
    HavokPhysicsPrimitiveElement* m_element;
    bool m_hit = false;
};

} // namespace BRIK
