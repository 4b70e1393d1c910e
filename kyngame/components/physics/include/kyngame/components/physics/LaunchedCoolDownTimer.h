#pragma once

#include "kyngame/KYNTimerCallback.h"

class KYNInterfaceTable;

// Ends the launched state of a controllable physics object after its cool-down.
class LaunchedCoolDownTimer : public KYNTimerCallback
{
public:
    static constexpr float kDelay = 0.25f;

    // Null table: the process's table.
    explicit LaunchedCoolDownTimer(KYNOBJID targetID, KYNInterfaceTable* table = nullptr);

    int32_t timerCall() override;

private:
    KYNOBJID mTargetID;
    KYNInterfaceTable* mTable;
};
