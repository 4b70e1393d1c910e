#pragma once

#include <cstdint>

// One row of the kinds table: the kind's index, its technique names by level (each followed by its
// shadow-receiving name, empty where there is none) and its pass masks (0 keeps the defaults).
struct ShaderKindRow
{
    int32_t kindIndex = -1;
    const char* names[6] = {"", "", "", "", "", ""};
    int32_t passes = 0;
};
