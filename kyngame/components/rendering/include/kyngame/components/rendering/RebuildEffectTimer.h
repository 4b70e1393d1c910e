#pragma once

#include "kyngame/KYNTimerCallback.h"

class KYNInterfaceTable;

// Shows a rebuilt object again and lets it fade up over the effect time.
class RebuildEffectTimer : public KYNTimerCallback
{
public:
    static constexpr int32_t kFadeUpEffectType = 7;

    // Null table: the process's table.
    RebuildEffectTimer(KYNOBJID objectID, float effectTime, KYNInterfaceTable* table = nullptr);

    int32_t timerCall() override;

private:
    KYNOBJID mObjectID;
    float mEffectTime;
    KYNInterfaceTable* mTable;
};
