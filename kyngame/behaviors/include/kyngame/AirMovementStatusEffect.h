#pragma once

#include "kyngame/BehaviorArgs.h"
#include "kyngame/KYNStatusEffect.h"

#include <cstdint>

// The flight of an air movement on the deciding client: it waits for the character's physics to report a
// landing or a touch, then casts the follow-up into a fresh stream that the server and the other clients
// receive under the flight's behaviour handle.
class AirMovementStatusEffect : public KYNStatusEffect
{
public:
    AirMovementStatusEffect(const BehaviorArgs& castArgs, int32_t ground, int32_t hit, int32_t hitEnemy,
                            uint32_t handle);

    void end(bool early) override;
    // Always true: a flight ends once.
    bool run() override;
    void OnMovementHit(const MovementHitInfo* info) override;

    BehaviorArgs args;
    int64_t skillInstanceID;
    int32_t groundAction;
    int32_t hitAction;
    int32_t hitEnemyAction;
    uint32_t behaviorHandle;
    bool hit = false;
    int32_t movementState = 0;
    KYNOBJID hitObjectID = 0;
};
