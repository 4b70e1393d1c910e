#pragma once

#include "kyngame/BehaviorArgs.h"
#include "kyngame/KYNBehavior.h"
#include "kyngame/KYNStatusEffect.h"

#include <cstdint>
#include <memory>

// Holds an action that a Start behaviour cast and keeps in force beyond its skill: it never runs by itself,
// and only an End of the same cast or an Interrupt undoes the action. When the effect goes otherwise, the
// action goes with it without being undone.
class StartStatusEffect : public KYNStatusEffect
{
public:
    static constexpr int32_t kEffectType = 45;

    StartStatusEffect(const BehaviorArgs& castArgs, std::unique_ptr<KYNBehavior> held)
        : KYNStatusEffect(castArgs.casterID, -1, kNoInterval, kEffectType, true), args(castArgs),
          behavior(std::move(held)), skillInstanceID(castArgs.skillInstanceID)
    {
    }

    // The Start cast's args, with which an Interrupt undoes the action.
    BehaviorArgs args;
    std::unique_ptr<KYNBehavior> behavior;
    int64_t skillInstanceID;
};
