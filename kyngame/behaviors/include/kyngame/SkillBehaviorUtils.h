#pragma once

#include "gamemessages/GameIds.h"
#include "gamemessages/GameMsgWrapper.h"
#include "kyngame/KYNBehavior.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiQuaternion.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>

class BitStream;
class KYNStatusEffect;
struct BehaviorArgs;

// Behaviours act on objects through the game-object interface alone; their messages are kept on the local
// copy of the object unless the behaviour says otherwise. Answers whether the object took the message.
template <typename Message> bool SendToObject(GameMsgWrapper<Message>& wrapper, bool keepLocal = true)
{
    if (keepLocal)
    {
        wrapper.msg.flags |= GameMessageBase::kKeepLocal;
    }
    return GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &wrapper, KYN_MSG_SITE);
}

// The skill trace: off at start, flipped by the skill component on ToggleSkillDebugging.
bool IsSkillDebugging();
void SetSkillDebugging(bool on);

// One trace line at level 2: the names of caster and target, the args, then the caller's text. Behaviours
// call it only while the trace is on, so that a cast without it asks no names.
void SkillDebug(const BehaviorArgs* args, const char16_t* format, ...);

// A trace line when the trace is on; nothing is asked or formatted otherwise.
template <typename... Values>
void SkillTrace(const BehaviorArgs* args, const char16_t* format, Values... values)
{
    if (IsSkillDebugging())
    {
        SkillDebug(args, format, values...);
    }
}

// Sends the server the stream of a behaviour that ran after its cast (SyncSkill to the caster), so that the
// server and the other clients replay it; only the originating client of a synchronised cast sends.
void BehaviorSyncSkill(const BehaviorArgs* args, BitStream* stream, const uint32_t* behaviorHandle);

// A fresh behaviour handle from the object's skill component (GetBehaviorHandle); 0 when it has none.
uint32_t NewBehaviorHandle(KYNOBJID objectID);

// Casts a behaviour that runs after its skill's cast into a stream of its own and sends that stream under
// the behaviour handle (BehaviorSyncSkill); a cast that succeeded is undone at once with the same args, as
// the skill that would undo it is long over. Answers the cast's result.
int32_t CastFollowUpAndSync(KYNBehavior& followUp, BehaviorArgs* args, BitStream* stream,
                            uint32_t behaviorHandle);

// Seconds as whole milliseconds, truncated; NaN and what lies below 0 are 0, what no uint32 holds saturates.
uint32_t SecondsToMS(float seconds);

// Reads a name as the pattern "<word> %d" does: the word, any white space, a decimal integer with an
// optional sign, anything after it ignored; a number past the int32 range saturates. False when the name
// holds no such number.
bool ReadNumberedName(const std::u16string& name, const std::u16string& word, int32_t& number);

// Registers with the caster's skill component a behaviour that waits for its stream from the server; a wait
// of 0 is 20,000 ms. Answers whether the caster took it.
bool PauseSkill(const int32_t* action, BehaviorArgs* args, const uint32_t* behaviorHandle,
                uint32_t waitTimeMS, int32_t templateID);

// Plays the effect on the object and its "special_l_" / "special_r_" variants on what the object holds in the
// slots "special_l" / "special_r".
void HandleShowEffectWithEquipment(KYNOBJID objectID, KYNOBJID secondaryID, int32_t effectID,
                                   const std::u16string& effectName, const char16_t* effectType,
                                   float priority);

// Removes the candidates that the behaviour's "target_enemy", "target_self", "target_friend",
// "include_faction" and "ignore_faction" exclude, judged from the reference object's side.
void filterTargets(std::set<KYNOBJID>& targets, const KYNBehavior::Parameters& parameters,
                   KYNOBJID referenceID);

// A behaviour's effect where it starts (type "cast", priority 1.07) and where it lands ("onhit", 1.08); a
// behaviour without an effect (id 0) plays nothing.
void PlayCastEffect(const KYNBehavior& behavior, KYNOBJID objectID, KYNOBJID secondaryID);
void PlayHitEffect(const KYNBehavior& behavior, KYNOBJID objectID, KYNOBJID secondaryID);

// SetSkillAttackSpeed or SetSkillRunSpeed; the buffs that take a change back name no caster.
template <typename Message> void SendSpeedModifier(KYNOBJID objectID, int32_t modifier, KYNOBJID casterID = 0)
{
    GameMsgWrapper<Message> speed(objectID);
    speed.msg.Modifier = modifier;
    speed.msg.Caster = casterID;
    SendToObject(speed);
}

// Whether the object holds less of a resource than its maximum (Current and Maximum are its two queries); an
// object that answers neither holds 0 of 0.
template <typename Current, typename Maximum>
bool IsBelowMaximum(KYNOBJID objectID, int32_t Current::*current, int32_t Maximum::*maximum)
{
    GameMsgWrapper<Current> now(objectID);
    SendToObject(now);
    GameMsgWrapper<Maximum> most(objectID);
    SendToObject(most);
    return now.msg.*current < most.msg.*maximum;
}

// The object's rotation (GetRotation); identity when it does not answer.
NiQuaternion RotationOfObject(KYNOBJID objectID);

// A point moved from a position along a rotation's forward (z) and right (x) axes and then up in the world,
// as behaviours place what starts at their caster; a zero offset along an axis is not applied.
NiPoint3 OffsetAlongRotation(const NiPoint3& position, const NiQuaternion& rotation, const NiPoint3& offset);

// The objects of an area query (KYNMsg5002): kind 0 the axis-aligned box whose half-size is the radius, kind
// 1 the objects whose shapes reach into the sphere.
std::set<KYNOBJID> ObjectsInArea(const NiPoint3& position, float radius, int32_t areaKind);

// The "max targets" of a targeting behaviour as an unsigned count; 0 (and no row) mean 100.
uint32_t MaxTargetsParameter(const KYNBehavior::Parameters& parameters);

// Whether the object says it is dead; an object that does not answer is alive.
bool IsObjectDead(KYNOBJID objectID);

// Whether the object blocks an attack of the type (1 damage, 2 knockback, 4 stun); a block is reported to
// the blocker (UpdateBlocking) so that it can count it.
bool BlocksAttack(KYNOBJID objectID, int32_t attackType);

// Hands the effect to the object's status-effect component (AddStatusEffect under the status id). An effect
// that no component takes is deleted here rather than left without an owner. Answers whether it was taken.
bool FileStatusEffect(KYNOBJID objectID, std::unique_ptr<KYNStatusEffect> effect, int32_t statusID);

// Has the object's status-effect component end a filed effect, early, at its next pass; from then on the
// component's queries no longer report it.
void RemoveStatusEffectEarly(KYNOBJID objectID, KYNStatusEffect* effect);
