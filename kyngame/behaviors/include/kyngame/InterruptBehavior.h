#pragma once

#include "kyngame/KYNBehavior.h"

// Cuts short what an object (the target, or the caster) is doing: breaks or respects its block, and ends its
// delayed attacks and air movement ("interrupt_attack"), its charging skills ("interrupt_charge") and, with
// either, the actions its Start behaviours hold, which it undoes first.
class InterruptBehavior : public KYNBehavior
{
public:
    static constexpr int32_t kTemplateID = 41;

    using KYNBehavior::KYNBehavior;

    int32_t GetTemplateID() const override { return kTemplateID; }
    // 0 for no object, an immune one, or a blocking one without "interrupt_block".
    int32_t cast(BehaviorArgs* args, BitStream* stream) override;
};
