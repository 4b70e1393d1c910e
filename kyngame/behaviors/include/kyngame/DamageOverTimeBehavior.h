#pragma once

#include "kyngame/KYNBehavior.h"

// Shows a damage over time on this client; the damage itself is the server's.
class DamageOverTimeBehavior : public KYNBehavior
{
public:
    static constexpr int32_t kTemplateID = 12;

    using KYNBehavior::KYNBehavior;

    int32_t GetTemplateID() const override { return kTemplateID; }
    // Always 1.
    int32_t cast(BehaviorArgs* args, BitStream* stream) override;
};
