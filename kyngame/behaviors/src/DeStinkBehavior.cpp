/*
 * Washes the stink off a target other than the caster by running the base class's cast, then tells
 * the target who squirted it and whether it had been stinking beforehand.
 */
#include "kyngame/DeStinkBehavior.h"

#include "gamemessages/SquirtWithWatergun.h"
#include "kyngame/BehaviorArgs.h"
#include "kyngame/SkillBehaviorUtils.h"

int32_t DeStinkBehavior::cast(BehaviorArgs* args, BitStream* stream)
{
    SkillTrace(args, u"DeStinkBehavior--> %d", behaviorID);
    if (args->serializeOnly)
    {
        return 1;
    }
    if (args->targetID == args->casterID || args->targetID == 0)
    {
        return 0;
    }
    // Asked before the wash, which ends it.
    const bool hadStink = IsSkillOn(args->targetID, kStinkSkill);
    RemoveSkunkStinkBehavior::cast(args, stream);
    GameMsgWrapper<SquirtWithWatergun> squirt(args->targetID);
    squirt.msg.shooterID = args->casterID;
    squirt.msg.bHadSkunkStink = hadStink;
    SendToObject(squirt);
    return 1;
}
