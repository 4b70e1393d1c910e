#pragma once

#include "kyngame/KYNStatusEffect.h"

class KYNInterfaceTable;

// A period of immunity: the object is immune while it is applied and glows white while it lasts.
class ImmunityEffect : public KYNStatusEffect
{
public:
    static constexpr int32_t kGlowEffectType = 4;

    // Null table: the process's table.
    ImmunityEffect(KYNOBJID targetID, float seconds, KYNInterfaceTable* table = nullptr);

    void begin() override;
    void end() override;
    bool apply() override;
    bool unapply() override;

private:
    bool SetImmunity(bool immune);

    KYNInterfaceTable* mTable;
};
