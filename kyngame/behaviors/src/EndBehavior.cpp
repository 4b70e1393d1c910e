/*
 * Ends what a Start behavior holds open on the caster. It asks for the caster's effects of the
 * Start type, uncasts the behavior held by each match, removes the effect, and returns how many it
 * ended, so 0 means that none matched.
 */
#include "kyngame/EndBehavior.h"

#include "gamemessages/GetStatusEffectsByType.h"
#include "kyngame/BehaviorArgs.h"
#include "kyngame/SkillBehaviorUtils.h"
#include "kyngame/StartStatusEffect.h"

int32_t EndBehavior::cast(BehaviorArgs* args, BitStream*)
{
    SkillTrace(args, u"EndBehavior--> %d", behaviorID);
    if (args->serializeOnly)
    {
        return 1;
    }
    Parameters parameters;
    getParameters(parameters);
    const int32_t startAction = ParameterToInt32(GetRequiredParameter(parameters, u"start_action"));
    GameMsgWrapper<GetStatusEffectsByType> started(args->casterID);
    started.msg.lEffectType = StartStatusEffect::kEffectType;
    SendToObject(started);
    int32_t count = 0;
    for (const auto& [statusID, effect] : started.msg.results)
    {
        auto* held = dynamic_cast<StartStatusEffect*>(effect);
        // The skill instance must match as well as the ID, so the same Start held by another use
        // of the skill stays open. An effect of another class fails the cast and is passed over.
        if (statusID != startAction || held == nullptr || held->skillInstanceID != args->skillInstanceID)
        {
            continue;
        }
        // Undone as this cast sees it, not as the Start's did.
        if (held->behavior != nullptr)
        {
            held->behavior->uncast(args);
        }
        RemoveStatusEffectEarly(args->casterID, effect);
        ++count;
    }
    return count;
}
