#pragma once

#include "kyngame/KYNBehavior.h"

// Moves the caster's camera to a position and look-at point and, unless told otherwise, holds it there
// until the cast ends.
class CameraBehavior : public KYNBehavior
{
public:
    static constexpr int32_t kTemplateID = 48;

    using KYNBehavior::KYNBehavior;

    int32_t GetTemplateID() const override { return kTemplateID; }
    // Always 1.
    int32_t cast(BehaviorArgs* args, BitStream* stream) override;
    void uncast(BehaviorArgs* args) override;

    bool lockCamera = false;
};
