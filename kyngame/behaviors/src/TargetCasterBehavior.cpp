/*
 * Casts its action with the caster as the target, then restores the previous target so that
 * whatever uses args next still sees it.
 */
#include "kyngame/TargetCasterBehavior.h"

#include "kyngame/BehaviorArgs.h"

int32_t TargetCasterBehavior::cast(BehaviorArgs* args, BitStream* stream)
{
    const KYNOBJID target = args->targetID;
    args->targetID = args->casterID;
    Parameters parameters;
    getParameters(parameters);
    CastChild(ParameterToInt32(GetRequiredParameter(parameters, u"action")), args, stream);
    args->targetID = target;
    return 1;
}
