/*
 * Sends the caster a loot buff radius of "scale" at cast and the same value negated at uncast, for
 * example 5 and then -5.
 */
#include "kyngame/MoneyBuffBehavior.h"

#include "gamemessages/SetLootBuff.h"
#include "kyngame/BehaviorArgs.h"
#include "kyngame/SkillBehaviorUtils.h"

int32_t MoneyBuffBehavior::cast(BehaviorArgs* args, BitStream*)
{
    SkillTrace(args, u"MoneyBuffBehavior--> %d", behaviorID);
    if (args->serializeOnly)
    {
        return 1;
    }
    SendLootBuff(args->casterID, 1.0f);
    return 1;
}

void MoneyBuffBehavior::uncast(BehaviorArgs* args)
{
    SendLootBuff(args->casterID, -1.0f);
}

void MoneyBuffBehavior::SendLootBuff(KYNOBJID casterID, float sign) const
{
    // Read afresh on both calls, so the behavior stores no amount between cast and uncast.
    Parameters parameters;
    getParameters(parameters);
    GameMsgWrapper<SetLootBuff> buff(casterID);
    buff.msg.fBuffPaddingRadius = GetRequiredParameter(parameters, u"scale") * sign;
    SendToObject(buff);
}
