#pragma once

#include "kyngame/AbstractAggregateBehavior.h"

// Casts the child of the first threshold ("value N" for "behavior N") that the measured value does not
// exceed, or of the last: the measure is the caster's distance to the target, which the deciding client
// writes, or the time the skill was charged.
class SwitchMultipleBehavior : public AbstractAggregateBehavior
{
public:
    // How far a replayed distance may lie from the client's own before it is logged.
    static constexpr float kCheatThreshold = 15.0f;

    using AbstractAggregateBehavior::AbstractAggregateBehavior;

    int32_t GetTemplateID() const override { return 44; }
    // The chosen child's result; 0 without entries or when the entry names no child.
    int32_t cast(BehaviorArgs* args, BitStream* stream) override;
};
