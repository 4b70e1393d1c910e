/*
 * Unpacks a guild member list from fixed-size binary entries into a map by object id and a list
 * sorted for display. Both are cleared first, and a short buffer still yields the whole entries it
 * holds, with false as the result.
 */
#include "gamemessages/GuildMemberList.h"

#include "kynutil/KynLogger.h"
#include "kynutil/KynTextHelpers.h"

#include <algorithm>

namespace
{
uint16_t ReadU16(const unsigned char* p)
{
    // The low byte comes first whatever the host's own order: 0x34 0x12 gives 0x1234.
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint64_t ReadU64(const unsigned char* p)
{
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

// A name slot of 33 code units, up to its first NUL.
std::u16string ReadName(const unsigned char* p)
{
    std::u16string name;
    for (size_t i = 0; i < GuildMemberList::kNameUnits; ++i)
    {
        const char16_t c = static_cast<char16_t>(ReadU16(p + 2 * i));
        if (c == 0)
            break;
        name += c;
    }
    return name;
}

} // namespace

bool GuildMemberList::Read(const char* buffer, uint32_t numMembers, size_t bufferBytes, GuildData& data)
{
    data.members.clear();
    data.memberList.clear();
    // The division drops a trailing partial entry, and a null buffer counts as holding none.
    size_t present = buffer ? bufferBytes / kEntryBytes : 0;
    const bool whole = numMembers <= present;
    if (!whole)
        GetKynLogger().LogF(3, u"Guild member list promises %u members but holds %u", numMembers,
                            static_cast<unsigned>(present));
    const size_t count = std::min<size_t>(numMembers, present);
    const auto* bytes = reinterpret_cast<const unsigned char*>(buffer);
    for (size_t i = 0; i < count; ++i)
    {
        const unsigned char* entry = bytes + i * kEntryBytes;
        GuildMember member;
        member.rank = entry[0];
        member.online = entry[1] != 0;
        // The 33 units take 66 bytes, so this slot ends at 68, where the eight-byte id starts; the
        // zone name follows at 76.
        member.name = ReadName(entry + 2);
        member.zoneName = ReadName(entry + 76);
        const KYNOBJID id = ReadU64(entry + 68);
        // For a repeated id the first entry wins, and the list skips the later one too.
        if (data.members.emplace(id, member).second)
            data.memberList.push_back(member);
    }
    SortForDisplay(data.memberList);
    return whole;
}

void GuildMemberList::SortForDisplay(std::vector<GuildMember>& list)
{
    std::stable_sort(list.begin(), list.end(),
                     [](const GuildMember& a, const GuildMember& b)
                     {
                         // Online members come first, then names ignoring case; the stable sort
                         // keeps ties in arrival order.
                         if (a.online != b.online)
                             return a.online;
                         return LessIgnoringCaseW(a.name, b.name);
                     });
}
