/*
 * Puts the imitation stink skill on a character that lacks it, and takes it off on uncast.
 */
#include "kyngame/ImitationStinkBehavior.h"

#include "kyngame/BehaviorArgs.h"
#include "kyngame/SkillBehaviorUtils.h"

int32_t ImitationStinkBehavior::cast(BehaviorArgs* args, BitStream*)
{
    SkillTrace(args, u"ImitationStinkBehavior--> %d", behaviorID);
    if (args->serializeOnly)
    {
        return 1;
    }
    if (!IsCharacter(args->targetID) || IsSkillOn(args->targetID, kImitationStinkSkill))
    {
        return 0;
    }
    // Marks the skill as this instance's doing, so uncast leaves alone a stink that was there
    // already.
    applied = true;
    ToggleSkill(args->targetID, kImitationStinkSkill, true);
    PlayConditionEffect(*this, args->targetID, u"imitate");
    return 1;
}

void ImitationStinkBehavior::uncast(BehaviorArgs* args)
{
    if (applied && IsCharacter(args->targetID) && IsSkillOn(args->targetID, kImitationStinkSkill))
    {
        EndCondition(args->targetID, kImitationStinkSkill, effectHandle);
    }
}
