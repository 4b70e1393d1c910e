#pragma once

#include "kyngame/RemoveSkunkStinkBehavior.h"

// Puts the imitation stink on a character for as long as the cast lasts.
class ImitationStinkBehavior : public RemoveSkunkStinkBehavior
{
public:
    static constexpr int32_t kTemplateID = 35;

    using RemoveSkunkStinkBehavior::RemoveSkunkStinkBehavior;

    int32_t GetTemplateID() const override { return kTemplateID; }
    // 0 for no character or one that imitates already.
    int32_t cast(BehaviorArgs* args, BitStream* stream) override;
    void uncast(BehaviorArgs* args) override;

    bool applied = false;
};
