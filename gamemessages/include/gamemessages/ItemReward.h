#pragma once

#include "gamemessages/GameIds.h"

#include <cstdint>

// One item reward of the inventory: the object template and how many of it; the pick-up query carries lists
// of them between the vendor, loot and mission code and the inventory. It never leaves the process.
struct ItemReward
{
    ZIM templateID = 0;
    int32_t count = 0;
};
