#pragma once

#include "kyngame/AbstractAggregateBehavior.h"

// Casts every child it lists ("behavior..." names, in name order).
class NPCCombatSkillBehavior : public AbstractAggregateBehavior
{
public:
    using AbstractAggregateBehavior::AbstractAggregateBehavior;

    int32_t GetTemplateID() const override { return kNPCCombatSkillTemplate; }
    // The sum of the children's results.
    int32_t cast(BehaviorArgs* args, BitStream* stream) override;
};
