#pragma once

#include "kyngame/KYNBehavior.h"

// Reduces the damage the target takes for as long as the cast lasts.
class DamageReductionBehavior : public KYNBehavior
{
public:
    static constexpr int32_t kTemplateID = 60;

    using KYNBehavior::KYNBehavior;

    int32_t GetTemplateID() const override { return kTemplateID; }
    // Always 1.
    int32_t cast(BehaviorArgs* args, BitStream* stream) override;
    void uncast(BehaviorArgs* args) override;

    int32_t reductionAmount = 0;
};
