#pragma once

#include "kyngame/RemoveSkunkStinkBehavior.h"

// Washes the stink off the target as a water squirt from the caster, and tells the target whether it was
// stinking.
class DeStinkBehavior : public RemoveSkunkStinkBehavior
{
public:
    static constexpr int32_t kTemplateID = 32;

    using RemoveSkunkStinkBehavior::RemoveSkunkStinkBehavior;

    int32_t GetTemplateID() const override { return kTemplateID; }
    // 1, clean target or not; 0 aimed at the caster itself or at nothing.
    int32_t cast(BehaviorArgs* args, BitStream* stream) override;
};
