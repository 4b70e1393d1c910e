/*
 * Traces the cast and reports success; it spawns nothing itself.
 */
#include "kyngame/SpawnBehavior.h"

#include "kyngame/SkillBehaviorUtils.h"

int32_t SpawnBehavior::cast(BehaviorArgs* args, BitStream*)
{
    SkillTrace(args, u"SpawnBehavior--> %d", behaviorID);
    return 1;
}
