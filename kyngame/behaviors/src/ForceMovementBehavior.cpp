/*
 * Pushes the caster or the target along for a set time and prepares for what it may run into. The
 * movement message goes out first; if a hit action is set, the writing side then files a status
 * effect that waits for the outcome, while the reading side pauses the skill under the handle from
 * the stream. The status effect takes its actions from this object's fields, so they are filled
 * before it is made.
 */
#include "kyngame/ForceMovementBehavior.h"

#include "gamemessages/BitStream.h"
#include "gamemessages/ForceMovement.h"
#include "kyngame/BehaviorArgs.h"
#include "kyngame/ForceMovementStatusEffect.h"
#include "kyngame/SkillBehaviorUtils.h"

#include <memory>

int32_t ForceMovementBehavior::cast(BehaviorArgs* args, BitStream* stream)
{
    SkillTrace(args, u"ForceMovementBehavior--> %d", behaviorID);
    if (args->serializeOnly)
    {
        return 1;
    }
    Parameters parameters;
    getParameters(parameters);
    const auto action = [&parameters](const char16_t* name, float defaultValue)
    { return ParameterToInt32(GetParameter(parameters, name, defaultValue)); };
    hitAction = action(u"hit_action", 0.0f);
    hitActionEnemy = action(u"hit_action_enemy", 0.0f);
    hitActionFaction = action(u"hit_action_faction", 0.0f);
    // The default is the lowest 32-bit integer, which a float holds exactly.
    collideWithFaction = action(u"collide_with_faction", -2147483648.0f);
    timeoutAction = action(u"timeout_action", 0.0f);
    const bool moveTarget = GetParameter(parameters, u"move_target", 0.0f) != 0.0f;
    // Whichever object moves also owns the handle and the status effect.
    const KYNOBJID moved = moveTarget ? args->targetID : args->casterID;
    if (moved == 0)
    {
        return 0;
    }
    const float duration = GetParameter(parameters, u"duration", 0.0f);
    GameMsgWrapper<ForceMovement> move(moved);
    move.msg.fDuration = duration;
    move.msg.fVelocityLeft = GetParameter(parameters, u"left", 0.0f);
    move.msg.fVelocityForward = GetParameter(parameters, u"forward", 0.0f);
    move.msg.fRotationYaw = GetParameter(parameters, u"yaw", 0.0f);
    move.msg.fRotationYawAbs = GetParameter(parameters, u"yaw_abs", 0.0f);
    SendToObject(move);
    // The timeout action alone asks for no follow-up stream.
    if (hitAction == 0 && hitActionEnemy == 0 && hitActionFaction == 0)
    {
        return 1;
    }
    const uint32_t durationMS = SecondsToMS(duration);
    // The handle is the only thing written here; the other side must read it at the same place in
    // the stream to be matched with the follow-up.
    if (args->writeStream)
    {
        const uint32_t handle = NewBehaviorHandle(moved);
        stream->Write(handle);
        FileStatusEffect(moved,
                         std::make_unique<ForceMovementStatusEffect>(moved, durationMS, *args, *this, handle),
                         behaviorID);
        return 1;
    }
    uint32_t handle = 0;
    stream->Read(handle);
    // The server's stream names the follow-up itself.
    const int32_t noAction = 0;
    PauseSkill(&noAction, args, &handle, durationMS, kTemplateID);
    return 1;
}
