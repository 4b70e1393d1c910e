/*
 * Casts a child behavior and takes it back after "duration" by means of a timer. The callback owns
 * the child, since the instance that was cast must also be the one uncast, and this cast has long
 * returned by then.
 */
#include "kyngame/DurationBehavior.h"

#include "kyngame/KYNMsg5019.h"
#include "kyngame/SkillBehaviorUtils.h"

int32_t DurationBehavior::cast(BehaviorArgs* args, BitStream* stream)
{
    SkillTrace(args, u"DurationBehavior--> %d", behaviorID);
    if (args->serializeOnly)
    {
        return 1;
    }
    Parameters parameters;
    getParameters(parameters);
    const float duration = GetRequiredParameter(parameters, u"duration");
    const int32_t action = ParameterToInt32(GetRequiredParameter(parameters, u"action"));
    std::unique_ptr<KYNBehavior> child = CreateBehavior(action);
    if (child == nullptr)
    {
        return 0;
    }
    const int32_t result = child->cast(args, stream);
    // A child that reports 0 gets no timer and is never uncast.
    if (result == 0)
    {
        return 0;
    }
    KYNMsg5019 timer;
    timer.delay = duration;
    timer.callback = new UncastTimer(*args, std::move(child));
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &timer, KYN_MSG_SITE);
    // The timer manager clears the pointer once it owns the callback.
    std::unique_ptr<KYNTimerCallback> left(timer.callback);
    // If the timer manager did not take the callback, the pointer is still set and left deletes it
    // together with the child.
    return result;
}

int32_t DurationBehavior::UncastTimer::timerCall()
{
    args.collectCooldown = false;
    // Dropping the child afterwards keeps a second call from undoing it twice.
    if (child != nullptr)
    {
        child->uncast(&args);
        child.reset();
    }
    return 1;
}
