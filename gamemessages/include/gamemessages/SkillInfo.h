#pragma once

#include <cstdint>
#include <vector>

// One entry of an object's skill list as skill-list queries answer it (12 bytes); scripts see only the skill
// id. The cast type is the castOnType of the skill's ObjectSkills row (2: cast on pickup).
struct SkillInfo
{
    int32_t skillID = 0;
    int32_t castType = 0;
    int32_t aiCombatWeight = 0;
};

// An object's skills in the order its skill component holds them.
using TSkillInfoCnt = std::vector<SkillInfo>;
