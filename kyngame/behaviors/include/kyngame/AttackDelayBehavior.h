#pragma once

#include "kyngame/BehaviorArgs.h"
#include "kyngame/KYNBehavior.h"
#include "kyngame/KYNStatusEffect.h"

#include <cstdint>
#include <list>

// Casts its child later, once an interval, a number of times. The casting client takes one behaviour handle
// per delayed cast and leaves a status effect that casts the child into a stream of its own each time;
// replaying clients wait for those streams under the same handles.
class AttackDelayBehavior : public KYNBehavior
{
public:
    static constexpr int32_t kTemplateID = kAttackDelayTemplate;
    // What one cast may ask for at most: beyond it a count is data gone wrong, not a skill.
    static constexpr int32_t kMostIntervals = 100;

    // The delayed casts on the casting client, one a run, each under the oldest handle left.
    class AttackDelayStatusEffect : public KYNStatusEffect
    {
    public:
        AttackDelayStatusEffect(const BehaviorArgs& castArgs, int32_t count, uint32_t interval, bool ignore,
                                std::list<uint32_t> handles, int32_t action);
        // Always false, so that the component counts the runs down; a run with no handle left ends the
        // effect.
        bool run() override;

        bool ignoreInterrupts;
        std::list<uint32_t> behaviorHandles;
        BehaviorArgs args;
        int32_t actionID;
    };

    using KYNBehavior::KYNBehavior;

    int32_t GetTemplateID() const override { return kTemplateID; }
    // Always 1.
    int32_t cast(BehaviorArgs* args, BitStream* stream) override;

    // The repeat count of a "num_intervals" value (0 stays 0 and still casts once); a negative value counts
    // 1 and one above kMostIntervals counts kMostIntervals, each with a warning, in both roles alike.
    int32_t IntervalCount(float numIntervals) const;
};
