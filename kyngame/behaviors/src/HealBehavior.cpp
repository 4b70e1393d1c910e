/*
 * Heals the target by a fixed amount, sent as an OnHit message with the healing field filled and
 * the caster as attacker. The cast and hit effects are played after it. IsNeeded lets a caller ask
 * beforehand whether the target has health to regain.
 */
#include "kyngame/HealBehavior.h"

#include "gamemessages/GetHealth.h"
#include "gamemessages/GetMaxHealth.h"
#include "gamemessages/OnHit.h"
#include "kyngame/BehaviorArgs.h"
#include "kyngame/SkillBehaviorUtils.h"

namespace
{

constexpr int32_t kHealChange = 1;

} // namespace

int32_t HealBehavior::cast(BehaviorArgs* args, BitStream*)
{
    SkillTrace(args, u"HealBehavior--> %d", behaviorID);
    if (args->serializeOnly)
    {
        return 1;
    }
    Parameters parameters;
    getParameters(parameters);
    // A dead target is refused with 0 before any message or effect, so a heal does not act as a
    // revival.
    if (IsObjectDead(args->targetID))
    {
        return 0;
    }
    GameMsgWrapper<OnHit> heal(args->targetID);
    heal.msg.statusChangeInfo.healing = ParameterToInt32(GetRequiredParameter(parameters, u"health"));
    heal.msg.statusChangeInfo.changeType = kHealChange;
    heal.msg.attacker = args->casterID;
    SendToObject(heal);
    PlayCastEffect(*this, args->casterID, args->targetID);
    PlayHitEffect(*this, args->targetID, args->casterID);
    return 1;
}

bool HealBehavior::IsNeeded(BehaviorArgs* args)
{
    return IsBelowMaximum(args->targetID, &GetHealth::health, &GetMaxHealth::health);
}
