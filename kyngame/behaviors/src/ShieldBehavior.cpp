/*
 * Switches the caster's shielded state on at cast and off at uncast; the target plays no part. A
 * serialize-only cast returns 1 before the message, so it raises no shield.
 */
#include "kyngame/ShieldBehavior.h"

#include "gamemessages/SetShielded.h"
#include "kyngame/BehaviorArgs.h"
#include "kyngame/SkillBehaviorUtils.h"

namespace
{

void SendShielded(KYNOBJID objectID, bool shielded)
{
    GameMsgWrapper<SetShielded> shield(objectID);
    shield.msg.bShielded = shielded;
    SendToObject(shield);
}

} // namespace

int32_t ShieldBehavior::cast(BehaviorArgs* args, BitStream*)
{
    SkillTrace(args, u"ShieldBehavior--> %d", behaviorID);
    if (args->serializeOnly)
    {
        return 1;
    }
    SendShielded(args->casterID, true);
    return 1;
}

void ShieldBehavior::uncast(BehaviorArgs* args)
{
    SendShielded(args->casterID, false);
}
