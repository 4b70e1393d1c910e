/*
 * Maps a loot source number to a lower-case name by array index: 1 gives "chest", 11 gives
 * "brick", and 12 or more falls back to "none".
 */
#include "kyngame/components/inventory/LootSourceName.h"

#include <array>

const char* LootSourceName(uint32_t lootSourceType)
{
    static constexpr std::array<const char*, 12> kNames = {"none",     "chest",       "mission", "mail",
                                                           "currency", "achievement", "trade",   "quickbuild",
                                                           "deletion", "activity",    "pickup",  "brick"};
    return lootSourceType < kNames.size() ? kNames[lootSourceType] : "none";
}
