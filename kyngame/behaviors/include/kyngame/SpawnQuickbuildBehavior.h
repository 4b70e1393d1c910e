#pragma once

#include "kyngame/KYNBehavior.h"

// Spawns a quick build on the server; the client only lets the skill go on.
class SpawnQuickbuildBehavior : public KYNBehavior
{
public:
    using KYNBehavior::KYNBehavior;

    int32_t GetTemplateID() const override { return 57; }
    int32_t cast(BehaviorArgs* args, BitStream* stream) override;
};
