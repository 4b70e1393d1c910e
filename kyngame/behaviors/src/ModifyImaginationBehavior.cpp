#include "kyngame/ModifyImaginationBehavior.h"

#include "gamemessages/ModifyImagination.h"
#include "kyngame/BehaviorArgs.h"
#include "kyngame/SkillBehaviorUtils.h"

int32_t ModifyImaginationBehavior::cast(BehaviorArgs* args, BitStream*)
{
    SkillTrace(args, u"ModifyImaginationBehavior--> %d", behaviorID);
    if (args->serializeOnly)
    {
        return 1;
    }
    Parameters parameters;
    getParameters(parameters);
    GameMsgWrapper<ModifyImagination> modify(args->casterID);
    modify.msg.amount = ParameterToInt32(GetRequiredParameter(parameters, u"amount"));
    // Kept local, this server-bound message is taken without reaching anyone: only the answer counts.
    return SendToObject(modify) ? 1 : 0;
}
