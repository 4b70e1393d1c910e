/*
 * Scales the caster's gravity on cast and sets the scale to 1 on uncast. Nothing is remembered
 * between the two.
 */
#include "kyngame/FallSpeedBuffBehavior.h"

#include "gamemessages/SetGravityScale.h"
#include "kyngame/BehaviorArgs.h"
#include "kyngame/SkillBehaviorUtils.h"

namespace
{

void SendGravityScale(KYNOBJID objectID, float scale)
{
    GameMsgWrapper<SetGravityScale> gravity(objectID);
    gravity.msg.scale = scale;
    SendToObject(gravity);
}

} // namespace

int32_t FallSpeedBuffBehavior::cast(BehaviorArgs* args, BitStream*)
{
    SkillTrace(args, u"FallSpeedBuffBehavior--> %d", behaviorID);
    if (args->serializeOnly)
    {
        return 1;
    }
    Parameters parameters;
    getParameters(parameters);
    // The parameter goes out as the scale itself, without conversion: 0.25 sends a scale of 0.25,
    // not 0.75.
    SendGravityScale(args->casterID, GetRequiredParameter(parameters, u"percent_slowed"));
    return 1;
}

void FallSpeedBuffBehavior::uncast(BehaviorArgs* args)
{
    SendGravityScale(args->casterID, 1.0f);
}
