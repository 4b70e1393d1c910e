/*
 * Changes the target's damage absorption by a fixed amount on cast and sends the opposite amount
 * on uncast. The amount is kept in the object between the two, so the uncast must come from the
 * same instance as the cast.
 */
#include "kyngame/DamageAbsorptionBehavior.h"

#include "gamemessages/ModifyDamageAbsorption.h"
#include "kyngame/BehaviorArgs.h"
#include "kyngame/SkillBehaviorUtils.h"

namespace
{

void SendAbsorption(KYNOBJID objectID, int32_t amount)
{
    GameMsgWrapper<ModifyDamageAbsorption> modify(objectID);
    modify.msg.modifyAmount = amount;
    SendToObject(modify);
}

} // namespace

int32_t DamageAbsorptionBehavior::cast(BehaviorArgs* args, BitStream*)
{
    SkillTrace(args, u"DamageAbsorptionBehavior--> %d", behaviorID);
    if (args->serializeOnly)
    {
        return 1;
    }
    Parameters parameters;
    getParameters(parameters);
    absorbAmount = ParameterToInt32(GetParameter(parameters, u"absorb_amount", 0.0f));
    if (absorbAmount != 0)
    {
        SendAbsorption(args->targetID, absorbAmount);
    }
    return 1;
}

void DamageAbsorptionBehavior::uncast(BehaviorArgs* args)
{
    // Zero means that the cast sent nothing, so there is nothing to take back. An amount of 50 is
    // undone with -50.
    if (absorbAmount != 0)
    {
        // The lowest amount has no opposite in 32 bits; the highest takes it back.
        SendAbsorption(args->targetID, absorbAmount == INT32_MIN ? INT32_MAX : -absorbAmount);
    }
}
