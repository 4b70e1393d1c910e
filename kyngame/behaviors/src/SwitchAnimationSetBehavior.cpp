/*
 * Casting only traces the behavior's id and returns 1, leaving the stream untouched.
 */
#include "kyngame/SwitchAnimationSetBehavior.h"

#include "kyngame/SkillBehaviorUtils.h"

int32_t SwitchAnimationSetBehavior::cast(BehaviorArgs* args, BitStream*)
{
    SkillTrace(args, u"SwitchAnimationSetBehavior--> %d", behaviorID);
    return 1;
}
