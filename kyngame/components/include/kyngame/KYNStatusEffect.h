#pragma once

#include "gamemessages/GameIds.h"

#include <cstdint>

// Base of the status effects an object's status effect component owns and drives: begun, applied and
// withdrawn (possibly several times), then ended.
class KYNStatusEffect
{
public:
    KYNStatusEffect() = default;
    virtual ~KYNStatusEffect() = default;

    KYNStatusEffect(const KYNStatusEffect&) = delete;
    KYNStatusEffect& operator=(const KYNStatusEffect&) = delete;

    virtual void begin() {}
    virtual void end() {}
    virtual bool apply() { return false; }
    virtual bool unapply() { return false; }
    virtual void SetStartTime(uint32_t timeMs) { startTime = timeMs; }

    KYNOBJID objectID = 0;
    int32_t repeatCount = 0;
    int32_t value = 0;
    uint32_t durationMs = 0;
    // 0 while not started.
    uint32_t startTime = 0;
    bool ownedByComponent = false;
    bool flag1 = false;
    bool flag2 = false;
};
