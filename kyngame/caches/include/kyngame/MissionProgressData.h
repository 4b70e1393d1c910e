#pragma once

#include "kynutil/KynNameValue.h"

#include <string>
#include <vector>

// What a mission reports of its progress: whether it is an achievement, one entry per task (each task's own
// record) and its description.
struct MissionProgressData
{
    bool achievement = false;
    std::vector<KynNameValue> tasks;
    std::u16string description;
};
