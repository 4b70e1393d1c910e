#pragma once

#include "kyngame/BehaviorArgs.h"
#include "kyngame/KYNStatusEffect.h"

#include <cstdint>

// The record that a chain step ran: filed on the caster under the step's child id, it lives for the chain's
// window, and the next cast of the chain reads its run time to pick the step after it.
class ChainStatusEffect : public KYNStatusEffect
{
public:
    static constexpr int32_t kEffectType = 38;

    ChainStatusEffect(KYNOBJID owner, uint32_t interval, int64_t instance, int32_t chain)
        : KYNStatusEffect(owner, 1, interval, kEffectType, true), skillInstanceID(instance),
          chainBehaviorID(chain)
    {
    }

    int64_t skillInstanceID;
    int32_t chainBehaviorID;
};
