#pragma once

#include "kyngame/KYNBehavior.h"

// Restores the target's health through its destroyable component (OnHit carrying a heal).
class HealBehavior : public KYNBehavior
{
public:
    using KYNBehavior::KYNBehavior;

    int32_t GetTemplateID() const override { return 5; }
    // 0 on a dead target.
    int32_t cast(BehaviorArgs* args, BitStream* stream) override;
    // Whether the target lacks health.
    bool IsNeeded(BehaviorArgs* args) override;
};
