#pragma once

#include "gamemessages/GameIds.h"
#include "kyngame/KYNBehavior.h"

#include <cstdint>
#include <set>
#include <string>

class BitStream;
struct BehaviorArgs;

// The skill trace: off at start, flipped by the skill component on ToggleSkillDebugging.
bool IsSkillDebugging();
void SetSkillDebugging(bool on);

// One trace line at level 2: the names of caster and target, the args, then the caller's text. Behaviours
// call it only while the trace is on, so that a cast without it asks no names.
void SkillDebug(const BehaviorArgs* args, const char16_t* format, ...);

// Sends the server the stream of a behaviour that ran after its cast (SyncSkill to the caster), so that the
// server and the other clients replay it; only the originating client of a synchronised cast sends.
void BehaviorSyncSkill(const BehaviorArgs* args, BitStream* stream, const uint32_t* behaviorHandle);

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
