#pragma once

#include "kyngame/KYNBehavior.h"

// Puts the caster into its blocking state for as long as the skill lasts; the caster's components count the
// blocked attacks and play the break action.
class BlockBehavior : public KYNBehavior
{
public:
    // Attack types as the blocking messages carry them.
    static constexpr int32_t kBlockDamage = 1;
    static constexpr int32_t kBlockKnockbacks = 2;
    static constexpr int32_t kBlockStuns = 4;

    using KYNBehavior::KYNBehavior;

    int32_t GetTemplateID() const override { return 53; }
    // Always 1.
    int32_t cast(BehaviorArgs* args, BitStream* stream) override;
    void uncast(BehaviorArgs* args) override;
};
