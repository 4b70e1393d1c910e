#pragma once

#include "gamemessages/GameIds.h"

#include <cstdint>

struct MovementHitInfo;

// Base of the timed objects left on a game object (by behaviours, by the destroyable component); the
// object's status-effect component owns them from AddStatusEffect on, runs them on their interval and ends
// them.
class KYNStatusEffect
{
public:
    // Never fires on time alone (only once something sets the interval to 0).
    static constexpr uint32_t kNoInterval = 0xFFFFFFFF;

    // A negative repeat count runs until run() answers true.
    KYNStatusEffect(KYNOBJID owner, int32_t repeats, uint32_t interval, int32_t type, bool deleteWhenEnded)
        : ownerID(owner), repeatCount(repeats), effectType(type), intervalMS(interval),
          deleteOnEnd(deleteWhenEnded)
    {
    }
    virtual ~KYNStatusEffect() = default;

    KYNStatusEffect(const KYNStatusEffect&) = delete;
    KYNStatusEffect& operator=(const KYNStatusEffect&) = delete;

    virtual void begin() {}
    virtual void end(bool /*early*/) {}
    virtual bool apply() { return false; }
    virtual bool unapply() { return false; }
    // One firing; true when the effect is done.
    virtual bool run() { return false; }
    virtual void MarkEnded(bool early)
    {
        ended = true;
        endedEarly = early;
    }
    // A character's physics reports a touch or a movement change; it sets intervalMS to 0 afterwards, so the
    // effect runs at the component's next update.
    virtual void OnMovementHit(const MovementHitInfo*) {}
    virtual void SetLastRunTime(uint32_t time) { lastRunTime = time; }

    KYNOBJID ownerID;
    int32_t repeatCount;
    // Found by GetStatusEffectsByType; behaviours put their template id here.
    int32_t effectType;
    uint32_t intervalMS;
    // Component time of the last run; 0 until the component first sees the effect.
    uint32_t lastRunTime = 0;
    bool deleteOnEnd;
    bool ended = false;
    bool endedEarly = false;
};
