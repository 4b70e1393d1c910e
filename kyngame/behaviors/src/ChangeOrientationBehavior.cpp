/*
 * Turns either the caster or the target, by sending it one orientation message: towards the other
 * party, towards the clicked point, or to an angle. The modes are tried in that order and the
 * first that applies ends the cast.
 */
#include "kyngame/ChangeOrientationBehavior.h"

#include "gamemessages/OrientToAngle.h"
#include "gamemessages/OrientToObject.h"
#include "gamemessages/OrientToPosition.h"
#include "kyngame/BehaviorArgs.h"
#include "kyngame/SkillBehaviorUtils.h"

int32_t ChangeOrientationBehavior::cast(BehaviorArgs* args, BitStream*)
{
    SkillTrace(args, u"ChangeOrientationBehavior--> %d", behaviorID);
    if (args->serializeOnly)
    {
        return 1;
    }
    Parameters parameters;
    getParameters(parameters);
    const bool orientCaster = GetParameter(parameters, u"orient_caster", 1.0f) != 0.0f;
    const bool toTarget = GetParameter(parameters, u"to_target", 1.0f) != 0.0f;
    const bool toPoint = GetParameter(parameters, u"to_point", 0.0f) != 0.0f;
    const bool toAngle = GetParameter(parameters, u"to_angle", 0.0f) != 0.0f;
    // With "orient_caster" at 0 the roles swap and the target is turned towards the caster.
    const KYNOBJID turned = orientCaster ? args->casterID : args->targetID;
    const KYNOBJID other = orientCaster ? args->targetID : args->casterID;
    // A cast on oneself ends here, even in the point and angle modes.
    if (turned == 0 || turned == other)
    {
        return 0;
    }
    // This mode is on by default, so "to_point" and "to_angle" are reached only if "to_target" is
    // 0 or there is no other party.
    if (toTarget && other != 0)
    {
        GameMsgWrapper<OrientToObject> orient(turned);
        orient.msg.objID = other;
        SendToObject(orient);
        return 1;
    }
    if (toPoint)
    {
        if (!args->usedMouse)
        {
            return 0;
        }
        GameMsgWrapper<OrientToPosition> orient(turned);
        orient.msg.ni3Posit = args->clickedPosition;
        SendToObject(orient);
        return 1;
    }
    if (toAngle)
    {
        GameMsgWrapper<OrientToAngle> orient(turned);
        // The parameter is in degrees and the message gets radians: 90 becomes about 1.571.
        orient.msg.fAngle = GetParameter(parameters, u"angle", 0.0f) * 3.1415927f / 180.0f;
        orient.msg.bRelativeToCurrent = GetParameter(parameters, u"relative", 0.0f) != 0.0f;
        SendToObject(orient);
        return 1;
    }
    return 0;
}
