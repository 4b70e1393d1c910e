#pragma once

#include "kyngame/KYNBehavior.h"

// Puts the caster into jet-pack mode while the skill lasts.
class JetPackBehavior : public KYNBehavior
{
public:
    using KYNBehavior::KYNBehavior;

    int32_t GetTemplateID() const override { return 31; }
    // Always 0, though the jet pack is on: the skill's result does not count it.
    int32_t cast(BehaviorArgs* args, BitStream* stream) override;
    void uncast(BehaviorArgs* args) override;
};
