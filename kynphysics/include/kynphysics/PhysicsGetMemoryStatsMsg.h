#pragma once

#include "kynphysics/PhysicsMsgBase.h"

#include <cstdint>

// Asks the physics kit's allocator for its allocated, in-use and available bytes; the world index is ignored.
class PhysicsGetMemoryStatsMsg final : public PhysicsMsgBase
{
public:
    static constexpr uint32_t kID = 9025;
    PhysicsGetMemoryStatsMsg() : PhysicsMsgBase(kID) {}

    uint32_t allocated = 0;
    uint32_t inUse = 0;
    uint32_t available = 0;
};
