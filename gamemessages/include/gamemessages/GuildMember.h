#pragma once

#include <cstdint>
#include <string>

// One member of the local player's guild as the guild window shows it.
struct GuildMember
{
    std::u16string name;
    std::u16string zoneName;
    uint8_t rank = 0;
    bool online = false;
};
