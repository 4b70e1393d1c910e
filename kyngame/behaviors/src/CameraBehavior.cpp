/*
 * Moves the caster's camera to a given position and look-at point, and locks it there unless told
 * otherwise. cast remembers in lockCamera whether it locked, and uncast releases only in that
 * case, so both must be called on the same object.
 */
#include "kyngame/CameraBehavior.h"

#include "gamemessages/LockCameraNetworked.h"
#include "gamemessages/MoveCameraNetworked.h"
#include "kyngame/BehaviorArgs.h"
#include "kyngame/SkillBehaviorUtils.h"

namespace
{

void SendLock(KYNOBJID casterID, bool lock)
{
    GameMsgWrapper<LockCameraNetworked> message(casterID);
    message.msg.bLock = lock;
    SendToObject(message);
}

} // namespace

int32_t CameraBehavior::cast(BehaviorArgs* args, BitStream*)
{
    SkillTrace(args, u"CameraBehavior--> %d", behaviorID);
    if (args->serializeOnly)
    {
        return 1;
    }
    Parameters parameters;
    getParameters(parameters);
    const auto read = [&parameters](const char16_t* name, float defaultValue)
    { return GetParameter(parameters, name, defaultValue); };
    lockCamera = read(u"lock_camera", 1.0f) != 0.0f;
    if (lockCamera)
    {
        // The lock is sent ahead of the move.
        SendLock(args->casterID, true);
    }
    GameMsgWrapper<MoveCameraNetworked> move(args->casterID);
    move.msg.pos = NiPoint3(read(u"pos_x", 0.0f), read(u"pos_y", 0.0f), read(u"pos_z", 0.0f));
    move.msg.lookat = NiPoint3(read(u"lookat_x", 0.0f), read(u"lookat_y", 0.0f), read(u"lookat_z", 0.0f));
    // Position and look-at point are relative by default, with the caster as the reference object.
    move.msg.bPosRelative = read(u"pos_relative", 1.0f) != 0.0f;
    move.msg.bLookatRelative = read(u"lookat_relative", 1.0f) != 0.0f;
    move.msg.objRelative = args->casterID;
    SendToObject(move);
    return 1;
}

void CameraBehavior::uncast(BehaviorArgs* args)
{
    // The stored flag is used and the parameters are not read again. The camera is not moved back;
    // only the lock is released.
    if (lockCamera)
    {
        SendLock(args->casterID, false);
    }
}
