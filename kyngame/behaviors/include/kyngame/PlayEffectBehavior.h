#pragma once

#include "kyngame/KYNBehavior.h"

// Plays the behaviour's own effect on the caster and the target while the skill lasts.
class PlayEffectBehavior : public KYNBehavior
{
public:
    using KYNBehavior::KYNBehavior;

    int32_t GetTemplateID() const override { return 8; }
    // 0 without an effect or when only the stream is read.
    int32_t cast(BehaviorArgs* args, BitStream* stream) override;
    // Stops the effect by its handle, once per object.
    void uncast(BehaviorArgs* args) override;

    // Never cleared: it only tells uncast whether there is anything to stop.
    bool effectPlayed = false;
};
