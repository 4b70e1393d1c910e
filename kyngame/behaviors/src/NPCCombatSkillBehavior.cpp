/*
 * Only casts the children found in its parameters and returns the result of CastBehaviorChildren.
 */
#include "kyngame/NPCCombatSkillBehavior.h"

#include "kyngame/SkillBehaviorUtils.h"

int32_t NPCCombatSkillBehavior::cast(BehaviorArgs* args, BitStream* stream)
{
    SkillTrace(args, u"NPCCombatSkill--> %d", behaviorID);
    Parameters parameters;
    getParameters(parameters);
    return CastBehaviorChildren(parameters, args, stream, nullptr);
}
