#pragma once

#include "kyngame/KYNBehavior.h"

// Undoes the actions that one Start behaviour ("start_action") holds on the caster for the same cast, and
// ends their status effects.
class EndBehavior : public KYNBehavior
{
public:
    static constexpr int32_t kTemplateID = 46;

    using KYNBehavior::KYNBehavior;

    int32_t GetTemplateID() const override { return kTemplateID; }
    // The number of actions undone; 0 when this cast started none.
    int32_t cast(BehaviorArgs* args, BitStream* stream) override;
};
