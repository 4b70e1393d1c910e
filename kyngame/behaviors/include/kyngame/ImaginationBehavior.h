#pragma once

#include "kyngame/KYNBehavior.h"

// Adds imagination to the target or takes it away; the change itself is made by the server.
class ImaginationBehavior : public KYNBehavior
{
public:
    using KYNBehavior::KYNBehavior;

    int32_t GetTemplateID() const override { return 13; }
    // 0 on a dead target, for no change, or when the target is immune to the change.
    int32_t cast(BehaviorArgs* args, BitStream* stream) override;
    // Whether the target lacks imagination.
    bool IsNeeded(BehaviorArgs* args) override;
};
