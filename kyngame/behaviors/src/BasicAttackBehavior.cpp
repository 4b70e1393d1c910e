/*
 * Performs a basic attack on the target and casts a follow-up chosen by the outcome: success,
 * armor only, immune or blocked. cast wraps everything in a byte-aligned block headed by its
 * length in bits, so a reader can always find the end of the attack's data. Inside it,
 * BasicAttackCast handles a blocked bit, then a harm bit, and for a harmful hit a code naming the
 * follow-up. The writing side decides these from the target's state, and the reading side follows
 * what the stream says.
 */
#include "kyngame/BasicAttackBehavior.h"

#include "gamemessages/BitStream.h"
#include "gamemessages/CheckDamageResults.h"
#include "gamemessages/GetBlocking.h"
#include "gamemessages/GetStunImmunity.h"
#include "gamemessages/HasComponentType.h"
#include "gamemessages/IsAttackStance.h"
#include "gamemessages/IsCharacter.h"
#include "gamemessages/OnHit.h"
#include "gamemessages/UpdateBlocking.h"
#include "kyngame/BehaviorArgs.h"
#include "kyngame/SkillBehaviorUtils.h"
#include "kynutil/KynAngles.h"
#include "kynutil/KynLogger.h"

#include <algorithm>

namespace
{

constexpr int32_t kBasicAttack = 1;
constexpr int32_t kDestroyableComponent = 7;
constexpr uint32_t kLengthBits = 16;
constexpr float kHitEffectPriority = 1.08f;

// Absorbed damage counts as harm even when nothing else got through. CastActionFromResults still
// picks the immune action for that case, so a set harm bit does not imply success.
bool DidHarm(const StatusChangeInfo& results)
{
    return results.damage > 0 || results.armorDamage > 0 || results.absorbedDamage > 0;
}

bool IsImmuneToBasicAttack(KYNOBJID targetID)
{
    GameMsgWrapper<GetStunImmunity> immunity(targetID);
    SendToObject(immunity);
    return immunity.msg.bImmuneToBasicAttack;
}

} // namespace

// Writes or reads the length-framed block around BasicAttackCast. It returns 1 whatever the attack
// did, so a parent aggregate keeps this behavior and will uncast it.
int32_t BasicAttackBehavior::cast(BehaviorArgs* args, BitStream* stream)
{
    SkillTrace(args, u"BasicAttackBehavior--> %d", behaviorID);
    if (args->writeStream)
    {
        stream->AlignWriteToByteBoundary();
        blockStart = stream->GetWriteOffset();
        // The length is unknown until the body is written, so its place is reserved here and
        // filled in afterwards.
        const uint16_t placeholder = 0;
        stream->Write(placeholder);
        // The offset was taken after aligning, so this is the width of the length field, 16 bits,
        // and not the alignment gap.
        const uint32_t padding = stream->GetWriteOffset() - blockStart;
        SkillTrace(args, u"BasicAttackBehavior--> Padding is %d", padding);
        BasicAttackCast(args, stream);
        const uint32_t end = stream->GetWriteOffset();
        stream->SetWriteOffset(blockStart);
        // The length covers the body only. With blockStart 24 the body starts at 40, and if it
        // ends at 50 the length is 50 - 24 - 16 = 10.
        const auto length = static_cast<uint16_t>(end - blockStart - padding);
        stream->Write(length);
        // Moves back to the end of the body, so that the next write does not overwrite it.
        stream->SetWriteOffset(end);
        SkillTrace(args, u"BasicAttackBehavior current offset:%d start offset:%d pad:%d", end, blockStart,
                   padding);
        return 1;
    }
    const uint32_t unread = stream->GetNumberOfUnreadBits();
    // Bits to skip to reach the next byte: 3 at offset 13, and 0 at offset 16 thanks to the outer
    // modulo.
    const uint32_t alignment = (8 - stream->GetReadOffset() % 8) % 8;
    // The skip is capped by the unread bits so that a short stream is not left past its end.
    stream->SetReadOffset(stream->GetReadOffset() + std::min(alignment, unread));
    blockBits = 0;
    stream->Read(blockBits);
    // While reading, blockStart marks the first bit after the length field; while writing it marks
    // the field itself.
    blockStart = stream->GetReadOffset();
    SkillTrace(args, u"BasicAttackBehavior--> Bits Written %d", blockBits);
    // The writer's body is empty when its prerequisites failed, and then there is nothing to act
    // on.
    if (blockBits == 0)
    {
        return 1;
    }
    BasicAttackCast(args, stream);
    // A length claimed past the stream's end leaves the reader at the end with the shortage recorded,
    // never beyond it.
    const uint32_t streamEnd = std::max(stream->GetNumberOfBitsUsed(), stream->GetReadOffset());
    // With blockStart 40 and blockBits 100 the block should end at 140. If the stream holds only
    // 90 bits, the end becomes 90 and the read error is set.
    uint32_t blockEnd = blockStart + blockBits;
    if (blockEnd > streamEnd)
    {
        blockEnd = streamEnd;
        stream->SetReadError();
    }
    if (stream->GetReadOffset() != blockEnd)
    {
        SkillTrace(args, u"BasicAttackBehavior We havent read all our data curr:%d expect:%d",
                   stream->GetReadOffset(), blockStart + blockBits);
        // The body may have been left early, for example when the target is already dead on this
        // side. Moving to the block's end lets the next behavior read from the right place.
        stream->SetReadOffset(blockEnd);
    }
    return 1;
}

int32_t BasicAttackBehavior::BasicAttackCast(BehaviorArgs* args, BitStream* stream)
{
    // This comes before any access to the stream, so a failure while writing leaves a body of
    // length 0.
    if (!CheckPreReqs(args))
    {
        return 1;
    }
    Parameters parameters;
    getParameters(parameters);
    const Actions actions{ParameterToInt32(GetParameter(parameters, u"on_success", 0.0f)),
                          ParameterToInt32(GetParameter(parameters, u"on_fail_armor", 0.0f)),
                          ParameterToInt32(GetParameter(parameters, u"on_fail_immune", 0.0f)),
                          ParameterToInt32(GetParameter(parameters, u"on_fail_blocked", 0.0f))};
    if (HandleBlocking(args, stream))
    {
        return CastAction(actions.onFailBlocked, args, stream);
    }
    StatusChangeInfo change;
    // The larger of the two bounds is used, so 3 and 8 give a hit of 8.
    change.damage = std::max(ParameterToInt32(GetParameter(parameters, u"min damage", 1.0f)),
                             ParameterToInt32(GetParameter(parameters, u"max damage", 1.0f)));
    change.changeType = 0;
    if (args->serializeOnly)
    {
        return DoSerializeOnly(args, stream, change, actions);
    }
    // The writer goes past this without touching the stream, because its harm bit is only known
    // further down.
    if (!args->writeStream && !stream->ReadBit())
    {
        SkillTrace(args, u"BasicAttackBehavior can harm bit is false");
        return CastAction(actions.onFailImmune, args, stream);
    }
    if (IsImmuneToBasicAttack(args->targetID))
    {
        if (args->writeStream)
        {
            SkillTrace(args, u"BasicAttackBehavior Immune to basic attack");
            stream->Write0();
            return CastAction(actions.onFailImmune, args, stream);
        }
        // The reader has already been told that the hit did harm, so it goes on despite its own
        // view of the target.
        SkillTrace(args, u"BasicAttackBehavior Immune to basic attack but harm bit says different");
    }
    GameMsgWrapper<IsCharacter> character(args->targetID);
    SendToObject(character);
    GameMsgWrapper<OnHit> hit(args->targetID);
    hit.msg.statusChangeInfo = change;
    hit.msg.attacker = args->originatorID;
    hit.msg.directionRelative_AngleY = GetParameter(parameters, u"dir_angle_y", 0.0f) * kRadiansPerDegree;
    hit.msg.directionRelative_AngleXZ = GetParameter(parameters, u"dir_angle_xz", 0.0f) * kRadiansPerDegree;
    hit.msg.directionRelative_Force = GetParameter(parameters, u"dir_force", 7.0f);
    // Only the caster's own side marks a client hit, and only against targets that are not
    // characters.
    hit.msg.bClientHit = args->isCaster && !character.msg.isChar;
    if (hit.msg.bClientHit)
    {
        SkillTrace(args, u"BasicAttackBehavior Client Side Hit");
    }
    SendToObject(hit);
    if (args->writeStream)
    {
        // The harm bit can only be written after OnHit, whose message carries the resulting damage
        // back in statusChangeInfo.
        stream->Write(DidHarm(hit.msg.statusChangeInfo));
    }
    PlayEffectFromResults(args, hit.msg.statusChangeInfo);
    return CastActionFromResults(args, stream, hit.msg.statusChangeInfo, actions);
}

bool BasicAttackBehavior::CheckPreReqs(const BehaviorArgs* args) const
{
    if (args->targetID == 0)
    {
        SkillTrace(args, u"BasicAttackBehavior--> Target ID empty");
        return false;
    }
    GameMsgWrapper<HasComponentType> destroyable(args->targetID);
    destroyable.msg.iComponent = kDestroyableComponent;
    SendToObject(destroyable);
    if (!destroyable.msg.bHasComponent)
    {
        SkillTrace(args, u"BasicAttackBehavior--> No destroyable component");
        return false;
    }
    if (IsObjectDead(args->targetID))
    {
        SkillTrace(args, u"BasicAttackBehavior--> target is dead.");
        return false;
    }
    return true;
}

// The blocked bit is always the first bit of the body. It is written or read in serialize-only
// mode as well, but the block is then neither used up nor shown.
bool BasicAttackBehavior::HandleBlocking(BehaviorArgs* args, BitStream* stream)
{
    bool blocked = false;
    if (args->writeStream)
    {
        GameMsgWrapper<GetBlocking> blocking(args->targetID);
        blocking.msg.iInAttackType = kBasicAttack;
        SendToObject(blocking);
        blocked = blocking.msg.bOutIsBlocking;
        stream->Write(blocked);
    }
    else
    {
        blocked = stream->ReadBit();
    }
    if (!blocked)
    {
        return false;
    }
    SkillTrace(args, u"BasicAttackBehavior--> target has blocked.");
    if (!args->serializeOnly)
    {
        GameMsgWrapper<UpdateBlocking> update(args->targetID);
        update.msg.iInAttackType = kBasicAttack;
        SendToObject(update);
        if (effectID != 0)
        {
            HandleShowEffectWithEquipment(args->targetID, args->casterID, effectID, effectHandle,
                                          u"on-block-attack", kHitEffectPriority);
        }
    }
    return true;
}

void BasicAttackBehavior::PlayEffectFromResults(const BehaviorArgs* args,
                                                const StatusChangeInfo& results) const
{
    GameMsgWrapper<IsAttackStance> stance(args->targetID);
    SendToObject(stance);
    const bool attacking = stance.msg.isattack;
    // Health damage takes precedence over armor damage. If only absorbed damage remains, the type
    // stays null and no effect is played.
    const char16_t* type = nullptr;
    if (results.damage > 0)
    {
        type = attacking ? u"onhit-attack" : u"onhit";
    }
    else if (results.armorDamage > 0)
    {
        type = attacking ? u"onhit-attack-armor" : u"onhit-armor";
    }
    if (type != nullptr && effectID != 0)
    {
        HandleShowEffectWithEquipment(args->targetID, args->casterID, effectID, effectHandle, type,
                                      kHitEffectPriority);
    }
}

int32_t BasicAttackBehavior::CastActionFromResults(BehaviorArgs* args, BitStream* stream,
                                                   const StatusChangeInfo& results, const Actions& actions)
{
    uint8_t code = 0;
    if (args->writeStream)
    {
        if (results.damage > 0)
        {
            code = kOnSuccess;
        }
        else if (results.armorDamage <= 0)
        {
            code = kOnFailImmune;
        }
        else
        {
            // Without an armor action, a hit that only reached armor falls back to the immune
            // action, and the stream carries that choice.
            code = actions.onFailArmor != 0 ? kOnFailArmor : kOnFailImmune;
        }
        stream->Write(code);
    }
    else
    {
        // The reader takes the writer's code instead of judging its own results, which may differ
        // from the writer's.
        stream->Read(code);
    }
    switch (code)
    {
    case 0:
        return 1;
    case kOnSuccess:
        return CastAction(actions.onSuccess, args, stream);
    case kOnFailArmor:
        return CastAction(actions.onFailArmor, args, stream);
    case kOnFailImmune:
        return CastAction(actions.onFailImmune, args, stream);
    default:
        GetKynLogger().LogF(3, u"BasicAttackBehavior::CastActionFromResults BAD ACTION FLAG %u",
                            static_cast<uint32_t>(code));
        return 1;
    }
}

// Goes through the attack without hitting the target. When writing, the outcome is obtained from
// CheckDamageResults in place of OnHit, and change is updated with it for the caller.
int32_t BasicAttackBehavior::DoSerializeOnly(BehaviorArgs* args, BitStream* stream, StatusChangeInfo& change,
                                             const Actions& actions)
{
    // A stream being read is read here too: writing into it would desynchronise what follows.
    if (!args->writeStream)
    {
        return stream->ReadBit() ? CastActionFromResults(args, stream, change, actions)
                                 : CastAction(actions.onFailImmune, args, stream);
    }
    if (IsImmuneToBasicAttack(args->targetID))
    {
        stream->Write0();
        return CastAction(actions.onFailImmune, args, stream);
    }
    GameMsgWrapper<CheckDamageResults> check(args->targetID);
    check.msg.statusChangeInfo = change;
    SendToObject(check);
    change = check.msg.statusChangeInfo;
    stream->Write(DidHarm(change));
    return CastActionFromResults(args, stream, change, actions);
}

int32_t BasicAttackBehavior::CastAction(int32_t action, BehaviorArgs* args, BitStream* stream)
{
    // An action of 0 or less casts nothing. A child that does cast is kept by CastChild and undone
    // along with this behavior.
    return 1 + (action > 0 ? CastChild(action, args, stream) : 0);
}
