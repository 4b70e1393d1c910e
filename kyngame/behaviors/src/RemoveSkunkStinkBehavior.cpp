/*
 * Takes the stink off a target: it switches the stink skill off, stops the named effect and sets
 * normal run speed. A target without the skill makes the cast return 0. The helpers for asking
 * about and toggling skills are also called by StinkBehavior, so both sides agree on what counts
 * as stinking.
 */
#include "kyngame/RemoveSkunkStinkBehavior.h"

#include "gamemessages/IsCharacter.h"
#include "gamemessages/IsSkillActive.h"
#include "gamemessages/PlayFXEffect.h"
#include "gamemessages/SetSkillRunSpeed.h"
#include "gamemessages/StopFXEffect.h"
#include "gamemessages/ToggleActiveSkill.h"
#include "kyngame/BehaviorArgs.h"
#include "kyngame/SkillBehaviorUtils.h"
#include "kynutil/KynStringConvert.h"

int32_t RemoveSkunkStinkBehavior::cast(BehaviorArgs* args, BitStream*)
{
    SkillTrace(args, u"RemoveSkunkStinkBehavior--> %d", behaviorID);
    if (args->serializeOnly)
    {
        return 1;
    }
    if (!IsSkillOn(args->targetID, kStinkSkill))
    {
        return 0;
    }
    RemoveStink(args->targetID, effectHandle);
    return 1;
}

bool RemoveSkunkStinkBehavior::IsCharacter(KYNOBJID objectID)
{
    // The leading :: picks the message type; inside this class the plain name would find this
    // method.
    GameMsgWrapper<::IsCharacter> character(objectID);
    SendToObject(character);
    return character.msg.isChar;
}

bool RemoveSkunkStinkBehavior::IsSkillOn(KYNOBJID objectID, int32_t skillID)
{
    GameMsgWrapper<IsSkillActive> active(objectID);
    active.msg.iSkillID = skillID;
    SendToObject(active);
    return active.msg.bOn;
}

void RemoveSkunkStinkBehavior::ToggleSkill(KYNOBJID objectID, int32_t skillID, bool on)
{
    GameMsgWrapper<ToggleActiveSkill> toggle(objectID);
    toggle.msg.iSkillID = skillID;
    toggle.msg.bOn = on;
    SendToObject(toggle);
}

void RemoveSkunkStinkBehavior::EndCondition(KYNOBJID objectID, int32_t skillID, const std::u16string& handle)
{
    ToggleSkill(objectID, skillID, false);
    GameMsgWrapper<StopFXEffect> stop(objectID);
    // Effects are stopped by name, so the handle gets the same narrow conversion that
    // HandleShowEffectWithEquipment gives the name it plays under.
    stop.msg.name = WStringToString(handle);
    SendToObject(stop);
}

void RemoveSkunkStinkBehavior::RemoveStink(KYNOBJID objectID, const std::u16string& handle)
{
    EndCondition(objectID, kStinkSkill, handle);
    // This is a speed to run at, not a change to undo, so the stink's own run speed need not be
    // known here.
    SendSpeedModifier<SetSkillRunSpeed>(objectID, kNormalRunSpeed);
}

void RemoveSkunkStinkBehavior::PlayConditionEffect(const KYNBehavior& behavior, KYNOBJID objectID,
                                                   const char16_t* type)
{
    GameMsgWrapper<PlayFXEffect> play(objectID);
    play.msg.effectID = behavior.effectID;
    play.msg.effectType = type;
    play.msg.priority = 1.07f;
    SendToObject(play);
}
