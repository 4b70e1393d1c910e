#pragma once

#include "kyngame/KYNTimerCallback.h"

class KYNInterfaceTable;

// Lets a moving platform recalculate again once its reset cool-down is over.
class PlatformResetCoolDownTimer : public KYNTimerCallback
{
public:
    static constexpr float kDelay = 5.0f;

    // Null table: the process's table.
    explicit PlatformResetCoolDownTimer(KYNOBJID platformID, KYNInterfaceTable* table = nullptr);

    int32_t timerCall() override;

private:
    KYNOBJID mPlatformID;
    KYNInterfaceTable* mTable;
};
