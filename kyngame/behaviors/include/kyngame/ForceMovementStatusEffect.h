#pragma once

#include "kyngame/BehaviorArgs.h"
#include "kyngame/KYNStatusEffect.h"

#include <cstdint>

class ForceMovementBehavior;

// A forced movement on the deciding client: when the moved object runs into something, or the movement's
// time is up, it casts the follow-up into a fresh stream that goes to the server under the movement's
// behaviour handle; a hit that triggers nothing lets the movement go on for its remaining time.
class ForceMovementStatusEffect : public KYNStatusEffect
{
public:
    ForceMovementStatusEffect(KYNOBJID moved, uint32_t durationMS, const BehaviorArgs& castArgs,
                              const ForceMovementBehavior& behavior, uint32_t handle);

    void end(bool early) override;
    // True once the follow-up is decided.
    bool run() override;
    void OnMovementHit(const MovementHitInfo* info) override;

    BehaviorArgs args;
    int64_t skillInstanceID;
    int32_t hitAction;
    int32_t hitActionEnemy;
    int32_t hitActionFaction;
    int32_t collideWithFaction;
    int32_t timeoutAction;
    uint32_t behaviorHandle;
    bool hit = false;
    int32_t movementState = 0;
    KYNOBJID hitObjectID = 0;
    int32_t remainingMS = 0;

private:
    // The action the last notification calls for; 0 for none.
    int32_t ChooseAction() const;
};
