#pragma once

#include "kyngame/KYNTimerCallback.h"

class KYNInterfaceTable;

// Takes a pet's answer icon down again, unless the icon was changed meanwhile.
class PetIconTimer : public KYNTimerCallback
{
public:
    static constexpr float kDelay = 3.0f;
    static constexpr int32_t kAnswerIconState = 109;

    // Null table: the process's table.
    PetIconTimer(KYNOBJID objectID, int32_t iconState, KYNInterfaceTable* table = nullptr);

    int32_t timerCall() override;

private:
    KYNOBJID mObjectID;
    int32_t mIconState;
    KYNInterfaceTable* mTable;
};
