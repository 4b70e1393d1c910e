#pragma once

#include "kyngame/KYNBehavior.h"

// Spawns objects on the server; the client only lets the skill go on.
class SpawnBehavior : public KYNBehavior
{
public:
    using KYNBehavior::KYNBehavior;

    int32_t GetTemplateID() const override { return 27; }
    int32_t cast(BehaviorArgs* args, BitStream* stream) override;
};
