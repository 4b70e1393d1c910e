/*
 * Sends the special death with its action to the target when it fires. The target and the timer's
 * name go to the base class, so the timer can be found by either.
 */
#include "kyngame/components/combat/SpecialDeathSmashTimer.h"

#include "kyngame/components/shared/ComponentMessages.h"

#include "gamemessages/PerformSpecialDeath.h"

SpecialDeathSmashTimer::SpecialDeathSmashTimer(KYNOBJID targetID, int32_t action, KYNInterfaceTable* table)
    : KYNTimerCallback(targetID, kName), mAction(action), mTable(table)
{
}

int32_t SpecialDeathSmashTimer::timerCall()
{
    GameMsgWrapper<PerformSpecialDeath> death(objectID);
    death.msg.ID = objectID;
    death.msg.action = mAction;
    SendToGameObjects(mTable, death);
    return 1;
}
