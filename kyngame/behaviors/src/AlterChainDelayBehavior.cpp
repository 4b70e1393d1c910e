/*
 * Changes the delay of chain effects that are already waiting on the caster. It asks the caster
 * for its status effects of the chain type and rewrites the interval of those that match.
 */
#include "kyngame/AlterChainDelayBehavior.h"

#include "gamemessages/GetStatusEffectsByType.h"
#include "kyngame/BehaviorArgs.h"
#include "kyngame/ChainStatusEffect.h"
#include "kyngame/SkillBehaviorUtils.h"

int32_t AlterChainDelayBehavior::cast(BehaviorArgs* args, BitStream*)
{
    SkillTrace(args, u"AttackChainDelayBehavior--> %d", behaviorID);
    if (args->serializeOnly)
    {
        return 1;
    }
    Parameters parameters;
    getParameters(parameters);
    const int32_t chain = ParameterToInt32(GetRequiredParameter(parameters, u"chain_action"));
    // The parameter is in seconds, so the default of 0.5 becomes 500 ms.
    const uint32_t intervalMS = SecondsToMS(GetParameter(parameters, u"new_delay", 0.5f));
    GameMsgWrapper<GetStatusEffectsByType> records(args->casterID);
    records.msg.lEffectType = ChainStatusEffect::kEffectType;
    SendToObject(records);
    for (const auto& [statusID, effect] : records.msg.results)
    {
        auto* record = dynamic_cast<ChainStatusEffect*>(effect);
        // Both the chain action and the skill instance must match, so the same chain started by
        // another cast keeps its delay.
        if (record != nullptr && record->chainBehaviorID == chain &&
            record->skillInstanceID == args->skillInstanceID)
        {
            // The component stamps it anew at its next pass, so the new window counts from then.
            record->lastRunTime = 0;
            record->intervalMS = intervalMS;
        }
    }
    return 1;
}
