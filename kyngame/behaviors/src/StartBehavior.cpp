/*
 * Casts the behavior named by the "action" parameter and, if that succeeds, files it with the
 * caster inside a status effect.
 */
#include "kyngame/StartBehavior.h"

#include "kyngame/BehaviorArgs.h"
#include "kyngame/SkillBehaviorUtils.h"
#include "kyngame/StartStatusEffect.h"

int32_t StartBehavior::cast(BehaviorArgs* args, BitStream* stream)
{
    SkillTrace(args, u"StartBehavior--> %d", behaviorID);
    if (args->serializeOnly)
    {
        return 1;
    }
    Parameters parameters;
    getParameters(parameters);
    std::unique_ptr<KYNBehavior> action =
        CreateBehavior(ParameterToInt32(GetRequiredParameter(parameters, u"action")));
    if (action == nullptr)
    {
        return 0;
    }
    const int32_t result = action->cast(args, stream);
    if (result != 0)
    {
        // Ownership of the action moves into the effect. After a failed cast it stays here and is
        // destroyed on return.
        FileStatusEffect(args->casterID, std::make_unique<StartStatusEffect>(*args, std::move(action)),
                         behaviorID);
    }
    return result;
}
