#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One entry of an object's skill list as skill-list queries answer it; scripts see only the skill id. The
// cast type is the castOnType of the skill's ObjectSkills row (2: cast on pickup). The skill component adds
// the skill's name, imagination cost and cooldown for the lists it answers from its own skills.
struct SkillInfo
{
    int32_t skillID = 0;
    int32_t castType = 0;
    int32_t aiCombatWeight = 0;
    std::u16string name;
    int32_t imaginationCost = 0;
    int32_t cooldownGroup = -1;
    float cooldown = 0.0f;
};

// An object's skills in the order its skill component holds them.
using TSkillInfoCnt = std::vector<SkillInfo>;
