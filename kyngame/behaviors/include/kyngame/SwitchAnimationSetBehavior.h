#pragma once

#include "kyngame/KYNBehavior.h"

// Switches the caster's animation set on the server; this client only lets the skill go on.
class SwitchAnimationSetBehavior : public KYNBehavior
{
public:
    static constexpr int32_t kTemplateID = 36;

    using KYNBehavior::KYNBehavior;

    int32_t GetTemplateID() const override { return kTemplateID; }
    // Always 1.
    int32_t cast(BehaviorArgs* args, BitStream* stream) override;
};
