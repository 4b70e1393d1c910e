/*
 * Breaks off what an object is in the middle of doing. An immune object is left alone, and so is a
 * blocking one unless the skill also interrupts blocks. After that, the object's status effects
 * are walked and those matching the "interrupt_attack" and "interrupt_charge" parameters are
 * removed early.
 */
#include "kyngame/InterruptBehavior.h"

#include "gamemessages/GetAllStatusEffects.h"
#include "gamemessages/GetStunImmunity.h"
#include "gamemessages/SetBlocking.h"
#include "kyngame/AirMovementBehavior.h"
#include "kyngame/AttackDelayBehavior.h"
#include "kyngame/BehaviorArgs.h"
#include "kyngame/ChargeUpBehavior.h"
#include "kyngame/SkillBehaviorUtils.h"
#include "kyngame/StartStatusEffect.h"
#include "kyngame/VerifyBehavior.h"

namespace
{

// A delayed attack that says so outlives interrupts; an effect of its type that is no delayed attack does
// not.
bool IgnoresInterrupts(const KYNStatusEffect* effect)
{
    const auto* delayed = dynamic_cast<const AttackDelayBehavior::AttackDelayStatusEffect*>(effect);
    return delayed != nullptr && delayed->ignoreInterrupts;
}

} // namespace

int32_t InterruptBehavior::cast(BehaviorArgs* args, BitStream*)
{
    SkillTrace(args, u"InterruptBehavior--> %d", behaviorID);
    if (args->serializeOnly)
    {
        return 1;
    }
    Parameters parameters;
    getParameters(parameters);
    // Acts on the target by default; a "target" of 0 turns the interrupt on the caster.
    const KYNOBJID objectID =
        GetParameter(parameters, u"target", 1.0f) != 0.0f ? args->targetID : args->casterID;
    if (objectID == 0)
    {
        return 0;
    }
    GameMsgWrapper<GetStunImmunity> immunity(objectID);
    SendToObject(immunity);
    if (immunity.msg.bImmuneToInterrupt)
    {
        return 0;
    }
    const bool attack = GetParameter(parameters, u"interrupt_attack", 0.0f) != 0.0f;
    const bool charge = GetParameter(parameters, u"interrupt_charge", 0.0f) != 0.0f;
    // With this set, the block is broken and the cast goes on to the effects; without it, a block
    // shields them all.
    if (GetParameter(parameters, u"interrupt_block", 0.0f) != 0.0f)
    {
        GameMsgWrapper<SetBlocking> breakBlock(objectID);
        breakBlock.msg.bDoBlock = false;
        breakBlock.msg.bPlayBreakAction = true;
        SendToObject(breakBlock);
    }
    else if (VerifyBehavior::isBlocking(objectID))
    {
        return 0;
    }
    GameMsgWrapper<GetAllStatusEffects> effects(objectID);
    SendToObject(effects);
    for (const auto& [statusID, effect] : effects.msg.results)
    {
        bool remove = false;
        switch (effect->effectType)
        {
        case AttackDelayBehavior::kTemplateID:
            // A delayed attack can opt out of being interrupted, which the air movement case below
            // does not offer.
            remove = attack && !IgnoresInterrupts(effect);
            break;
        case ChargeUpBehavior::kTemplateID:
            remove = charge;
            break;
        case AirMovementBehavior::kTemplateID:
            remove = attack;
            break;
        case StartStatusEffect::kEffectType:
            // A held Start falls to either kind of interrupt.
            remove = attack || charge;
            if (auto* held = dynamic_cast<StartStatusEffect*>(effect);
                remove && held != nullptr && held->behavior != nullptr)
            {
                // Undone with the arguments the effect itself holds, unlike in EndBehavior, and
                // before the removal below, while the effect is still there to be used.
                held->behavior->uncast(&held->args);
            }
            break;
        default:
            break;
        }
        if (remove)
        {
            RemoveStatusEffectEarly(objectID, effect);
        }
    }
    // Reports 1 even if no effect matched.
    return 1;
}
