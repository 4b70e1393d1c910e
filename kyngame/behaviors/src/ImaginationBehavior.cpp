/*
 * Gives or takes imagination, depending on the sign of the amount, unless the target is dead or
 * immune to that direction of change. IsNeeded compares the current value with the maximum.
 */
#include "kyngame/ImaginationBehavior.h"

#include "gamemessages/GetImagination.h"
#include "gamemessages/GetMaxImagination.h"
#include "gamemessages/GetStunImmunity.h"
#include "gamemessages/ModifyImagination.h"
#include "kyngame/BehaviorArgs.h"
#include "kyngame/SkillBehaviorUtils.h"

int32_t ImaginationBehavior::cast(BehaviorArgs* args, BitStream*)
{
    SkillTrace(args, u"ImaginationBehavior--> %d", behaviorID);
    if (args->serializeOnly)
    {
        return 1;
    }
    Parameters parameters;
    getParameters(parameters);
    if (IsObjectDead(args->targetID))
    {
        return 0;
    }
    const int32_t amount = ParameterToInt32(GetRequiredParameter(parameters, u"imagination"));
    GameMsgWrapper<GetStunImmunity> immunity(args->targetID);
    SendToObject(immunity);
    // Each immunity blocks one sign only. With immunity to loss, -5 is refused but 5 goes through;
    // 0 fits neither case and is refused too.
    const bool applies = (amount > 0 && !immunity.msg.bImmuneToImaginationGain) ||
                         (amount < 0 && !immunity.msg.bImmuneToImaginationLoss);
    if (!applies)
    {
        return 0;
    }
    // Played only once the change is known to apply, so a refused cast shows nothing.
    PlayHitEffect(*this, args->targetID, args->casterID);
    // Kept local, this server-bound message reaches neither the server nor the object: the imagination
    // changes on the server alone.
    GameMsgWrapper<ModifyImagination> modify(args->targetID);
    modify.msg.amount = amount;
    SendToObject(modify);
    return 1;
}

bool ImaginationBehavior::IsNeeded(BehaviorArgs* args)
{
    return IsBelowMaximum(args->targetID, &GetImagination::imagination, &GetMaxImagination::imagination);
}
