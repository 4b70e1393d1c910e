#pragma once

#include "platform/physics/hkpCdPointCollector.h"

namespace BRIK
{

// The closest terrain hit of a sweep: the early-out distance is the smallest fraction found, and a later
// point with the same fraction does not replace the first.
class TerrainCastSceneCollector : public hkpCdPointCollector
{
public:
    void addCdPoint(const hkpCdPoint& point) override;
    bool HasHit() const { return m_hit; }
    float GetClosestFraction() const { return m_earlyOutDistance; }
    const hkpCdPoint& GetClosestPoint() const { return m_closest; }

private:
    bool m_hit = false;
    hkpCdPoint m_closest;
};

} // namespace BRIK
