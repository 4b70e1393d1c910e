/*
 * Moves the target to a point on the line from caster to target, distance_offset units from the
 * caster. Both positions are read first, so the arc effect can run from where the target stood.
 * With the caster at x = 0, the target at x = 10 and an offset of 3, the target lands at x = 3.
 */
#include "kyngame/PullToPointBehavior.h"

#include "gamemessages/AttachMotionFXArc.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/Teleport.h"
#include "kyngame/BehaviorArgs.h"
#include "kyngame/SkillBehaviorUtils.h"

namespace
{

NiPoint3 PositionOf(KYNOBJID objectID)
{
    GameMsgWrapper<GetPosition> position(objectID);
    SendToObject(position, false);
    return position.msg.pos;
}

} // namespace

int32_t PullToPointBehavior::cast(BehaviorArgs* args, BitStream*)
{
    Parameters parameters;
    getParameters(parameters);
    distanceOffset = static_cast<float>(ParameterToInt32(GetParameter(parameters, u"distance_offset", 0.0f)));
    arcHeight = GetParameter(parameters, u"arc_height", 10.0f);
    const NiPoint3 caster = PositionOf(args->casterID);
    const NiPoint3 target = PositionOf(args->targetID);
    // A target standing on the caster has no direction: it stays on the caster.
    const NiPoint3 destination = caster + (target - caster).UnitVector() * distanceOffset;
    GameMsgWrapper<AttachMotionFXArc> arc(args->targetID);
    arc.msg.effectType = u"pulltopoint";
    arc.msg.effectID = kArcEffectID;
    arc.msg.arcHeight = arcHeight;
    // The arc is sent before the teleport and carries both ends itself, so it does not depend on
    // where the target is by then.
    arc.msg.origin = target;
    arc.msg.destination = destination;
    SendToObject(arc);
    GameMsgWrapper<Teleport> teleport(args->targetID);
    teleport.msg.pos = destination;
    SendToObject(teleport);
    return 1;
}
