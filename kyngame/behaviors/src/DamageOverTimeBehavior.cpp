/*
 * Only plays the cast effect from caster to target, and not even that when the call is for
 * serialization alone.
 */
#include "kyngame/DamageOverTimeBehavior.h"

#include "kyngame/BehaviorArgs.h"
#include "kyngame/SkillBehaviorUtils.h"

int32_t DamageOverTimeBehavior::cast(BehaviorArgs* args, BitStream*)
{
    SkillTrace(args, u"DamageOverTimeBehavior cast --> %d", behaviorID);
    if (!args->serializeOnly)
    {
        PlayCastEffect(*this, args->casterID, args->targetID);
    }
    return 1;
}
