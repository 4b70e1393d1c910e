#pragma once

#include "kyngame/KYNBehavior.h"

// Changes the cooldown of the skill being cast: during the cast the cooldown the skill collects, later (from
// a status effect's copy of the args) the caster's own through ModifySkillCooldown.
class AlterCooldownBehavior : public KYNBehavior
{
public:
    static constexpr int32_t kTemplateID = 42;

    using KYNBehavior::KYNBehavior;

    int32_t GetTemplateID() const override { return kTemplateID; }
    // Always 1.
    int32_t cast(BehaviorArgs* args, BitStream* stream) override;
};
