#pragma once

#include "kyngame/BehaviorArgs.h"
#include "kyngame/KYNBehavior.h"
#include "kyngame/KYNTimerCallback.h"

#include <memory>

// Casts its child at once and undoes it a number of seconds later, through the timer manager: the skill that
// cast it is long gone by then.
class DurationBehavior : public KYNBehavior
{
public:
    static constexpr int32_t kTemplateID = 16;

    // The timer entry that undoes the child; it owns the child until then.
    class UncastTimer : public KYNTimerCallback
    {
    public:
        UncastTimer(const BehaviorArgs& castArgs, std::unique_ptr<KYNBehavior> castChild)
            : args(castArgs), child(std::move(castChild))
        {
        }
        // Always 1: the timer manager deletes the entry.
        int32_t timerCall() override;

        BehaviorArgs args;
        std::unique_ptr<KYNBehavior> child;
    };

    using KYNBehavior::KYNBehavior;

    int32_t GetTemplateID() const override { return kTemplateID; }
    // The child's result; 0 without a child.
    int32_t cast(BehaviorArgs* args, BitStream* stream) override;
};
