#pragma once

#include "gamemessages/GameIds.h"

#include <cstdint>

// What a controller's shape touched in a step: the touched collidable's record and word.
struct PeContactRecord
{
    int32_t kind = 0;
    KYNOBJID objectId = 0;
    int32_t index = 0;
    // The touched collidable carries the one-sided flag; only such records are reported.
    bool notify = false;
    bool noCollide = false;
    uint32_t collisionInfo = 0;
};
