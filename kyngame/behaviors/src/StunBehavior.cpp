/*
 * Stuns one object with a SetStunned message and later lifts the stun with a matching one. cast
 * reads which actions to forbid into fields and uncast sends those same fields, so uncast must run
 * on the instance whose cast filled them. The stream is not used by either.
 */
#include "kyngame/StunBehavior.h"

#include "gamemessages/SetStunned.h"
#include "kyngame/BehaviorArgs.h"
#include "kyngame/SkillBehaviorUtils.h"

namespace
{

constexpr int32_t kStunAttack = 4;

} // namespace

int32_t StunBehavior::cast(BehaviorArgs* args, BitStream*)
{
    SkillTrace(args, u"StunBehavior--> %d", behaviorID);
    if (args->serializeOnly)
    {
        return 1;
    }
    Parameters parameters;
    getParameters(parameters);
    // This one defaults to 0, so the target is stunned unless a row says otherwise. The five
    // limits below default to 1 and apply unless a row sets them to 0.
    stunCaster = GetParameter(parameters, u"stun_caster", 0.0f) != 0.0f;
    cantMove = GetParameter(parameters, u"cant_move", 1.0f) != 0.0f;
    cantTurn = GetParameter(parameters, u"cant_turn", 1.0f) != 0.0f;
    cantAttack = GetParameter(parameters, u"cant_attack", 1.0f) != 0.0f;
    cantEquip = GetParameter(parameters, u"cant_equip", 1.0f) != 0.0f;
    cantInteract = GetParameter(parameters, u"cant_interact", 1.0f) != 0.0f;
    const KYNOBJID stunned = stunCaster ? args->casterID : args->targetID;
    // A caster cannot block its own stun.
    if (stunned != args->casterID && BlocksAttack(stunned, kStunAttack))
    {
        return 0;
    }
    SendStunned(stunned, args->originatorID, true);
    PlayHitEffect(*this, stunned, args->casterID);
    return 1;
}

void StunBehavior::uncast(BehaviorArgs* args)
{
    SkillTrace(args, u"StunUncast--> %d", behaviorID);
    SendStunned(stunCaster ? args->casterID : args->targetID, args->originatorID, false);
}

void StunBehavior::SendStunned(KYNOBJID objectID, KYNOBJID originatorID, bool push) const
{
    GameMsgWrapper<SetStunned> stun(objectID);
    stun.msg.StateChangeType = push ? StateChangeType::PUSH : StateChangeType::POP;
    stun.msg.bCantMove = cantMove;
    stun.msg.bCantTurn = cantTurn;
    stun.msg.bCantAttack = cantAttack;
    stun.msg.bCantEquip = cantEquip;
    stun.msg.bCantInteract = cantInteract;
    // A stun is held off by immunity; lifting it never is.
    stun.msg.bIgnoreImmunity = !push;
    stun.msg.Originator = originatorID;
    SendToObject(stun);
}
