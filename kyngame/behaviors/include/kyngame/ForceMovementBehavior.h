#pragma once

#include "kyngame/KYNBehavior.h"

#include <cstdint>

// Pushes the caster or the target along a fixed velocity for a fixed time (a dash, a charge) and, when a hit
// action is set, leaves on the moved object the status effect that decides the follow-up when the movement
// ends.
class ForceMovementBehavior : public KYNBehavior
{
public:
    static constexpr int32_t kTemplateID = 40;
    // "collide_with_faction" when it is not given.
    static constexpr int32_t kNoFaction = INT32_MIN;

    using KYNBehavior::KYNBehavior;

    int32_t GetTemplateID() const override { return kTemplateID; }
    // 1 when an object was moved, 0 when the object to move is empty.
    int32_t cast(BehaviorArgs* args, BitStream* stream) override;

    int32_t hitAction = 0;
    int32_t hitActionEnemy = 0;
    int32_t hitActionFaction = 0;
    int32_t collideWithFaction = kNoFaction;
    int32_t timeoutAction = 0;
};
