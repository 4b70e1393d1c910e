#pragma once

#include <cstdint>
#include <set>
#include <string>

// One named group of item templates within one inventory type, as the inventory keeps it and the UI lists it.
struct InventoryGroup
{
    std::string id;
    bool locked = false;
    std::u16string name;
    std::set<int32_t> templateIDs;
};
