/*
 * Plays the cast effect on the caster and the hit effect on the target, and refuses a dead target
 * with 0. No armor value is changed by the cast.
 */
#include "kyngame/RepairArmorBehavior.h"

#include "gamemessages/GetArmor.h"
#include "gamemessages/GetMaxArmor.h"
#include "kyngame/BehaviorArgs.h"
#include "kyngame/SkillBehaviorUtils.h"

int32_t RepairArmorBehavior::cast(BehaviorArgs* args, BitStream*)
{
    SkillTrace(args, u"RepairArmorBehavior--> %d", behaviorID);
    if (args->serializeOnly)
    {
        return 1;
    }
    if (IsObjectDead(args->targetID))
    {
        return 0;
    }
    PlayCastEffect(*this, args->casterID, args->targetID);
    PlayHitEffect(*this, args->targetID, args->casterID);
    return 1;
}

bool RepairArmorBehavior::IsNeeded(BehaviorArgs* args)
{
    // The member pointers name the field to read from each reply.
    return IsBelowMaximum(args->targetID, &GetArmor::armor, &GetMaxArmor::armor);
}
