#pragma once

#include "kynphysics/PhysicsMsgBase.h"

class PeWorld;

// Asks for the world in a slot (null for an empty slot); callers then use the world directly.
class PhysicsGetWorldMsg final : public PhysicsMsgBase
{
public:
    static constexpr uint32_t kID = 9000;
    PhysicsGetWorldMsg() : PhysicsMsgBase(kID) {}

    PeWorld* world = nullptr;
};
