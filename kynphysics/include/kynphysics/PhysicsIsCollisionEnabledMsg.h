#pragma once

#include "kynphysics/PhysicsMsgBase.h"

// Asks the collision filter of world 0 whether two collision info words collide.
class PhysicsIsCollisionEnabledMsg final : public PhysicsMsgBase
{
public:
    static constexpr uint32_t kID = 9021;
    PhysicsIsCollisionEnabledMsg() : PhysicsMsgBase(kID) {}

    uint32_t infoA = 0;
    uint32_t infoB = 0;
    bool enabled = false;
};
