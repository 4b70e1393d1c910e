#pragma once

#include "kyngame/AbstractAggregateBehavior.h"

// Casts its action with the caster as the target.
class TargetCasterBehavior : public AbstractAggregateBehavior
{
public:
    using AbstractAggregateBehavior::AbstractAggregateBehavior;

    int32_t GetTemplateID() const override { return 14; }
    // Always 1, whatever the action answered.
    int32_t cast(BehaviorArgs* args, BitStream* stream) override;
};
