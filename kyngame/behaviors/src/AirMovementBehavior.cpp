/*
 * Launches the caster through the air and arranges for a follow-up skill to be cast when the
 * flight reports its outcome. The writing side creates a handle, writes it to the stream, files an
 * AirMovementStatusEffect under it and sends the movement. The reading side only reads that handle
 * and pauses the skill on it, until the status effect's sync supplies the chosen action.
 */
#include "kyngame/AirMovementBehavior.h"

#include "gamemessages/BitStream.h"
#include "gamemessages/GetBoundingInfo.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/SetAirMovement.h"
#include "kyngame/AirMovementStatusEffect.h"
#include "kyngame/BehaviorArgs.h"
#include "kyngame/SkillBehaviorUtils.h"

#include <memory>

namespace
{

constexpr float kCastEffectPriority = 1.07f;

} // namespace

int32_t AirMovementBehavior::cast(BehaviorArgs* args, BitStream* stream)
{
    SkillTrace(args, u"AirMovementBehavior--> %d", behaviorID);
    if (args->serializeOnly)
    {
        return 1;
    }
    Parameters parameters;
    getParameters(parameters);
    GameMsgWrapper<GetPosition> position(args->casterID);
    SendToObject(position);
    if (effectID != 0)
    {
        HandleShowEffectWithEquipment(args->casterID, 0, effectID, effectHandle, u"cast",
                                      kCastEffectPriority);
    }
    if (!args->writeStream)
    {
        uint32_t handle = 0;
        stream->Read(handle);
        // The server's stream names the follow-up itself.
        const int32_t noAction = 0;
        PauseSkill(&noAction, args, &handle, 0, kTemplateID);
        return 1;
    }
    const uint32_t handle = NewBehaviorHandle(args->casterID);
    stream->Write(handle);
    // The effect is filed before SetAirMovement goes out, so it is already on the caster when the
    // movement starts.
    FileStatusEffect(args->casterID,
                     std::make_unique<AirMovementStatusEffect>(
                         *args, ParameterToInt32(GetParameter(parameters, u"ground_action", 0.0f)),
                         ParameterToInt32(GetParameter(parameters, u"hit_action", 0.0f)),
                         ParameterToInt32(GetParameter(parameters, u"hit_action_enemy", 0.0f)), handle),
                     behaviorID);

    const NiPoint3 own(GetParameter(parameters, u"x_velocity", 0.0f),
                       GetParameter(parameters, u"y_velocity", 0.0f),
                       GetParameter(parameters, u"z_velocity", 0.0f));
    NiPoint3 velocity;
    bool aimed = false;
    // Aiming needs a target other than the caster. If that target gives no position, aimed stays
    // false and the caster's own velocity is used.
    if (GetParameter(parameters, u"goto_target", 0.0f) != 0.0f && args->targetID != 0 &&
        args->targetID != args->casterID)
    {
        GameMsgWrapper<GetPosition> target(args->targetID);
        if (SendToObject(target))
        {
            GameMsgWrapper<GetBoundingInfo> bounds(args->targetID);
            // Only the height is used below, so corners and radius are not requested.
            bounds.msg.bGetCorners = false;
            bounds.msg.bGetRadius = false;
            SendToObject(bounds);
            // A target standing where the caster stands gives no direction: the flight stays put rather
            // than handing the physics a vector of no numbers.
            NiPoint3 direction(target.msg.pos.x - position.msg.pos.x,
                               target.msg.pos.y + bounds.msg.height / 2.0f - position.msg.pos.y,
                               target.msg.pos.z - position.msg.pos.z);
            direction.Unitize();
            // When aimed, z_velocity alone is the speed and the x and y parameters are ignored.
            // With z_velocity 30, a unit direction of (0.6, 0, 0.8) gives (18, 0, 24).
            velocity = direction * own.z;
            aimed = true;
        }
    }
    if (!aimed)
    {
        // The parameters are relative to the caster's facing, so they are turned by its rotation
        // before being sent.
        velocity = RotationOfObject(args->casterID).Rotate(own);
    }
    // Presence is tested rather than the value, so a gravity_scale of 0 still switches scaling on.
    const auto gravity = parameters.find(u"gravity_scale");
    GameMsgWrapper<SetAirMovement> move(args->casterID);
    move.msg.ni3Vector = velocity;
    move.msg.bUseGravityScale = gravity != parameters.end();
    move.msg.fGravityScale = gravity != parameters.end() ? gravity->second : 1.0f;
    SendToObject(move);
    return 1;
}
