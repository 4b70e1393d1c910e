#pragma once

#include <cstdint>
#include <string>

// One entry of the local player's ignore list as the list queries hand it out.
struct IgnoreData
{
    uint16_t id = 0; // the client's running number of the entry
    std::u16string name;
};
