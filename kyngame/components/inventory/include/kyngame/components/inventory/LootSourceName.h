#pragma once

#include <cstdint>

// The name the UI shows for where loot came from; unknown types are "none".
const char* LootSourceName(uint32_t lootSourceType);
