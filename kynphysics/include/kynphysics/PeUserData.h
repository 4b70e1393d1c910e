#pragma once

#include "gamemessages/GameIds.h"

#include <cstdint>

// What a body or phantom of a game object points its kit user data at: which object it belongs to, and
// which of the object's collidables it is.
struct PeUserData
{
    // Kinds other creators pass stand for themselves.
    static constexpr int32_t kOrdinary = 0;
    static constexpr int32_t kProximity = 2;
    static constexpr int32_t kTriggerVolume = 4;

    int32_t kind = 0;
    KYNOBJID objectID = 0;
    int32_t index = 0;
};
