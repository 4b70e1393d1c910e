/*
 * Tells the target object, when the timer fires, that its effect has finished; the target is held
 * by ID, not by pointer.
 */
#include "kyngame/components/rendering/PCreateTimer.h"

#include "kyngame/components/shared/ComponentMessages.h"

#include "gamemessages/PCreateEffectFinished.h"

PCreateTimer::PCreateTimer(KYNOBJID targetID, KYNInterfaceTable* table) : mTargetID(targetID), mTable(table)
{
}

int32_t PCreateTimer::timerCall()
{
    GameMsgWrapper<PCreateEffectFinished> finished(mTargetID);
    SendToGameObjects(mTable, finished);
    return 1;
}
