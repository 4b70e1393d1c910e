#pragma once

#include "kyngame/KYNBehavior.h"

// Gives the target an amount of damage to absorb for as long as the cast lasts.
class DamageAbsorptionBehavior : public KYNBehavior
{
public:
    static constexpr int32_t kTemplateID = 11;

    using KYNBehavior::KYNBehavior;

    int32_t GetTemplateID() const override { return kTemplateID; }
    // Always 1.
    int32_t cast(BehaviorArgs* args, BitStream* stream) override;
    void uncast(BehaviorArgs* args) override;

    int32_t absorbAmount = 0;
};
