#pragma once

#include "kyngame/KYNBehavior.h"

// Changes the window of the chain steps that the current cast has recorded on the caster.
class AlterChainDelayBehavior : public KYNBehavior
{
public:
    using KYNBehavior::KYNBehavior;

    int32_t GetTemplateID() const override { return 47; }
    // Always 1.
    int32_t cast(BehaviorArgs* args, BitStream* stream) override;
};
