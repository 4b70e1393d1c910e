/*
 * Grants the target a set of immunities on cast and withdraws the same set on uncast. A table ties
 * each parameter name to a field of the message; cast reads the parameters into flags, and
 * SendImmunity copies the flags into a push or pop message.
 */
#include "kyngame/ImmunityBehavior.h"

#include "gamemessages/SetStunImmunity.h"
#include "kyngame/BehaviorArgs.h"
#include "kyngame/SkillBehaviorUtils.h"

namespace
{

struct ImmunityRow
{
    const char16_t* parameter;
    bool SetStunImmunity::*field;
};

// Row i goes with flags[i]. A new immunity needs both a row here and a higher kFlagCount: a count
// above the number of rows would leave null entries for the loops to use.
const std::array<ImmunityRow, ImmunityBehavior::kFlagCount> kRows = {{
    {u"immune_stun_move", &SetStunImmunity::bImmuneToStunMove},
    {u"immune_stun_rotate", &SetStunImmunity::bImmuneToStunTurn},
    {u"immune_stun_attack", &SetStunImmunity::bImmuneToStunAttack},
    {u"immune_stun_equip", &SetStunImmunity::bImmuneToStunEquip},
    {u"immune_stun_interact", &SetStunImmunity::bImmuneToStunInteract},
    {u"immune_knockback", &SetStunImmunity::bImmuneToKnockback},
    {u"immune_interrupt", &SetStunImmunity::bImmuneToInterrupt},
    {u"immune_speed", &SetStunImmunity::bImmuneToSpeed},
    {u"immune_basic_attack", &SetStunImmunity::bImmuneToBasicAttack},
    {u"immune_damage_over_time", &SetStunImmunity::bImmuneToDOT},
    {u"immune_imagination_gain", &SetStunImmunity::bImmuneToImaginationGain},
    {u"immune_imagination_loss", &SetStunImmunity::bImmuneToImaginationLoss},
    {u"immune_quickbuild_interrupts", &SetStunImmunity::bImmuneToQuickbuildInterrupt},
}};

} // namespace

int32_t ImmunityBehavior::cast(BehaviorArgs* args, BitStream*)
{
    SkillTrace(args, u"ImmunityBehavior--> %d", behaviorID);
    if (args->serializeOnly)
    {
        return 1;
    }
    Parameters parameters;
    getParameters(parameters);
    for (size_t i = 0; i < kFlagCount; ++i)
    {
        // Only exactly 1 makes an immunity.
        flags[i] = GetParameter(parameters, kRows[i].parameter, 0.0f) == 1.0f;
    }
    SendImmunity(args->targetID, true);
    return 1;
}

// The flags are those this instance's cast stored, so the pop names the same immunities as the
// push.
void ImmunityBehavior::uncast(BehaviorArgs* args)
{
    SkillTrace(args, u"ImmunityBehavior Uncast %d", behaviorID);
    SendImmunity(args->targetID, false);
}

// Sends every field, including those that are false, in one message.
void ImmunityBehavior::SendImmunity(KYNOBJID objectID, bool push) const
{
    GameMsgWrapper<SetStunImmunity> immunity(objectID);
    immunity.msg.StateChangeType = push ? StateChangeType::PUSH : StateChangeType::POP;
    for (size_t i = 0; i < kFlagCount; ++i)
    {
        immunity.msg.*kRows[i].field = flags[i];
    }
    SendToObject(immunity);
}
