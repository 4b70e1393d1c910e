#pragma once

#include "kyngame/KYNBehavior.h"

// Pulls the target in like a hook: teleports it to a point at a fixed distance from the caster on the line
// towards the target, with an arcing effect from where it stood.
class PullToPointBehavior : public KYNBehavior
{
public:
    static constexpr int32_t kTemplateID = 58;
    static constexpr int32_t kArcEffectID = 1338;

    using KYNBehavior::KYNBehavior;

    int32_t GetTemplateID() const override { return kTemplateID; }
    // Always 1.
    int32_t cast(BehaviorArgs* args, BitStream* stream) override;

    float arcHeight = 0.0f;
    // A whole number.
    float distanceOffset = 0.0f;
};
