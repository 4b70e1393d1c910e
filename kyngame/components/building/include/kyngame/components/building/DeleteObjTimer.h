#pragma once

#include "kyngame/KYNTimerCallback.h"

class KYNInterfaceTable;

// Deletes one game object later; a cancelled timer still deletes it, so the object never outlives its owner's
// wish to see it gone.
class DeleteObjTimer : public KYNTimerCallback
{
public:
    // Null table: the process's.
    explicit DeleteObjTimer(KYNOBJID objectID, KYNInterfaceTable* table = nullptr);

    int32_t timerCall() override;
    int32_t timerCancelled() override;

private:
    KYNOBJID mObjectID;
    KYNInterfaceTable* mTable;
};
