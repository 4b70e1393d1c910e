#pragma once

#include "kyngame/KYNBehavior.h"

// Asks for a change of the caster's imagination, which the server alone applies.
class ModifyImaginationBehavior : public KYNBehavior
{
public:
    static constexpr int32_t kTemplateID = 49;

    using KYNBehavior::KYNBehavior;

    int32_t GetTemplateID() const override { return kTemplateID; }
    // Whether the caster took the request.
    int32_t cast(BehaviorArgs* args, BitStream* stream) override;
};
