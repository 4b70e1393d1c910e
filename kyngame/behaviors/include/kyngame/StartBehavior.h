#pragma once

#include "kyngame/KYNBehavior.h"

// Casts an action and leaves it in force after the skill: the action is held in a StartStatusEffect on the
// caster, filed under this behaviour's id, rather than remembered for the skill's uncast.
class StartBehavior : public KYNBehavior
{
public:
    static constexpr int32_t kTemplateID = 45;

    using KYNBehavior::KYNBehavior;

    int32_t GetTemplateID() const override { return kTemplateID; }
    // The action's result; 0 without an action.
    int32_t cast(BehaviorArgs* args, BitStream* stream) override;
};
