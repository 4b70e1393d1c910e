#pragma once

#include <cstdint>
#include <vector>

// One entry of an object's skill list as skill-list queries answer it; scripts see only the skill id.
struct SkillInfo
{
    int32_t skillID = 0;
    int32_t imaginationCost = 0;
    int32_t cooldownGroup = 0;
};

// An object's skills in the order its skill component holds them.
using TSkillInfoCnt = std::vector<SkillInfo>;
