#pragma once

#include "kyngame/KYNBehavior.h"

// Shows the repair of the target's armour; the armour itself is repaired by the server.
class RepairArmorBehavior : public KYNBehavior
{
public:
    using KYNBehavior::KYNBehavior;

    int32_t GetTemplateID() const override { return 22; }
    // 0 on a dead target.
    int32_t cast(BehaviorArgs* args, BitStream* stream) override;
    // Whether the target lacks armour.
    bool IsNeeded(BehaviorArgs* args) override;
};
