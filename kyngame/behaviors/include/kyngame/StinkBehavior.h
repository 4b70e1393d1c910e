#pragma once

#include "kyngame/KYNBehavior.h"

// Puts the skunk stink on a character (or one of a few special objects) that is neither immune nor stinking
// already: it slows the target and shows an effect until it is washed off or the cast ends.
class StinkBehavior : public KYNBehavior
{
public:
    static constexpr int32_t kTemplateID = 33;

    using KYNBehavior::KYNBehavior;

    int32_t GetTemplateID() const override { return kTemplateID; }
    // 0 when the target does not qualify, is immune or stinks already.
    int32_t cast(BehaviorArgs* args, BitStream* stream) override;
    void uncast(BehaviorArgs* args) override;

    // Whether an object that is no character takes the stink all the same.
    static bool IsStinkableTemplate(int32_t templateID);

    int32_t runSpeed = 0;
    bool applied = false;
};
