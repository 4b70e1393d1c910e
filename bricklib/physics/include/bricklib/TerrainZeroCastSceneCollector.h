#pragma once

#include "platform/physics/hkpCdBodyPairCollector.h"

namespace BRIK
{

// Whether a probe that does not move overlaps the terrain at all.
class TerrainZeroCastSceneCollector : public hkpCdBodyPairCollector
{
public:
    void addCdBodyPair(const hkpRootCdBodyPair&) override
    {
        m_hit = true;
        m_earlyOut = true;
    }
    bool HasHit() const { return m_hit; }

private:
    bool m_hit = false;
};

} // namespace BRIK
