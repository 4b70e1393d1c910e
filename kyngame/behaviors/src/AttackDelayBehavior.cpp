/*
 * Casts an action after a delay, once or several times. Each repetition has its own handle: the
 * caster's side creates and writes them all up front and files a status effect that uses them in
 * order, while the other side reads the same number and pauses the skill on each. Both sides
 * derive that number from num_intervals through IntervalCount, so they must hold the same
 * parameters or the stream goes out of step.
 */
#include "kyngame/AttackDelayBehavior.h"

#include "gamemessages/BitStream.h"
#include "gamemessages/IsDead.h"
#include "kyngame/SkillBehaviorUtils.h"
#include "kynutil/KynLogger.h"

#include <cmath>
#include <memory>

namespace
{

constexpr float kCastEffectPriority = 1.07f;

} // namespace

int32_t AttackDelayBehavior::IntervalCount(float numIntervals) const
{
    // Truncated towards zero to 64 bits, of which the low 32 are the count; NaN counts as none. A count
    // from a negative value would be some four billion, and one from a value past 64 bits has no number.
    const double truncated = std::isnan(numIntervals) ? 0.0 : std::trunc(static_cast<double>(numIntervals));
    if (truncated < 0.0)
    {
        GetKynLogger().LogF(3, u"AttackDelayBehavior %d: num_intervals %f is below 0; casting once",
                            behaviorID, static_cast<double>(numIntervals));
        return 1;
    }
    // From 2^63 upwards the conversion to int64_t would be undefined, so such values get the
    // largest count and are capped below. Under that limit only the low 32 bits remain, so 2^32
    // gives 0.
    const uint32_t count =
        truncated >= 9223372036854775808.0
            ? 0xFFFFFFFFu
            : static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(truncated)));
    if (count > static_cast<uint32_t>(kMostIntervals))
    {
        GetKynLogger().LogF(3, u"AttackDelayBehavior %d: num_intervals %f is above %d; casting %d times",
                            behaviorID, static_cast<double>(numIntervals), kMostIntervals, kMostIntervals);
        return kMostIntervals;
    }
    return static_cast<int32_t>(count);
}

int32_t AttackDelayBehavior::cast(BehaviorArgs* args, BitStream* stream)
{
    SkillTrace(args, u"AttackDelayBehavior--> %d", behaviorID);
    if (args->serializeOnly)
    {
        return 1;
    }
    Parameters parameters;
    getParameters(parameters);
    const float delay = GetRequiredParameter(parameters, u"delay");
    const int32_t action = ParameterToInt32(GetRequiredParameter(parameters, u"action"));
    const int32_t repeatCount = IntervalCount(GetParameter(parameters, u"num_intervals", 1.0f));
    const bool ignoreInterrupts = GetParameter(parameters, u"ignore_interrupts", 1.0f) != 0.0f;
    if (effectID != 0)
    {
        HandleShowEffectWithEquipment(args->casterID, args->targetID, effectID, effectHandle, u"cast",
                                      kCastEffectPriority);
    }
    // A count of 0 still needs one handle, so that both sides have something to sync the single
    // cast on.
    const int32_t count = repeatCount == 0 ? 1 : repeatCount;
    const uint32_t intervalMS = SecondsToMS(delay);
    if (args->isCaster)
    {
        std::list<uint32_t> handles;
        for (int32_t i = 0; i < count; ++i)
        {
            const uint32_t handle = NewBehaviorHandle(args->casterID);
            handles.push_back(handle);
            stream->Write(handle);
            SkillTrace(args, u"AttackDelayBehavior writing handle %d", handle);
        }
        // The effect receives the unadjusted repeatCount, which may be 0. How many casts can
        // happen is limited by the list of handles.
        FileStatusEffect(args->casterID,
                         std::make_unique<AttackDelayStatusEffect>(
                             *args, repeatCount, intervalMS, ignoreInterrupts, std::move(handles), action),
                         behaviorID);
        return 1;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        uint32_t handle = 0;
        stream->Read(handle);
        PauseSkill(&action, args, &handle, intervalMS, kTemplateID);
    }
    return 1;
}

AttackDelayBehavior::AttackDelayStatusEffect::AttackDelayStatusEffect(const BehaviorArgs& castArgs,
                                                                      int32_t count, uint32_t interval,
                                                                      bool ignore,
                                                                      std::list<uint32_t> handles,
                                                                      int32_t action)
    : KYNStatusEffect(castArgs.casterID, count, interval, kTemplateID, true), ignoreInterrupts(ignore),
      behaviorHandles(std::move(handles)), args(castArgs), actionID(action)
{
}

// Performs one repetition. The handle is taken only once the owner is known to be alive and the
// child exists, so a run that stops earlier leaves the list unchanged.
bool AttackDelayBehavior::AttackDelayStatusEffect::run()
{
    // A run never takes a handle from an empty list: with none left there is nothing more to cast.
    if (behaviorHandles.empty())
    {
        MarkEnded(false);
        return false;
    }
    GameMsgWrapper<IsDead> dead(ownerID);
    if (!SendToObject(dead) || dead.msg.bDead)
    {
        return false;
    }
    // The delayed cast is past the collecting stage. With the flag cleared, an
    // AlterCooldownBehavior below it sends its message instead of writing to this effect's copy of
    // the args.
    args.collectCooldown = false;
    BitStream stream;
    std::unique_ptr<KYNBehavior> child = KYNBehavior::CreateBehavior(actionID);
    if (child == nullptr)
    {
        return false;
    }
    SkillTrace(&args, u"AttackDelayBehavior subcasting");
    const uint32_t handle = behaviorHandles.front();
    // Handles are used in the order they were written, which is also the order the other side
    // paused on them.
    behaviorHandles.pop_front();
    CastFollowUpAndSync(*child, &args, &stream, handle);
    return false;
}
