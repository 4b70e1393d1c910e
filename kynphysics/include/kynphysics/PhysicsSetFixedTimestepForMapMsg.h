#pragma once

#include "kynphysics/PhysicsMsgBase.h"

// Sets the world's fixed step from the zone's physics frame rate.
class PhysicsSetFixedTimestepForMapMsg final : public PhysicsMsgBase
{
public:
    static constexpr uint32_t kID = 9024;
    PhysicsSetFixedTimestepForMapMsg() : PhysicsMsgBase(kID) {}

    uint32_t mapId = 0;
};
