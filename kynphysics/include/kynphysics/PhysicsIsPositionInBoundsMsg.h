#pragma once

#include "kynphysics/PhysicsMsgBase.h"
#include "platform/engine/NiPoint3.h"

// Asks whether a point lies inside the world's broad phase; answered true when it does.
class PhysicsIsPositionInBoundsMsg final : public PhysicsMsgBase
{
public:
    static constexpr uint32_t kID = 9018;
    PhysicsIsPositionInBoundsMsg() : PhysicsMsgBase(kID) {}

    NiPoint3 position;
};
