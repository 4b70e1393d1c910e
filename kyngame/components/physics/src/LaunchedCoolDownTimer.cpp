/*
 * Ends an object's launched state when the timer fires: a SetLaunchedState with bLaunched false
 * goes to the target ID through the interface table.
 */
#include "kyngame/components/physics/LaunchedCoolDownTimer.h"

#include "kyngame/components/shared/ComponentMessages.h"

#include "gamemessages/SetLaunchedState.h"

LaunchedCoolDownTimer::LaunchedCoolDownTimer(KYNOBJID targetID, KYNInterfaceTable* table)
    : mTargetID(targetID), mTable(table)
{
}

int32_t LaunchedCoolDownTimer::timerCall()
{
    GameMsgWrapper<SetLaunchedState> launched(mTargetID);
    launched.msg.bLaunched = false;
    SendToGameObjects(mTable, launched);
    return 1;
}
