#pragma once

#include "kyngame/KYNBehavior.h"

// Launches the caster through the air, along its own axes or at the target; what follows the flight (a
// landing, a touch) is decided when it ends, by the status effect the deciding client leaves on the caster.
class AirMovementBehavior : public KYNBehavior
{
public:
    static constexpr int32_t kTemplateID = 56;

    using KYNBehavior::KYNBehavior;

    int32_t GetTemplateID() const override { return kTemplateID; }
    // Always 1.
    int32_t cast(BehaviorArgs* args, BitStream* stream) override;
};
