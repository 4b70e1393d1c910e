/*
 * Checks how GuildMemberList::Read turns a packed buffer of member entries into the members map
 * and the memberList of a GuildData. AddEntry writes the bytes at fixed offsets, and the tests
 * read them into a new record. They cover display order, name slots without a terminator, repeated
 * ids, and counts that don't match the bytes present.
 */
#include "gamemessages/GuildMemberList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Appends one packed member entry: rank, online byte, 33-unit name slot, id, 33-unit zone slot.
void AddEntry(std::vector<char>& buffer, uint8_t rank, uint8_t online, const std::u16string& name,
              KYNOBJID id, const std::u16string& zone)
{
    const size_t start = buffer.size();
    buffer.resize(start + GuildMemberList::kEntryBytes, 0);
    // Taken after the resize, which may move the buffer. The zero fill also ends a short name with
    // a NUL.
    char* entry = buffer.data() + start;
    entry[0] = static_cast<char>(rank);
    entry[1] = static_cast<char>(online);
    auto putName = [](char* slot, const std::u16string& text)
    {
        for (size_t i = 0; i < text.size() && i < GuildMemberList::kNameUnits; ++i)
        {
            slot[2 * i] = static_cast<char>(text[i] & 0xFF);
            slot[2 * i + 1] = static_cast<char>(text[i] >> 8);
        }
    };
    putName(entry + 2, name);
    for (int i = 0; i < 8; ++i)
        entry[68 + i] = static_cast<char>((id >> (8 * i)) & 0xFF);
    putName(entry + 76, zone);
}
} // namespace

TEST(GuildMemberList, ReadsEntriesIntoTheRecordInDisplayOrder)
{
    std::vector<char> buffer;
    AddEntry(buffer, 3, 0, u"zed", 0x0102030405060708ull, u"Harbour");
    AddEntry(buffer, 1, 2, u"Bob", 20, u"Forest");
    AddEntry(buffer, 2, 1, u"alice", 30, u"Forest");
    AddEntry(buffer, 4, 0, u"Amy", 40, u"");

    GuildData data;
    ASSERT_TRUE(GuildMemberList::Read(buffer.data(), 4, buffer.size(), data));
    ASSERT_EQ(data.members.size(), 4u);
    const GuildMember& zed = data.members.at(0x0102030405060708ull);
    EXPECT_EQ(zed.name, u"zed");
    EXPECT_EQ(zed.zoneName, u"Harbour");
    EXPECT_EQ(zed.rank, 3);
    EXPECT_FALSE(zed.online);
    EXPECT_TRUE(data.members.at(20).online) << "any non-zero online byte counts";

    std::vector<std::u16string> order;
    for (const GuildMember& m : data.memberList)
        order.push_back(m.name);
    // Online members come first, then names sort without regard to case: by code unit, 'B' (0x42)
    // would precede 'a' (0x61). Rank plays no part, since the ranks here run 2, 1, 4, 3.
    EXPECT_EQ(order, (std::vector<std::u16string>{u"alice", u"Bob", u"Amy", u"zed"}));
}

TEST(GuildMemberList, NamesStopAtTheirSlotAndTheFirstOfTwoIdsStays)
{
    const std::u16string full(33, u'x');
    std::vector<char> buffer;
    // With 33 units in the slot, no NUL separates the name from the id bytes at offset 68.
    AddEntry(buffer, 1, 1, full, 5, full);
    AddEntry(buffer, 2, 0, u"again", 5, u"");
    GuildData data;
    ASSERT_TRUE(GuildMemberList::Read(buffer.data(), 2, buffer.size(), data));
    ASSERT_EQ(data.members.size(), 1u);
    EXPECT_EQ(data.members.at(5).name, full) << "a name without a NUL fills its slot and no more";
    EXPECT_EQ(data.members.at(5).zoneName, full);
    EXPECT_EQ(data.memberList.size(), 1u);
}

TEST(GuildMemberList, ACountBeyondTheBytesPresentReadsOnlyWholeEntries)
{
    std::vector<char> buffer;
    AddEntry(buffer, 1, 1, u"one", 1, u"");
    AddEntry(buffer, 1, 1, u"two", 2, u"");
    buffer.resize(buffer.size() + 100, 'z'); // a partial third entry
    const struct
    {
        // Either huge count times the entry size exceeds 32 bits, so a product of that width would
        // wrap. Spare bytes alone are no error: count 2 succeeds with 100 left over.
        uint32_t count;
        bool whole;
        size_t read;
    } kCases[] = {
        {0, true, 0}, {2, true, 2}, {3, false, 2}, {2147483647u, false, 2}, {4294967295u, false, 2}};
    for (const auto& c : kCases)
    {
        GuildData data;
        data.guildName = u"kept";
        EXPECT_EQ(GuildMemberList::Read(buffer.data(), c.count, buffer.size(), data), c.whole) << c.count;
        EXPECT_EQ(data.members.size(), c.read) << c.count;
        EXPECT_EQ(data.guildName, u"kept");
    }
    GuildData none;
    EXPECT_FALSE(GuildMemberList::Read(nullptr, 1, 500, none));
    EXPECT_TRUE(none.members.empty());
}
