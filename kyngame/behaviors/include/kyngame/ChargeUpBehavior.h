#pragma once

#include "kyngame/BehaviorArgs.h"
#include "kyngame/KYNBehavior.h"
#include "kyngame/KYNStatusEffect.h"
#include "platform/system/SystemClock.h"

#include <cstdint>
#include <list>
#include <memory>

// Lets the player hold a skill: the casting client leaves a charge on the caster that casts the action when
// the skill is released or the longest charge has passed, handing it the time charged.
class ChargeUpBehavior : public KYNBehavior
{
public:
    static constexpr int32_t kTemplateID = 43;

    // The charge on the casting client; it owns the action until it casts it.
    class ChargingSkillStatusEffect : public KYNStatusEffect
    {
    public:
        ChargingSkillStatusEffect(const BehaviorArgs& castArgs, uint32_t interval,
                                  std::unique_ptr<KYNBehavior> next, std::list<uint32_t> behaviorHandles,
                                  const SystemClock& tickClock);
        // Always true: a charge ends once.
        bool run() override;
        // Casts the action into a stream of its own, the charge time leading, and sends it; nothing for an
        // owner that is dead. The action is gone afterwards either way.
        void castNextBehavior();

        std::unique_ptr<KYNBehavior> action;
        // The tick count at the cast, in milliseconds.
        uint32_t startTick;
        BehaviorArgs args;
        std::list<uint32_t> handles;
        const SystemClock& clock;
    };

    using KYNBehavior::KYNBehavior;

    int32_t GetTemplateID() const override { return kTemplateID; }
    // Always 1.
    int32_t cast(BehaviorArgs* args, BitStream* stream) override;

    // The tick count the charge measures by.
    const SystemClock* tickClock = &SystemClock::Default();
};
