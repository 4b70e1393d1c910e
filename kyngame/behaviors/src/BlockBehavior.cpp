/*
 * Makes the caster block incoming attacks until it is uncast. cast sends the limits, the blocked
 * types and the break action in one SetBlocking message, and uncast sends the same message with
 * blocking switched off.
 */
#include "kyngame/BlockBehavior.h"

#include "gamemessages/SetBlocking.h"
#include "kyngame/BehaviorArgs.h"
#include "kyngame/SkillBehaviorUtils.h"

int32_t BlockBehavior::cast(BehaviorArgs* args, BitStream*)
{
    SkillTrace(args, u"BlockBehavior cast --> %d", behaviorID);
    if (args->serializeOnly)
    {
        return 1;
    }
    Parameters parameters;
    getParameters(parameters);
    GameMsgWrapper<SetBlocking> block(args->casterID);
    block.msg.bDoBlock = true;
    block.msg.iNumAttacksCanBlock =
        ParameterToInt32(GetParameter(parameters, u"num_attacks_can_block", -1.0f));
    // The types are combined as flags. Without parameters only kBlockDamage is set, since the
    // other two default to off.
    block.msg.iBlockingTypes =
        (GetParameter(parameters, u"block_damage", 1.0f) != 0.0f ? kBlockDamage : 0) |
        (GetParameter(parameters, u"block_knockbacks", 0.0f) != 0.0f ? kBlockKnockbacks : 0) |
        (GetParameter(parameters, u"block_stuns", 0.0f) != 0.0f ? kBlockStuns : 0);
    block.msg.iBreakAction = ParameterToInt32(GetParameter(parameters, u"break_action", 0.0f));
    // The skill component casts the break action under this cast's serial number, of which it keeps 32 bits.
    block.msg.iSkillID =
        static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(args->skillInstanceID)));
    block.msg.bPlayBreakAction = false;
    SendToObject(block);
    return 1;
}

void BlockBehavior::uncast(BehaviorArgs* args)
{
    SkillTrace(args, u"BlockBehavior uncast--> %d", behaviorID);
    GameMsgWrapper<SetBlocking> unblock(args->casterID);
    unblock.msg.bDoBlock = false;
    SendToObject(unblock);
}
