#pragma once

#include "kyngame/KYNBehavior.h"

// Turns the caster or the target: towards the other one, towards the clicked position, or to an angle, the
// first of these that applies.
class ChangeOrientationBehavior : public KYNBehavior
{
public:
    static constexpr int32_t kTemplateID = 39;

    using KYNBehavior::KYNBehavior;

    int32_t GetTemplateID() const override { return kTemplateID; }
    // 0 when nothing was turned.
    int32_t cast(BehaviorArgs* args, BitStream* stream) override;
};
