/*
 * Decodes friend and ignore lists from raw bytes. Both readers let WholeEntries cut the promised
 * count to what the bytes hold, then step through the buffer in fixed strides, so a short buffer
 * gives a shorter list.
 */
#include "kyngame/components/character/SocialListReader.h"

#include "kynutil/KynLogger.h"

#include <algorithm>

namespace
{
// The whole entries present, the count's promise logged when the bytes fall short of it.
size_t WholeEntries(const char* buffer, uint32_t count, size_t bytes, size_t entryBytes, const char16_t* what)
{
    // A null buffer holds nothing, whatever its length. Division drops a partial last entry: with
    // 10-byte entries, 25 bytes hold 2, and a count of 3 is cut to 2.
    const size_t present = buffer != nullptr ? bytes / entryBytes : 0;
    if (count > present)
    {
        GetKynLogger().LogF(3, u"%s list promises %u entries but holds %u", what, count,
                            static_cast<uint32_t>(present));
    }
    return std::min<size_t>(count, present);
}
} // namespace

// Stops at the first zero unit or after the given number of units, so a full field needs no
// terminator.
std::u16string SocialListReader::ReadField(const unsigned char* field, size_t units)
{
    std::u16string text;
    for (size_t i = 0; i < units; ++i)
    {
        // Low byte first: 0x41 0x00 gives 0x0041, the letter A, whatever the host's byte order or
        // the field's alignment.
        const auto unit = static_cast<char16_t>(field[2 * i] | (field[2 * i + 1] << 8));
        if (unit == 0)
        {
            break;
        }
        text += unit;
    }
    return text;
}

std::vector<SocialListReader::Friend> SocialListReader::ReadFriends(const char* buffer, uint32_t count,
                                                                    size_t bytes)
{
    std::vector<Friend> friends;
    const size_t whole = WholeEntries(buffer, count, bytes, kFriendEntryBytes, u"Friends");
    const auto* at = reinterpret_cast<const unsigned char*>(buffer);
    friends.reserve(whole);
    for (size_t i = 0; i < whole; ++i, at += kFriendEntryBytes)
    {
        Friend entry;
        // One byte of online state comes first, then the zone, then the name.
        entry.online = at[0];
        entry.zone = ReadField(at + 1, kNameUnits);
        entry.name = ReadField(at + 1 + kNameBytes, kNameUnits);
        friends.push_back(std::move(entry));
    }
    return friends;
}

std::vector<std::u16string> SocialListReader::ReadIgnores(const char* buffer, uint32_t count, size_t bytes)
{
    std::vector<std::u16string> names;
    const size_t whole = WholeEntries(buffer, count, bytes, kIgnoreEntryBytes, u"Ignore");
    const auto* at = reinterpret_cast<const unsigned char*>(buffer);
    names.reserve(whole);
    for (size_t i = 0; i < whole; ++i, at += kIgnoreEntryBytes)
    {
        names.push_back(ReadField(at, kNameUnits));
    }
    return names;
}
