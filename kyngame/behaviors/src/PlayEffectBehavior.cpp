/*
 * Plays the behavior's effect on caster and target at cast and stops it at uncast. The
 * effectPlayed flag links the two: uncast does nothing unless a cast of this same object got as
 * far as playing.
 */
#include "kyngame/PlayEffectBehavior.h"

#include "gamemessages/StopFXEffect.h"
#include "kyngame/BehaviorArgs.h"
#include "kyngame/SkillBehaviorUtils.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"

namespace
{

void StopEffect(KYNOBJID objectID, const std::string& name)
{
    GameMsgWrapper<StopFXEffect> stop(objectID);
    stop.msg.name = name;
    SendToObject(stop);
}

} // namespace

int32_t PlayEffectBehavior::cast(BehaviorArgs* args, BitStream*)
{
    SkillTrace(args, u"PlayEffectBehavior--> %d", behaviorID);
    if (effectID == 0 || args->serializeOnly)
    {
        return 0;
    }
    PlayCastEffect(*this, args->casterID, 0);
    PlayHitEffect(*this, args->targetID, 0);
    effectPlayed = true;
    return 1;
}

void PlayEffectBehavior::uncast(BehaviorArgs* args)
{
    if (!effectPlayed)
    {
        return;
    }
    const std::string name = WStringToString(effectHandle);
    // The stop message finds the effect by name, so without a handle there is nothing to send and
    // only a log line is left.
    if (name.empty())
    {
        GetKynLogger().LogF(2, u"effectID %i for behaviorID %i has no effect handle!", effectID, behaviorID);
        return;
    }
    StopEffect(args->casterID, name);
    // When caster and target are the same object, one stop is enough.
    if (args->targetID != args->casterID)
    {
        StopEffect(args->targetID, name);
    }
}
