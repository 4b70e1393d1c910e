#pragma once

#include <cstdint>
#include <string>

// One "DeletionRestrictions" row as the inventory tests an item against it.
struct DeletionRestrictionRecord
{
    bool restricted = false;
    std::u16string ids;
    int32_t checkType = 5;
};
