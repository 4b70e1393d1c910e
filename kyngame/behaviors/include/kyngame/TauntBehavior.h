#pragma once

#include "kyngame/KYNBehavior.h"

// Makes the caster a threat to the target: the target's threat list lives on the server.
class TauntBehavior : public KYNBehavior
{
public:
    static constexpr int32_t kTemplateID = 55;

    using KYNBehavior::KYNBehavior;

    int32_t GetTemplateID() const override { return kTemplateID; }
    // Always 1.
    int32_t cast(BehaviorArgs* args, BitStream* stream) override;
};
