#pragma once

#include "gamemessages/FriendData.h"
#include "gamemessages/IgnoreData.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Reads the lists the chat server sends the local player, as the network client hands them on: a count and
// the bytes after it. Entries are read only as far as the bytes go (a count that promises more is logged
// once), and every text ends at its field's end when it has no zero.
class SocialListReader
{
public:
    static constexpr size_t kNameUnits = 33;
    static constexpr size_t kNameBytes = 2 * kNameUnits;
    // u8 online, the zone, then the name.
    static constexpr size_t kFriendEntryBytes = 1 + 2 * kNameBytes;
    static constexpr size_t kIgnoreEntryBytes = kNameBytes;

    struct Friend
    {
        uint8_t online = 0;
        std::u16string zone;
        std::u16string name;
    };

    static std::vector<Friend> ReadFriends(const char* buffer, uint32_t count, size_t bytes);
    static std::vector<std::u16string> ReadIgnores(const char* buffer, uint32_t count, size_t bytes);
    // A UTF-16LE field of its units, up to its first zero.
    static std::u16string ReadField(const unsigned char* field, size_t units);
};
