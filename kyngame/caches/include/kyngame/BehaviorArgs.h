#pragma once

#include "gamemessages/GameIds.h"
#include "platform/engine/NiPoint3.h"

#include <cstdint>

// What one cast of a skill carries through its behaviour tree; aggregates copy it whole to remember the
// state in which they cast a child.
struct BehaviorArgs
{
    KYNOBJID casterID = 0;
    KYNOBJID originatorID = 0;
    // Behaviours overwrite it for the children they cast.
    KYNOBJID targetID = 0;
    int32_t skillID = 0;
    // The serial number of the cast, from the process-wide count of casts.
    int64_t skillInstanceID = 0;
    bool usedMouse = false;
    // A cooldown-changing behaviour changes `cooldown` of the cast while set, instead of telling the caster.
    bool collectCooldown = true;
    // This client originated the cast (and pays its cost).
    bool isCaster = false;
    // Never synchronised with the server.
    bool localOnly = false;
    // Read or write the stream fields only, apply nothing.
    bool serializeOnly = false;
    // Deciding role when set (write the decisions), replaying role when clear (read them back).
    bool writeStream = false;
    NiPoint3 clickedPosition{0.0f, 0.0f, 0.0f};
    float cooldown = 0.0f;
    float chargeTime = 0.0f;
    float casterLatency = 0.0f;
    // The cast within the caster's skill component, as the synchronisation messages name it.
    uint32_t skillHandle = 0;
};
