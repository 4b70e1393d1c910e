/*
 * Posts the deletion of one object when its timer fires, and equally when the timer is cancelled,
 * so cancelling brings the deletion forward.
 */
#include "kyngame/components/building/DeleteObjTimer.h"

#include "BrickMessages.h"

DeleteObjTimer::DeleteObjTimer(KYNOBJID objectID, KYNInterfaceTable* table)
    : mObjectID(objectID), mTable(table)
{
}

int32_t DeleteObjTimer::timerCall()
{
    BrickMessages::PostDeleteObject(TableOrProcess(mTable), mObjectID);
    return 1;
}

int32_t DeleteObjTimer::timerCancelled()
{
    return timerCall();
}
