#pragma once

#include "kyngame/KYNBehavior.h"

// Scales the caster's gravity (slower or faster falls) while the skill lasts.
class FallSpeedBuffBehavior : public KYNBehavior
{
public:
    using KYNBehavior::KYNBehavior;

    int32_t GetTemplateID() const override { return 20; }
    int32_t cast(BehaviorArgs* args, BitStream* stream) override;
    // Back to normal gravity (1.0).
    void uncast(BehaviorArgs* args) override;
};
