#pragma once

#include "gamemessages/GameIds.h"
#include "kyninterface/BasePhysicsMessage.h"
#include "platform/engine/NiPoint3.h"

// Casts a ray through the current physics world; answered true only on a hit.
class PhysicsMsg9012 final : public BasePhysicsMessage
{
public:
    static constexpr uint32_t kID = 9012;
    PhysicsMsg9012() : BasePhysicsMessage(kID) {}

    NiPoint3 start;
    NiPoint3 end;
    NiPoint3 hitPoint;
    NiPoint3 hitNormal;
    float hitFraction = 0.0f;
    int32_t hitShapeKey = 0;
    int32_t collisionFilter = 0;
    KYNOBJID hitObjectID = 0;
};
