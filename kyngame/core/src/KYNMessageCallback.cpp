/*
 * Turns a timer's end into a game message to the object that set it: TimerDone when it runs out,
 * TimerCancelled when it is called off. Both go through the table given at construction or, if
 * that is null, the global one. Both return 1, which lets KYNTimer destroy the callback; any other
 * value would make it release the callback undeleted.
 */
#include "kyngame/KYNMessageCallback.h"

#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/TimerCancelled.h"
#include "gamemessages/TimerDone.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"

KYNMessageCallback::KYNMessageCallback(KYNOBJID id, const std::string& timerName, KYNInterfaceTable* table)
    : KYNTimerCallback(id, timerName), mTable(table)
{
}

int32_t KYNMessageCallback::timerCall()
{
    GameMsgWrapper<TimerDone> done(objectID);
    done.msg.name = StringToWString(name);
    KYNInterfaceTable& table = mTable != nullptr ? *mTable : GetKYNInterfaceTable();
    // The send comes first in the condition, so it happens for unnamed timers too; the name only
    // decides whether a failure is logged.
    if (!table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &done, KYN_MSG_SITE) && !name.empty())
    {
        GetKynLogger().LogF(3,
                            u"TIMER ERROR----------------------\n TimerDone called for timer named %S\n to "
                            u"non-existent object",
                            name.c_str());
    }
    return 1;
}

int32_t KYNMessageCallback::timerCancelled()
{
    // An object that is gone has nobody to tell; its timers are cancelled as it goes, so no error line.
    GameMsgWrapper<TimerCancelled> cancelled(objectID);
    cancelled.msg.name = StringToWString(name);
    KYNInterfaceTable& table = mTable != nullptr ? *mTable : GetKYNInterfaceTable();
    table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &cancelled, KYN_MSG_SITE);
    return 1;
}
