/*
 * Adds a damage reduction to the target on cast and removes the same amount on uncast, carrying it
 * in reductionAmount from one to the other.
 */
#include "kyngame/DamageReductionBehavior.h"

#include "gamemessages/AddDamageReduction.h"
#include "gamemessages/RemoveDamageReduction.h"
#include "kyngame/BehaviorArgs.h"
#include "kyngame/SkillBehaviorUtils.h"

int32_t DamageReductionBehavior::cast(BehaviorArgs* args, BitStream*)
{
    SkillTrace(args, u"DamageReductionBehavior cast --> %d", behaviorID);
    if (args->serializeOnly)
    {
        return 1;
    }
    Parameters parameters;
    getParameters(parameters);
    reductionAmount = ParameterToInt32(GetRequiredParameter(parameters, u"reduction_amount"));
    GameMsgWrapper<AddDamageReduction> add(args->targetID);
    add.msg.reductionToAdd = reductionAmount;
    SendToObject(add);
    return 1;
}

// Relies on the amount read by this instance's cast; the parameters are not read again here.
void DamageReductionBehavior::uncast(BehaviorArgs* args)
{
    GameMsgWrapper<RemoveDamageReduction> remove(args->targetID);
    remove.msg.reductionToRemove = reductionAmount;
    SendToObject(remove);
}
