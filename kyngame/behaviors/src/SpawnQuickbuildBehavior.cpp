/*
 * Traces the cast and returns 1; it creates no quickbuild itself.
 */
#include "kyngame/SpawnQuickbuildBehavior.h"

#include "kyngame/SkillBehaviorUtils.h"

int32_t SpawnQuickbuildBehavior::cast(BehaviorArgs* args, BitStream*)
{
    SkillTrace(args, u"SpawnQuickbuildBehavior--> %d", behaviorID);
    return 1;
}
