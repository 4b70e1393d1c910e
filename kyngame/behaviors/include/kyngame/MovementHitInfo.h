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
