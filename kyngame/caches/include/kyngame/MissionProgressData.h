#pragma once

#include "kyngame/KYNMissionTask.h"

#include <string>
#include <vector>

// What a mission reports of its progress: whether it is an achievement, one UI record per task and its
// description.
struct MissionProgressData
{
    bool achievement = false;
    std::vector<MissionTaskUIData> tasks;
    std::u16string description;
};
