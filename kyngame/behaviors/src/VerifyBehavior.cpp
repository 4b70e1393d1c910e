/*
 * Lets the targeted player's client compare its own blocking and charging state with the server's
 * when a non-player casts on it. If they agree, the child is replayed from the incoming stream; if
 * not, the child is decided afresh and written into a reply. Either way a VerifyAck carrying the
 * server's handle is sent. In all other cases the action is simply cast with the stream as it
 * came.
 */
#include "kyngame/VerifyBehavior.h"

#include "gamemessages/BitStream.h"
#include "gamemessages/GetBlocking.h"
#include "gamemessages/GetStatusEffectsByType.h"
#include "gamemessages/IsCharacter.h"
#include "gamemessages/VerifyAck.h"
#include "kyngame/BehaviorArgs.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/SkillBehaviorUtils.h"
#include "kynutil/KynLogger.h"

namespace
{

constexpr int32_t kChargeUpEffectType = 43;

bool IsPlayerCharacter(KYNOBJID objectID)
{
    GameMsgWrapper<IsCharacter> character(objectID);
    SendToObject(character);
    return character.msg.isChar;
}

} // namespace

int32_t VerifyBehavior::cast(BehaviorArgs* args, BitStream* stream)
{
    SkillTrace(args, u"VerifyBehavior--> %d", behaviorID);
    Parameters parameters;
    getParameters(parameters);
    const int32_t action = ParameterToInt32(GetRequiredParameter(parameters, u"action"));
    if (args->isCaster)
    {
        GetKynLogger().LogF(3, u"Verify called on a client cast! Skill:%d Caster: %I64d", args->skillID,
                            static_cast<int64_t>(args->casterID));
        SkillTrace(args, u"passing through verify without handling serialize");
        return CastChild(action, args, stream);
    }
    const bool checkBlocking = GetParameter(parameters, u"check_blocking", 1.0f) != 0.0f;
    const bool checkCharging = GetParameter(parameters, u"check_chargeup", 0.0f) != 0.0f;
    KYNMsg5004 local;
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &local, KYN_MSG_SITE);
    // Only the target's own client, and only for a caster that is not a player character, goes on
    // to read the handle and the two bits. Anyone else leaves the stream where it is for the
    // child.
    const bool verifying = args->targetID != 0 && args->targetID == local.localCharacterID &&
                           args->casterID != local.localCharacterID && !IsPlayerCharacter(args->casterID);
    if (!verifying)
    {
        SkillTrace(args, u"passing through verify without handling serialize");
        return CastChild(action, args, stream);
    }
    uint32_t handle = 0;
    stream->Read(handle);
    GameMsgWrapper<VerifyAck> ack(args->targetID);
    ack.msg.uiHandle = handle;
    // Both bits are read whatever the check flags say; the flags matter only in the comparison
    // below. The reply keeps the same order, blocking before charging.
    const bool serverBlocking = stream->ReadBit();
    const bool serverCharging = stream->ReadBit();
    const bool localBlocking = isBlocking(args->targetID);
    const bool localCharging = isCharging(args->targetID);
    SkillTrace(args, u"ourblocking:%d ourcharging:%d serverblocking: %d servercharging: %d",
               static_cast<int32_t>(localBlocking), static_cast<int32_t>(localCharging),
               static_cast<int32_t>(serverBlocking), static_cast<int32_t>(serverCharging));
    // With the default flags only blocking counts, so a charge seen on one side alone still gives
    // the same result.
    const bool different = (checkBlocking && localBlocking != serverBlocking) ||
                           (checkCharging && localCharging != serverCharging);
    int32_t result = 0;
    if (different)
    {
        SkillTrace(args, u"Verify has different result");
        ack.msg.bDifferent = true;
        BitStream reply;
        reply.Write(localBlocking);
        reply.Write(localCharging);
        // Switches the children from reading to deciding, so they fill the reply with this
        // client's outcome. It is set back afterwards because behaviors that follow must read the
        // incoming stream again.
        args->writeStream = true;
        result = CastChild(action, args, &reply);
        args->writeStream = false;
        reply.AlignWriteToByteBoundary();
        ack.msg.sBitStream.assign(reinterpret_cast<const char*>(reply.GetData()),
                                  reply.GetNumberOfBytesUsed());
    }
    else
    {
        SkillTrace(args, u"Verify has same result");
        ack.msg.bDifferent = false;
        result = CastChild(action, args, stream);
    }
    // Not kept local: its routing sends it to the server only.
    SendToObject(ack, false);
    return result;
}

bool VerifyBehavior::isBlocking(KYNOBJID objectID)
{
    GameMsgWrapper<GetBlocking> blocking(objectID);
    blocking.msg.iInAttackType = kAnyAttack;
    SendToObject(blocking);
    return blocking.msg.bOutIsBlocking;
}

bool VerifyBehavior::isCharging(KYNOBJID objectID)
{
    GameMsgWrapper<GetStatusEffectsByType> effects(objectID);
    effects.msg.lEffectType = kChargeUpEffectType;
    SendToObject(effects);
    return !effects.msg.results.empty();
}
