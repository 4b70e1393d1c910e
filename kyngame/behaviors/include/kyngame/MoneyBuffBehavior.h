#pragma once

#include "gamemessages/GameIds.h"
#include "kyngame/KYNBehavior.h"

// Widens the caster's loot pick-up radius while the skill lasts.
class MoneyBuffBehavior : public KYNBehavior
{
public:
    using KYNBehavior::KYNBehavior;

    int32_t GetTemplateID() const override { return 25; }
    int32_t cast(BehaviorArgs* args, BitStream* stream) override;
    // The receiver adds the change to the radius, so the negated value takes it back.
    void uncast(BehaviorArgs* args) override;

private:
    void SendLootBuff(KYNOBJID casterID, float sign) const;
};
