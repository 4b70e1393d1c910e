#pragma once

#include "gamemessages/GameIds.h"

#include <cstdint>

// What the character's physics tells the movement status effects when it touches something or lands.
struct MovementHitInfo
{
    // 1: standing on the ground.
    static constexpr int32_t kOnGround = 1;

    // The character's collision report had a pending collision.
    bool hit = false;
    int32_t movementState = 0;
    // The contacts that began in the step, and everything the step touched.
    int32_t contactCount = 0;
    int32_t otherContactCount = 0;
    // Time left of a forced movement (0 for air movement).
    int32_t remainingMS = 0;
    // The object the character ran into; 0 when it touched only the world's geometry. The follow-up actions
    // that target what was hit need it.
    KYNOBJID hitObjectID = 0;
};
