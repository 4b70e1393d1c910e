#pragma once

#include <cstdint>

// The 64-bit id of a game object; 0 names no object.
using KYNOBJID = uint64_t;

// The number of an object template in the game data.
using ZIM = int32_t;
