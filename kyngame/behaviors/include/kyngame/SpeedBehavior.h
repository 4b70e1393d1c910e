#pragma once

#include "gamemessages/GameIds.h"
#include "kyngame/KYNBehavior.h"

// Changes the attack speed and sets the run speed of the caster or the target while the skill lasts; it
// keeps what its cast sent so that uncast takes it back.
class SpeedBehavior : public KYNBehavior
{
public:
    // The run speed of an object that is not sped up or slowed down.
    static constexpr int32_t kNormalRunSpeed = 500;

    using KYNBehavior::KYNBehavior;

    int32_t GetTemplateID() const override { return 23; }
    // 1 when a speed was sent; 0 without an object, for an immune object or for nothing to change.
    int32_t cast(BehaviorArgs* args, BitStream* stream) override;
    // Restores the normal run speed even when the cast changed only the attack speed or was refused.
    void uncast(BehaviorArgs* args) override;

    KYNOBJID objectID = 0;
    int32_t attackSpeed = 0;
    int32_t runSpeed = 0;
};
