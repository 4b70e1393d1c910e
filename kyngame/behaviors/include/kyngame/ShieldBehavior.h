#pragma once

#include "kyngame/KYNBehavior.h"

// Shields the caster while the skill lasts.
class ShieldBehavior : public KYNBehavior
{
public:
    using KYNBehavior::KYNBehavior;

    int32_t GetTemplateID() const override { return 21; }
    int32_t cast(BehaviorArgs* args, BitStream* stream) override;
    void uncast(BehaviorArgs* args) override;
};
