/*
 * Changes the cooldown of the skill being cast, either in the args while cooldowns are being
 * collected or by a message to the caster.
 */
#include "kyngame/AlterCooldownBehavior.h"

#include "gamemessages/ModifySkillCooldown.h"
#include "kyngame/BehaviorArgs.h"
#include "kyngame/SkillBehaviorUtils.h"

int32_t AlterCooldownBehavior::cast(BehaviorArgs* args, BitStream*)
{
    SkillTrace(args, u"AlterCooldownBehavior--> %d", behaviorID);
    if (args->serializeOnly)
    {
        return 1;
    }
    Parameters parameters;
    getParameters(parameters);
    const float amount = GetRequiredParameter(parameters, u"amount");
    const bool add = GetParameter(parameters, u"add", 1.0f) != 0.0f;
    if (args->collectCooldown)
    {
        // With a cooldown of 5 and an amount of 2, adding gives 7 and replacing gives 2.
        args->cooldown = add ? args->cooldown + amount : amount;
        return 1;
    }
    GameMsgWrapper<ModifySkillCooldown> modify(args->casterID);
    modify.msg.skillID = args->skillID;
    modify.msg.fAmount = amount;
    modify.msg.bAddToExisting = add;
    SendToObject(modify);
    return 1;
}
