#pragma once

#include "kyngame/AbstractAggregateBehavior.h"

// Casts one of six children by the caster's motion state, which the deciding client writes for the others.
class MovementSwitchBehavior : public AbstractAggregateBehavior
{
public:
    using AbstractAggregateBehavior::AbstractAggregateBehavior;

    int32_t GetTemplateID() const override { return 6; }
    // The chosen child's result; 0 when only the stream is wanted.
    int32_t cast(BehaviorArgs* args, BitStream* stream) override;
};
