#pragma once

#include "gamemessages/GameIds.h"

#include <cstdint>

// One item reward of the inventory: what the vendor, loot and mission code ask the pick-up query to fit, and
// how the inventory answers where each part of it goes. It never leaves the process.
struct ItemReward
{
    ZIM templateID = 0;
    uint32_t count = 0;
    // 0: the bag the template's item type names.
    int32_t bag = 0;
    // Carried through into the answers unchanged.
    int32_t extra = 0;
    // 0: a new item.
    KYNOBJID itemID = 0;
    // -1: none.
    int32_t slot = -1;
    uint64_t subkey = 0;
};
