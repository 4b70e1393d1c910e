#pragma once

#include "kyngame/KYNStatusEffect.h"

class KYNInterfaceTable;

// A period of immunity: the object is immune while it is applied and glows white while it lasts.
class ImmunityEffect : public KYNStatusEffect
{
public:
    static constexpr int32_t kGlowEffectType = 4;

    // Runs once, when the duration is over; a duration below 0 (or NaN) is none. Null table: the process's.
    ImmunityEffect(KYNOBJID targetID, float seconds, KYNInterfaceTable* table = nullptr);

    void begin() override;
    void end(bool early) override;
    bool apply() override;
    bool unapply() override;

private:
    bool SetImmunity(bool immune);

    KYNInterfaceTable* mTable;
};
