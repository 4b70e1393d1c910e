#pragma once

#include "gamemessages/GuildData.h"

#include <cstddef>
#include <cstdint>

// Reads the packed member list that the chat server's guild packet carries (entries of 142 bytes, no header,
// little-endian) into a guild record, never past the bytes that arrived.
class GuildMemberList
{
public:
    static constexpr size_t kEntryBytes = 142;
    static constexpr size_t kNameUnits = 33;

    // Fills members and memberList from the first numMembers entries of the buffer. A count that promises
    // more entries than bufferBytes holds reads the whole entries present and returns false (logged); a
    // player id that comes twice keeps its first entry.
    static bool Read(const char* buffer, uint32_t numMembers, size_t bufferBytes, GuildData& data);
    // The display order: online members first, each group sorted by the lower-cased name.
    static void SortForDisplay(std::vector<GuildMember>& list);
};
