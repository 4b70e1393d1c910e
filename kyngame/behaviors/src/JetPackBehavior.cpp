/*
 * Turns the caster's jet pack mode on at cast and off at uncast, sending it the same message type
 * with bUse set or cleared.
 */
#include "kyngame/JetPackBehavior.h"

#include "gamemessages/SetJetPackMode.h"
#include "kyngame/BehaviorArgs.h"
#include "kyngame/SkillBehaviorUtils.h"

int32_t JetPackBehavior::cast(BehaviorArgs* args, BitStream*)
{
    Parameters parameters;
    getParameters(parameters);
    GameMsgWrapper<SetJetPackMode> mode(args->casterID);
    mode.msg.bUse = true;
    mode.msg.bDoHover = GetParameter(parameters, u"enable_hover", 0.0f) != 0.0f;
    // Without a positive effect id the message keeps the effectID it was constructed with.
    if (effectID > 0)
    {
        mode.msg.effectID = effectID;
    }
    SendToObject(mode);
    return 0;
}

void JetPackBehavior::uncast(BehaviorArgs* args)
{
    GameMsgWrapper<SetJetPackMode> mode(args->casterID);
    mode.msg.bUse = false;
    SendToObject(mode);
}
