#pragma once

#include "gamemessages/GameIds.h"
#include "kyngame/KYNBehavior.h"

// Stuns the target (or the caster) for as long as the skill lasts; it keeps the flags of its cast so that
// uncast lifts exactly that stun.
class StunBehavior : public KYNBehavior
{
public:
    using KYNBehavior::KYNBehavior;

    int32_t GetTemplateID() const override { return 15; }
    // 0 when the target blocked the stun.
    int32_t cast(BehaviorArgs* args, BitStream* stream) override;
    void uncast(BehaviorArgs* args) override;

    bool stunCaster = false;
    bool cantMove = false;
    bool cantTurn = false;
    bool cantAttack = false;
    bool cantEquip = false;
    bool cantInteract = false;

private:
    void SendStunned(KYNOBJID objectID, KYNOBJID originatorID, bool push) const;
};
