#pragma once

#include "kynphysics/PhysicsMsgBase.h"
#include "platform/engine/NiPoint3.h"

// Asks for a free spot on the ground near a position; failed tells the sender to keep its own position.
class PhysicsFindEmptyLocationMsg final : public PhysicsMsgBase
{
public:
    static constexpr uint32_t kID = 9011;
    PhysicsFindEmptyLocationMsg() : PhysicsMsgBase(kID) {}

    NiPoint3 position;
    NiPoint3 result;
    bool failed = false;
    float spread = 0.0f;
    float radius = 0.0f;
    bool randomStart = false;
    float heightTolerance = 0.0f;
    uint32_t collisionInfo = 0xFFFFFFFFu;
};
