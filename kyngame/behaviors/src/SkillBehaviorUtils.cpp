/*
 * Shared helpers that trace casts, question objects, play effects, filter targets, pause and sync
 * skills and hand over status effects. A question goes out as a message wrapped for one object,
 * and the answer is read from the same message after the send. Effects run from PlayCastEffect or
 * PlayHitEffect through HandleShowEffectWithEquipment, which picks the rows to play. filterTargets
 * takes its verdict on each candidate other than the reference object from KeepsTarget. For
 * syncing, a cast writes its stream first and BehaviorSyncSkill then sends the bytes. The debug
 * switch is the one piece of state kept between calls.
 */
#include "kyngame/SkillBehaviorUtils.h"

#include "database/KYNDBRowAccessors.h"
#include "gamemessages/AddOutstandingBehavior.h"
#include "gamemessages/AddStatusEffect.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/CheckTargetingRequirements.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetBehaviorHandle.h"
#include "gamemessages/GetBlocking.h"
#include "gamemessages/GetDataCacheObjects.h"
#include "gamemessages/GetEquippedItems.h"
#include "gamemessages/GetFaction.h"
#include "gamemessages/GetName.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/HasComponentType.h"
#include "gamemessages/IsDead.h"
#include "gamemessages/IsEnemy.h"
#include "gamemessages/PlayFXEffect.h"
#include "gamemessages/RemoveStatusEffect.h"
#include "gamemessages/RespondsToFaction.h"
#include "gamemessages/SyncSkill.h"
#include "gamemessages/UpdateBlocking.h"
#include "kyngame/BehaviorArgs.h"
#include "kyngame/KYNMsg5002.h"
#include "kyngame/KYNStatusEffect.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynFormat.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"

#include <cstdarg>
#include <iterator>
#include <limits>
#include <string>

namespace
{

constexpr size_t kMaxTraceLength = 7168;

bool& SkillDebuggingSwitch()
{
    // A function-local static is set up on first use, so the switch can be read even while other
    // statics are still being built.
    static bool on = false;
    return on;
}

std::u16string NameOf(KYNOBJID objectID)
{
    GameMsgWrapper<GetName> query(objectID);
    // This query goes through the interface table and not SendToObject, so the keep-local flag is
    // set by hand.
    query.msg.flags |= GameMessageBase::kKeepLocal;
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &query, KYN_MSG_SITE);
    return query.msg.name;
}

void AppendName(std::u16string& text, const char16_t* format, KYNOBJID objectID)
{
    // No object, or one with an empty name, adds nothing, so the trace never shows a label without
    // a value.
    if (objectID == 0)
    {
        return;
    }
    const std::u16string name = NameOf(objectID);
    if (!name.empty())
    {
        text += KynFormat(format, name.c_str());
    }
}

} // namespace

bool IsSkillDebugging()
{
    return SkillDebuggingSwitch();
}

void SetSkillDebugging(bool on)
{
    SkillDebuggingSwitch() = on;
}

// Does not look at the debug switch itself; callers test IsSkillDebugging first and so avoid the
// name queries and formatting. The arguments must match the format, since variadic arguments are
// not converted to fit it.
void SkillDebug(const BehaviorArgs* args, const char16_t* format, ...)
{
    if (format == nullptr || args == nullptr)
    {
        return;
    }
    std::u16string text = u"Client: ";
    AppendName(text, u"caster:%s ", args->casterID);
    AppendName(text, u"target:%s ", args->targetID);
    // The casts give %I64d a true 64-bit integer, whatever type KYNOBJID is.
    text +=
        KynFormat(u"cas:%I64d tgt:%I64d org:%I64d styp:%d sid:%I64d shdl:%lu loc:%d iscas:%d sro:%d dsr:%d ",
                  static_cast<int64_t>(args->casterID), static_cast<int64_t>(args->targetID),
                  static_cast<int64_t>(args->originatorID), args->skillID, args->skillInstanceID,
                  args->skillHandle, args->localOnly ? 1 : 0, args->isCaster ? 1 : 0,
                  args->serializeOnly ? 1 : 0, args->writeStream ? 1 : 0);
    va_list list;
    va_start(list, format);
    // The caller's format is expanded apart from the prefix, so a percent sign in an object's name
    // is never read as a format.
    text += KynFormatV(format, list);
    va_end(list);
    if (text.size() > kMaxTraceLength)
    {
        text.resize(kMaxTraceLength);
    }
    GetKynLogger().Log(text.c_str(), 2);
}

namespace
{

// Used when PauseSkill is given a wait of 0: 20 seconds.
constexpr uint32_t kDefaultPauseMS = 20000;
constexpr int32_t kSwitchComponent = 49;
// As a power of two, -2147483648 is held exactly by a float, so it can serve as the default of a
// float parameter and still compare equal afterwards. The largest int32 would be rounded.
constexpr int32_t kFactionNotGiven = std::numeric_limits<int32_t>::min();

void PlayEffectOn(KYNOBJID objectID, KYNOBJID secondaryID, int32_t effectID, const std::string& name,
                  const std::u16string& effectType, float priority)
{
    GameMsgWrapper<PlayFXEffect> play(objectID);
    play.msg.effectID = effectID;
    play.msg.effectType = effectType;
    // The name is what a later StopFXEffect message refers to.
    play.msg.name = name;
    play.msg.secondary = secondaryID;
    play.msg.priority = priority;
    SendToObject(play);
}

// A flag of the target filter counts only when it is exactly 1.
bool FilterFlag(const KYNBehavior::Parameters& parameters, const char16_t* name)
{
    return GetParameter(parameters, name, 0.0f) == 1.0f;
}

// The optional flag reports whether the send was taken, which tells a real faction from the value
// the message started with.
int32_t FactionOf(KYNOBJID objectID, bool* answered = nullptr)
{
    GameMsgWrapper<GetFaction> faction(objectID);
    const bool sent = SendToObject(faction);
    if (answered != nullptr)
    {
        *answered = sent;
    }
    return faction.msg.faction;
}

// Whether the filter keeps one candidate other than the reference object.
bool KeepsTarget(KYNOBJID target, KYNOBJID referenceID, bool targetEnemy, bool targetFriend,
                 int32_t includeFaction, int32_t ignoreFaction)
{
    // The candidate itself is asked, with the reference object as the caster. A refusal here
    // outranks every later rule, include_faction among them.
    GameMsgWrapper<CheckTargetingRequirements> targeting(target);
    targeting.msg.objIDCaster = referenceID;
    SendToObject(targeting);
    if (!targeting.msg.bAllowTargeting)
    {
        return false;
    }
    GameMsgWrapper<HasComponentType> hasSwitch(target);
    hasSwitch.msg.iComponent = kSwitchComponent;
    SendToObject(hasSwitch);
    if (hasSwitch.msg.bHasComponent)
    {
        GameMsgWrapper<RespondsToFaction> responds(target);
        responds.msg.iFaction = FactionOf(referenceID);
        SendToObject(responds);
        // A target with this component that responds to the reference object's faction is kept at
        // once, ahead of the death, faction and enemy tests.
        if (responds.msg.bResponds)
        {
            return true;
        }
    }
    if (IsObjectDead(target))
    {
        return false;
    }
    // An included faction is accepted before the enemy and ignore tests. If include_faction and
    // ignore_faction are both 4, a living target of faction 4 is kept. The answered check stops a
    // message's starting value from passing as a match.
    if (includeFaction != kFactionNotGiven)
    {
        bool answered = false;
        if (FactionOf(target, &answered) == includeFaction && answered)
        {
            return true;
        }
    }
    GameMsgWrapper<IsEnemy> enemy(referenceID);
    enemy.msg.targetID = target;
    SendToObject(enemy);
    // Whatever is not an enemy counts as a friend here. With only target_enemy set, an enemy
    // passes and a neutral object is dropped, because target_friend is false.
    if (enemy.msg.enemy ? !targetEnemy : !targetFriend)
    {
        return false;
    }
    return ignoreFaction == kFactionNotGiven || FactionOf(target) != ignoreFaction;
}

} // namespace

void BehaviorSyncSkill(const BehaviorArgs* args, BitStream* stream, const uint32_t* behaviorHandle)
{
    // Only the casting side reports a skill, and a local-only cast has nothing to report.
    if (args == nullptr || stream == nullptr || behaviorHandle == nullptr || !args->isCaster ||
        args->localOnly)
    {
        return;
    }
    if (IsSkillDebugging())
    {
        SkillDebug(args, u"BehaviorSyncSkill--> Handle %d", *behaviorHandle);
    }
    // Whole bytes are copied below, so the stream is closed off at a byte edge: 13 bits written go
    // out as 2 bytes.
    stream->AlignWriteToByteBoundary();
    GameMsgWrapper<SyncSkill> sync(args->casterID);
    sync.msg.uiSkillHandle = args->skillHandle;
    sync.msg.uiBehaviorHandle = *behaviorHandle;
    // The length is passed because the data may contain zero bytes, which would otherwise end the
    // string early.
    sync.msg.sBitStream.assign(reinterpret_cast<const char*>(stream->GetData()),
                               stream->GetNumberOfBytesUsed());
    // Not kept local: the caster's routing forwards it to the server.
    SendToObject(sync, false);
}

uint32_t NewBehaviorHandle(KYNOBJID objectID)
{
    GameMsgWrapper<GetBehaviorHandle> handle(objectID);
    SendToObject(handle);
    return handle.msg.uiBehaviorHandle;
}

// The cast must come before the sync because it fills the stream that the sync sends. The sync
// goes out even when the cast returns 0; uncast follows at once, but only after a successful cast.
int32_t CastFollowUpAndSync(KYNBehavior& followUp, BehaviorArgs* args, BitStream* stream,
                            uint32_t behaviorHandle)
{
    const int32_t result = followUp.cast(args, stream);
    BehaviorSyncSkill(args, stream, &behaviorHandle);
    if (result != 0)
    {
        followUp.uncast(args);
    }
    return result;
}

uint32_t SecondsToMS(float seconds)
{
    const float ms = seconds * 1000.0f;
    // Written as a negated comparison so that NaN gives 0 too, along with zero and negative times.
    if (!(ms > 0.0f))
    {
        return 0;
    }
    // Converting a float beyond the uint32 range is undefined, so it is capped first: 1.5 seconds
    // give 1500, while 5000000 seconds would be 5000000000 and give 0xFFFFFFFF.
    return ms >= 4294967295.0f ? 0xFFFFFFFFu : static_cast<uint32_t>(ms);
}

// Reads the number after a fixed word: with the word "slot", "slot 12" gives 12 and "slot-7" gives
// -7. Text after the digits is ignored, so "slot12b" also gives 12. On false the caller's number
// is left as it was.
bool ReadNumberedName(const std::u16string& name, const std::u16string& word, int32_t& number)
{
    if (name.compare(0, word.size(), word) != 0)
    {
        return false;
    }
    size_t at = word.size();
    const auto isSpace = [](char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); };
    while (at < name.size() && isSpace(name[at]))
    {
        ++at;
    }
    bool negative = false;
    if (at < name.size() && (name[at] == u'+' || name[at] == u'-'))
    {
        negative = name[at] == u'-';
        ++at;
    }
    const size_t digits = at;
    int64_t value = 0;
    for (; at < name.size() && name[at] >= u'0' && name[at] <= u'9'; ++at)
    {
        // Past the int32 range the value is held at its edge rather than overflowing.
        value = std::min<int64_t>(value * 10 + (name[at] - u'0'), int64_t{INT32_MAX} + 1);
    }
    // Without a single digit, as in "slot" or "slot -", there is no number to report.
    if (at == digits)
    {
        return false;
    }
    value = negative ? -value : value;
    // The loop lets the value reach 2147483648, one past the positive limit, because its negation
    // is a valid int32. The clamp brings the positive case down to 2147483647.
    number = static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
    return true;
}

// Registers the paused action with the caster under the behavior handle. The action number is
// copied, but args is passed on as a pointer. The result tells whether the caster took the
// message.
bool PauseSkill(const int32_t* action, BehaviorArgs* args, const uint32_t* behaviorHandle,
                uint32_t waitTimeMS, int32_t templateID)
{
    if (action == nullptr || args == nullptr || behaviorHandle == nullptr)
    {
        return false;
    }
    if (IsSkillDebugging())
    {
        SkillDebug(args, u"PauseSkill--> Handle: %d", *behaviorHandle);
    }
    GameMsgWrapper<AddOutstandingBehavior> pause(args->casterID);
    pause.msg.action = *action;
    pause.msg.ba = args;
    pause.msg.uiBehaviorHandle = *behaviorHandle;
    pause.msg.uiWaitTimeMS = waitTimeMS == 0 ? kDefaultPauseMS : waitTimeMS;
    pause.msg.iTemplateID = templateID;
    return SendToObject(pause);
}

// Looks up which effect types exist for the effect ID and plays those that fit. For "cast", a
// "cast" row plays on the object itself, while "special_l_cast" and "special_r_cast" play on the
// items it has equipped on those sides. One ID can therefore start up to three effects.
void HandleShowEffectWithEquipment(KYNOBJID objectID, KYNOBJID secondaryID, int32_t effectID,
                                   const std::u16string& effectName, const char16_t* effectType,
                                   float priority)
{
    const std::u16string type = effectType != nullptr ? effectType : u"";
    const std::u16string left = u"special_l_" + type;
    const std::u16string right = u"special_r_" + type;
    GameMsgWrapper<GetDataCacheObjects> rows(0);
    rows.msg.type = u"BehaviorEffect";
    rows.msg.keyname = u"effectID";
    rows.msg.key = effectID;
    SendToObject(rows);
    bool plain = false;
    bool hasLeft = false;
    bool hasRight = false;
    // Rows are only noted here and played afterwards, so duplicate rows of one type start one
    // effect.
    for (const auto& entry : rows.msg.objects)
    {
        std::u16string rowType;
        GetDBValueWString(entry.second.get(), u"BehaviorEffect", u"effectType", rowType);
        plain = plain || rowType == type;
        hasLeft = hasLeft || rowType == left;
        hasRight = hasRight || rowType == right;
    }
    const std::string name = WStringToString(effectName);
    if (plain)
    {
        PlayEffectOn(objectID, secondaryID, effectID, name, type, priority);
    }
    // The equipment is queried only when a row needs it.
    if (!hasLeft && !hasRight)
    {
        return;
    }
    GameMsgWrapper<GetEquippedItems> equipped(objectID);
    SendToObject(equipped);
    const struct
    {
        bool wanted;
        const char16_t* slot;
        const std::u16string& effect;
    } sides[] = {{hasLeft, u"special_l", left}, {hasRight, u"special_r", right}};
    for (const auto& side : sides)
    {
        const auto item = equipped.msg.equippedList.find(side.slot);
        // An empty slot is skipped; the effect does not fall back to the wearer.
        if (side.wanted && item != equipped.msg.equippedList.end())
        {
            PlayEffectOn(item->second.id, secondaryID, effectID, name, side.effect, priority);
        }
    }
}

// Erases rejected targets from the caller's set in place. The reference object is judged by
// target_self alone, so neither death nor faction removes it.
void filterTargets(std::set<KYNOBJID>& targets, const KYNBehavior::Parameters& parameters,
                   KYNOBJID referenceID)
{
    const bool targetEnemy = FilterFlag(parameters, u"target_enemy");
    const bool targetSelf = FilterFlag(parameters, u"target_self");
    const bool targetFriend = FilterFlag(parameters, u"target_friend");
    const int32_t ignoreFaction = KYNBehavior::ParameterToInt32(
        GetParameter(parameters, u"ignore_faction", static_cast<float>(kFactionNotGiven)));
    const int32_t includeFaction = KYNBehavior::ParameterToInt32(
        GetParameter(parameters, u"include_faction", static_cast<float>(kFactionNotGiven)));
    // With none of the three flags set there is no filter at all: the set stays whole, even if a
    // faction parameter is given.
    if (!targetEnemy && !targetSelf && !targetFriend)
    {
        return;
    }
    for (auto it = targets.begin(); it != targets.end();)
    {
        const bool keep = *it == referenceID ? targetSelf
                                             : KeepsTarget(*it, referenceID, targetEnemy, targetFriend,
                                                           includeFaction, ignoreFaction);
        // Erasing invalidates the iterator, so the loop continues from the one erase returns.
        it = keep ? std::next(it) : targets.erase(it);
    }
}

void PlayCastEffect(const KYNBehavior& behavior, KYNOBJID objectID, KYNOBJID secondaryID)
{
    // An effect ID of 0 means the behavior has no effect to show.
    if (behavior.effectID != 0)
    {
        HandleShowEffectWithEquipment(objectID, secondaryID, behavior.effectID, behavior.effectHandle,
                                      u"cast", 1.07f);
    }
}

// The first object shows the effect and the second is its other party, so callers pass the target
// first here and the caster first to PlayCastEffect.
void PlayHitEffect(const KYNBehavior& behavior, KYNOBJID objectID, KYNOBJID secondaryID)
{
    if (behavior.effectID != 0)
    {
        HandleShowEffectWithEquipment(objectID, secondaryID, behavior.effectID, behavior.effectHandle,
                                      u"onhit", 1.08f);
    }
}

NiQuaternion RotationOfObject(KYNOBJID objectID)
{
    GameMsgWrapper<GetRotation> rotation(objectID);
    SendToObject(rotation);
    // The quaternion takes w first, ahead of x, y and z.
    return NiQuaternion(rotation.msg.w, rotation.msg.x, rotation.msg.y, rotation.msg.z);
}

// The x and z offsets follow the object's rotation, while y is added along the world's axis. For
// an object turned 180 degrees about y, an offset of (1, 2, 3) moves the position by (-1, 2, -3).
NiPoint3 OffsetAlongRotation(const NiPoint3& position, const NiQuaternion& rotation, const NiPoint3& offset)
{
    NiPoint3 moved = position;
    if (offset.z != 0.0f)
    {
        moved += rotation.Rotate(NiPoint3(0.0f, 0.0f, 1.0f)) * offset.z;
    }
    if (offset.x != 0.0f)
    {
        moved += rotation.Rotate(NiPoint3(1.0f, 0.0f, 0.0f)) * offset.x;
    }
    moved.y += offset.y;
    return moved;
}

std::set<KYNOBJID> ObjectsInArea(const NiPoint3& position, float radius, int32_t areaKind)
{
    KYNMsg5002 query;
    query.position = position;
    query.radius = radius;
    query.areaKind = areaKind;
    query.secondMask = false;
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &query, KYN_MSG_SITE);
    // A member of a local is not moved by a plain return, so std::move saves copying the set.
    return std::move(query.objectIDs);
}

uint32_t MaxTargetsParameter(const KYNBehavior::Parameters& parameters)
{
    constexpr uint32_t kDefaultMaxTargets = 100;
    // The key is spelled with a space. A parameter of 0 gives the default of 100, and a negative
    // one wraps to a huge count: -1 becomes 4294967295.
    const auto most = static_cast<uint32_t>(KYNBehavior::ParameterToInt32(
        GetParameter(parameters, u"max targets", static_cast<float>(kDefaultMaxTargets))));
    return most == 0 ? kDefaultMaxTargets : most;
}

bool IsObjectDead(KYNOBJID objectID)
{
    GameMsgWrapper<IsDead> dead(objectID);
    SendToObject(dead);
    return dead.msg.bDead;
}

// More than a question: when the object is blocking, it is also told that a block took place. Call
// it once per attack, or one hit is reported as several blocks.
bool BlocksAttack(KYNOBJID objectID, int32_t attackType)
{
    GameMsgWrapper<GetBlocking> blocking(objectID);
    blocking.msg.iInAttackType = attackType;
    SendToObject(blocking);
    if (!blocking.msg.bOutIsBlocking)
    {
        return false;
    }
    GameMsgWrapper<UpdateBlocking> blocked(objectID);
    blocked.msg.iInAttackType = attackType;
    SendToObject(blocked);
    return true;
}

// Takes ownership of the effect in every case. The message only lends the raw pointer, and the
// unique_ptr holds on until the send succeeds, so a refused effect is destroyed on return and the
// caller must not use it again.
bool FileStatusEffect(KYNOBJID objectID, std::unique_ptr<KYNStatusEffect> effect, int32_t statusID)
{
    if (effect == nullptr)
    {
        return false;
    }
    GameMsgWrapper<AddStatusEffect> add(objectID);
    add.msg.effect = effect.get();
    add.msg.statusID = statusID;
    if (!SendToObject(add))
    {
        GetKynLogger().LogF(3, u"Status effect %d found no status-effect component on %I64d; deleted",
                            statusID, static_cast<int64_t>(objectID));
        return false;
    }
    // The component owns it from here on.
    static_cast<void>(effect.release());
    return true;
}

void RemoveStatusEffectEarly(KYNOBJID objectID, KYNStatusEffect* effect)
{
    // The effect belongs to the object's component, so it is asked to remove it; deleting the
    // pointer here would leave the component with a dangling one.
    GameMsgWrapper<RemoveStatusEffect> remove(objectID);
    remove.msg.effect = effect;
    remove.msg.bIsEarlyRemove = true;
    SendToObject(remove);
}
