#pragma once

#include <cstdint>
#include <map>

// The result of a loot roll: item template number -> number of items rolled, by ascending template number.
using LOOT_RETURN = std::map<int32_t, int32_t>;
