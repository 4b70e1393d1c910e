#pragma once

#include "kynphysics/PhysicsMsgBase.h"

// Asks for one row of the group table of world 0 (row 0 is group 1's).
class PhysicsGetCollisionMaskMsg final : public PhysicsMsgBase
{
public:
    static constexpr uint32_t kID = 9022;
    PhysicsGetCollisionMaskMsg() : PhysicsMsgBase(kID) {}

    uint32_t index = 0;
    uint32_t mask = 0;
};
