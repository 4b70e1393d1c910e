#pragma once

#include "kynphysics/PhysicsMsgBase.h"
#include "platform/engine/NiPoint3.h"

// Asks for the world's gravity vector.
class PhysicsGetGravityMsg final : public PhysicsMsgBase
{
public:
    static constexpr uint32_t kID = 9014;
    PhysicsGetGravityMsg() : PhysicsMsgBase(kID) {}

    NiPoint3 gravity;
};
