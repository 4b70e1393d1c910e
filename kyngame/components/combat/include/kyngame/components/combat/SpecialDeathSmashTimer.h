#pragma once

#include "kyngame/KYNTimerCallback.h"

class KYNInterfaceTable;

// Makes an object perform its special death once the destroyable component's delay is over; named, so that
// a resurrection cancels it.
class SpecialDeathSmashTimer : public KYNTimerCallback
{
public:
    static constexpr const char* kName = "SpecialDeathSmashTimer";

    // Null table: the process's table.
    SpecialDeathSmashTimer(KYNOBJID targetID, int32_t action, KYNInterfaceTable* table = nullptr);

    int32_t timerCall() override;

private:
    int32_t mAction;
    KYNInterfaceTable* mTable;
};
