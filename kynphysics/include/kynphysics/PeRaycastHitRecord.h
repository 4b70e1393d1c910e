#pragma once

#include "gamemessages/GameIds.h"
#include "platform/engine/NiPoint3.h"

#include <cstdint>

// One hit of a ray that collects every hit: where, the collision info of the collidable hit, and the object
// it belongs to (0 for world geometry without an object).
struct PeRaycastHitRecord
{
    NiPoint3 point;
    uint32_t collisionInfo = 0;
    KYNOBJID objectId = 0;
};
