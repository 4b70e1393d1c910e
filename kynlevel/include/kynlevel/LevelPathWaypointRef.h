#pragma once

#include <cstdint>

class LevelPath;

// One waypoint named by its index on its path; the empty reference is {0, none}.
struct LevelPathWaypointRef
{
    uint32_t index = 0;
    const LevelPath* path = nullptr;
};
