/*
 * Each timer call sends the stored platform a SetPlatformRecalcCooldown message with its cooldown
 * state set to false, through the table given at construction.
 */
#include "kyngame/components/physics/PlatformResetCoolDownTimer.h"

#include "kyngame/components/shared/ComponentMessages.h"

#include "gamemessages/SetPlatformRecalcCooldown.h"

PlatformResetCoolDownTimer::PlatformResetCoolDownTimer(KYNOBJID platformID, KYNInterfaceTable* table)
    : mPlatformID(platformID), mTable(table)
{
}

int32_t PlatformResetCoolDownTimer::timerCall()
{
    GameMsgWrapper<SetPlatformRecalcCooldown> cooldown(mPlatformID);
    cooldown.msg.bCooldownState = false;
    SendToGameObjects(mTable, cooldown);
    return 1;
}
