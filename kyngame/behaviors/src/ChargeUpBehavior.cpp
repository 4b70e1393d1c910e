/*
 * Holds a skill while it charges, then casts its "action" with the time spent charging. The
 * caster's side writes a new handle to the stream and files a status effect that owns the
 * follow-up behavior; the other side reads the handle and pauses the skill under it. When the
 * effect runs, it measures the charge, writes it to a fresh stream and casts the follow-up under
 * the same handle.
 */
#include "kyngame/ChargeUpBehavior.h"

#include "gamemessages/BitStream.h"
#include "gamemessages/IsDead.h"
#include "kyngame/SkillBehaviorUtils.h"

namespace
{

constexpr float kCastEffectPriority = 1.07f;

uint32_t TickOf(const SystemClock& clock)
{
    // The tick count wraps as the system's does; only differences are taken.
    return static_cast<uint32_t>(clock.ReadMilliseconds());
}

} // namespace

int32_t ChargeUpBehavior::cast(BehaviorArgs* args, BitStream* stream)
{
    SkillTrace(args, u"ChargeUpBehavior--> %d", behaviorID);
    if (args->serializeOnly)
    {
        return 1;
    }
    Parameters parameters;
    getParameters(parameters);
    const uint32_t maxMS = SecondsToMS(GetParameter(parameters, u"max_duration", 0.0f));
    const int32_t actionID = ParameterToInt32(GetRequiredParameter(parameters, u"action"));
    if (effectID != 0)
    {
        HandleShowEffectWithEquipment(args->casterID, args->targetID, effectID, effectHandle, u"cast",
                                      kCastEffectPriority);
    }
    if (!args->isCaster)
    {
        uint32_t handle = 0;
        stream->Read(handle);
        PauseSkill(&actionID, args, &handle, maxMS, kTemplateID);
        return 1;
    }
    const uint32_t handle = NewBehaviorHandle(args->casterID);
    stream->Write(handle);
    std::unique_ptr<KYNBehavior> next = CreateBehavior(actionID);
    if (next != nullptr)
    {
        // A "max_duration" of 0 puts no time limit on the charge.
        FileStatusEffect(args->casterID,
                         std::make_unique<ChargingSkillStatusEffect>(
                             *args, maxMS == 0 ? KYNStatusEffect::kNoInterval : maxMS, std::move(next),
                             std::list<uint32_t>{handle}, *tickClock),
                         behaviorID);
    }
    return 1;
}

// The charge is counted from construction. The arguments are copied, because the effect changes
// them and uses them after the cast has returned.
ChargeUpBehavior::ChargingSkillStatusEffect::ChargingSkillStatusEffect(const BehaviorArgs& castArgs,
                                                                       uint32_t interval,
                                                                       std::unique_ptr<KYNBehavior> next,
                                                                       std::list<uint32_t> behaviorHandles,
                                                                       const SystemClock& tickClock)
    : KYNStatusEffect(castArgs.casterID, -1, interval, kTemplateID, true), action(std::move(next)),
      startTick(TickOf(tickClock)), args(castArgs), handles(std::move(behaviorHandles)), clock(tickClock)
{
}

bool ChargeUpBehavior::ChargingSkillStatusEffect::run()
{
    castNextBehavior();
    return true;
}

// Works once: the action is dropped at the end even if the owner was dead or did not answer, so a
// second call does nothing.
void ChargeUpBehavior::ChargingSkillStatusEffect::castNextBehavior()
{
    if (action == nullptr)
    {
        return;
    }
    GameMsgWrapper<IsDead> dead(ownerID);
    if (SendToObject(dead, false) && !dead.msg.bDead && !handles.empty())
    {
        // Unsigned subtraction gives the right span across a wrap: from 0xFFFFFF00 to 0x00000100
        // is 512 ticks, or 0.512 seconds.
        args.chargeTime = static_cast<float>(TickOf(clock) - startTick) / 1000.0f;
        args.collectCooldown = false;
        BitStream stream;
        // The charge time goes in first, ahead of anything the follow-up adds to the stream.
        stream.Write(args.chargeTime);
        const uint32_t handle = handles.front();
        handles.pop_front();
        CastFollowUpAndSync(*action, &args, &stream, handle);
    }
    action.reset();
}
