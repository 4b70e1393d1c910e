#pragma once

#include <cstdint>

struct BehaviorArgs;

// The skill trace: off at start, flipped by the skill component on ToggleSkillDebugging.
bool IsSkillDebugging();
void SetSkillDebugging(bool on);

// One trace line at level 2: the names of caster and target, the args, then the caller's text. Behaviours
// call it only while the trace is on, so that a cast without it asks no names.
void SkillDebug(const BehaviorArgs* args, const char16_t* format, ...);
