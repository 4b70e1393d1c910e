#pragma once

#include "kyngame/AbstractAggregateBehavior.h"

// Casts every child that a parameter beginning with "behavior" names, in the order of the names.
class AndBehavior : public AbstractAggregateBehavior
{
public:
    using AbstractAggregateBehavior::AbstractAggregateBehavior;

    int32_t GetTemplateID() const override { return 3; }
    // The sum of the children's results.
    int32_t cast(BehaviorArgs* args, BitStream* stream) override;
};
