#pragma once

#include <cstdint>
#include <string>

// One entry of the local player's friends list as the list queries hand it out.
struct FriendData
{
    uint8_t online = 0; // 0 offline, else online
    uint16_t id = 0;    // the client's running number of the entry
    std::u16string name;
    std::u16string zone; // where the friend is, as the server names it
};
