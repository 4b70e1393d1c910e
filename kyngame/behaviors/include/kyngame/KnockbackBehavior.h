#pragma once

#include "kyngame/KYNBehavior.h"

// Pushes the target (or the caster) away from the other, or backwards from its facing, with an upward angle.
class KnockbackBehavior : public KYNBehavior
{
public:
    using KYNBehavior::KYNBehavior;

    int32_t GetTemplateID() const override { return 17; }
    // 0 when nothing was pushed (the same object, immune, or blocking).
    int32_t cast(BehaviorArgs* args, BitStream* stream) override;
};
