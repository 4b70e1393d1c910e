#pragma once

#include "gamemessages/GameIds.h"
#include "platform/engine/NiPoint3.h"

// One contact point of a listened body as it was when it came: what was touched, where, and how fast.
struct PeCollisionPoint
{
    KYNOBJID objectHitID = 0;
    NiPoint3 position;
    NiPoint3 normal;
    // The listened body's linear velocity.
    NiPoint3 velocity;
    float closingSpeed = 0.0f;
    bool removedSameFrame = false;
};
