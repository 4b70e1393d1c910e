#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One entry of an object's skill list as skill-list queries answer it; scripts see only the skill id.
struct SkillInfo
{
    int32_t skillID = 0;
    int32_t imaginationCost = 0;
    int32_t cooldownGroup = 0;
    // The skill's localised name and its cooldown in seconds, for the skill lists the client shows.
    std::u16string name;
    float cooldown = 0.0f;
};

// An object's skills in the order its skill component holds them.
using TSkillInfoCnt = std::vector<SkillInfo>;
