#pragma once

#include "kynphysics/PhysicsMsgBase.h"

// Lets two collision groups of world 0 collide, or not, in both directions.
class PhysicsSetCanCollideMsg final : public PhysicsMsgBase
{
public:
    static constexpr uint32_t kID = 9023;
    PhysicsSetCanCollideMsg() : PhysicsMsgBase(kID) {}

    int32_t groupA = 0;
    int32_t groupB = 0;
    bool canCollide = false;
};
