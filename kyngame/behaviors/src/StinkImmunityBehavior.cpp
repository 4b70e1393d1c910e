/*
 * Grants a target stink immunity by switching a skill on, after running the cast of
 * RemoveSkunkStinkBehavior on the same target; uncast ends it again.
 */
#include "kyngame/StinkImmunityBehavior.h"

#include "kyngame/BehaviorArgs.h"
#include "kyngame/SkillBehaviorUtils.h"

int32_t StinkImmunityBehavior::cast(BehaviorArgs* args, BitStream* stream)
{
    SkillTrace(args, u"StinkImmunityBehavior--> %d", behaviorID);
    if (args->serializeOnly)
    {
        return 1;
    }
    if (!IsCharacter(args->targetID) || IsSkillOn(args->targetID, kStinkImmunitySkill))
    {
        return 0;
    }
    applied = true;
    RemoveSkunkStinkBehavior::cast(args, stream);
    ToggleSkill(args->targetID, kStinkImmunitySkill, true);
    PlayConditionEffect(*this, args->targetID, u"immune");
    return 1;
}

void StinkImmunityBehavior::uncast(BehaviorArgs* args)
{
    // cast sets applied only past its early returns, so a skill that was already on from elsewhere
    // is not ended by this instance.
    if (applied && IsCharacter(args->targetID) && IsSkillOn(args->targetID, kStinkImmunitySkill))
    {
        EndCondition(args->targetID, kStinkImmunitySkill, effectHandle);
    }
}
