#pragma once

#include "gamemessages/GameIds.h"

#include <cstdint>

// What the character's physics tells the movement status effects when it touches something or lands.
struct MovementHitInfo
{
    // 1: standing on the ground.
    static constexpr int32_t kOnGround = 1;

    bool hit = false;
    int32_t movementState = 0;
    KYNOBJID hitObjectID = 0;
    // Time left of a forced movement (0 for air movement).
    int32_t remainingMS = 0;
};

// What a character's physics tells its air-movement (56) and forced-movement (40) status effects of a
// collision or a change of movement state, field by field as it hands it over.
struct MovementCollisionRecord
{
    bool pending = false;
    // 1 when an air movement ended without contacts; the new movement state when the state changed.
    int32_t outcome = 0;
    int32_t contactCount = 0;
    int32_t otherContactCount = 0;
    // Time left of a forced movement in whole milliseconds (0 for air movement).
    int32_t remainingMS = 0;
};
