#pragma once

#include "kyngame/KYNTimerCallback.h"

class KYNInterfaceTable;

// Tells an object that its creation effect has played out.
class PCreateTimer : public KYNTimerCallback
{
public:
    // Null table: the process's table.
    explicit PCreateTimer(KYNOBJID targetID, KYNInterfaceTable* table = nullptr);

    int32_t timerCall() override;

private:
    KYNOBJID mTargetID;
    KYNInterfaceTable* mTable;
};
