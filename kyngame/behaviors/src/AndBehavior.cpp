/*
 * Casts the children named by its "behavior" parameters one after another and returns the sum of
 * their results.
 */
#include "kyngame/AndBehavior.h"

#include "kyngame/SkillBehaviorUtils.h"

int32_t AndBehavior::cast(BehaviorArgs* args, BitStream* stream)
{
    Parameters parameters;
    getParameters(parameters);
    SkillTrace(args, u"AndBehavior--> %d", behaviorID);
    return CastBehaviorChildren(parameters, args, stream, u"AndBehavior Casting %d ");
}
