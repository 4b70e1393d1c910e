#pragma once

#include "gamemessages/GameIds.h"
#include "kyngame/KYNBehavior.h"

// Raises (or lowers) the target's maximum health, armour and imagination and its attack and run speeds while
// the skill lasts.
class StatBuffBehavior : public KYNBehavior
{
public:
    using KYNBehavior::KYNBehavior;

    int32_t GetTemplateID() const override { return 30; }
    // A cast that only reads its stream changes nothing and counts as failed.
    int32_t cast(BehaviorArgs* args, BitStream* stream) override;
    void uncast(BehaviorArgs* args) override;

    // Applies the parameters to the object, times the sign (+1 on, -1 off); the run speed is normal speed
    // plus the change while on and normal speed again when off.
    void ModStats(float sign, KYNOBJID object);
};
