#pragma once

#include "kyngame/KYNTimerCallback.h"

class KYNInterfaceTable;

// A named timer that tells its object with the game message TimerDone when it fires, and with TimerCancelled
// when it is cancelled.
class KYNMessageCallback : public KYNTimerCallback
{
public:
    // Null table: the process's table.
    KYNMessageCallback(KYNOBJID objectID, const std::string& name, KYNInterfaceTable* table = nullptr);

    int32_t timerCall() override;
    int32_t timerCancelled() override;

private:
    KYNInterfaceTable* mTable;
};
