#pragma once

#include "gamemessages/GameIds.h"
#include "kyngame/KYNBehavior.h"

#include <array>
#include <cstddef>

// Pushes a set of immunities onto the target for as long as the cast lasts and pops the same set at
// uncast.
class ImmunityBehavior : public KYNBehavior
{
public:
    static constexpr int32_t kTemplateID = 9;
    static constexpr size_t kFlagCount = 13;

    using KYNBehavior::KYNBehavior;

    int32_t GetTemplateID() const override { return kTemplateID; }
    // Always 1.
    int32_t cast(BehaviorArgs* args, BitStream* stream) override;
    void uncast(BehaviorArgs* args) override;

    // In the order of the parameter table: stun move, rotate, attack, equip, interact, knockback, interrupt,
    // speed, basic attack, damage over time, imagination gain and loss, quickbuild interrupts.
    std::array<bool, kFlagCount> flags{};

private:
    void SendImmunity(KYNOBJID objectID, bool push) const;
};
