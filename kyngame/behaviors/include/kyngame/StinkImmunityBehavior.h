#pragma once

#include "kyngame/RemoveSkunkStinkBehavior.h"

// Washes the stink off a character and makes it immune to the stink for as long as the cast lasts.
class StinkImmunityBehavior : public RemoveSkunkStinkBehavior
{
public:
    static constexpr int32_t kTemplateID = 34;

    using RemoveSkunkStinkBehavior::RemoveSkunkStinkBehavior;

    int32_t GetTemplateID() const override { return kTemplateID; }
    // 0 for no character or one immune already.
    int32_t cast(BehaviorArgs* args, BitStream* stream) override;
    void uncast(BehaviorArgs* args) override;

    bool applied = false;
};
