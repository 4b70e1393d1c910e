/*
 * Checks the byte image of chat server requests. A table pairs each packet id with the body it
 * should carry, and the request built from it is compared with a 15-byte header followed by that
 * body. A second test takes the 66-byte name field to its limits: the longest name, one unit too
 * many, a short name over a long one, and a request without the field.
 */
#include "kyngame/components/character/ChatServerRequest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using R = ChatServerRequest;

// The header every request starts with: connection type 2, the packet id, a zero byte, a zero u64.
std::vector<uint8_t> Header(uint8_t id)
{
    // Two bytes of connection type, four of packet id with the low byte first, one zero byte and
    // eight more make 15, so a body starts at index 15.
    return {2, 0, id, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
}
std::vector<uint8_t> Bytes(const R& request)
{
    return {request.GetBytes(), request.GetBytes() + request.GetSize()};
}

TEST(ChatServerRequestTest, EveryRequestHasItsGoldenBytes)
{
    struct Case
    {
        R::PacketID id;
        std::u16string name;
        // A negative value means SetByte is not called, which leaves 0 usable as a real body byte.
        int byte;
        std::vector<uint8_t> body;
    };
    // "Bo" as UTF-16LE in its field of 66 bytes, the rest zero.
    std::vector<uint8_t> bo(66, 0);
    bo[0] = 'B';
    bo[2] = 'o';
    const std::vector<uint8_t> zeroName(66, 0);
    const Case cases[] = {
        {R::MSG_CHAT_ADD_FRIEND, u"Bo", -1, bo},      {R::MSG_CHAT_REMOVE_FRIEND, u"Bo", -1, bo},
        {R::MSG_CHAT_GET_FRIENDS_LIST, u"", -1, {}},  {R::MSG_CHAT_ADD_IGNORE, u"Bo", -1, bo},
        {R::MSG_CHAT_REMOVE_IGNORE, u"Bo", -1, bo},   {R::MSG_CHAT_GET_IGNORE_LIST, u"", -1, {}},
        {R::MSG_CHAT_TEAM_INVITE, u"Bo", -1, bo},     {R::MSG_CHAT_TEAM_INVITE_RESPONSE, u"", 1, {1}},
        {R::MSG_CHAT_TEAM_KICK, u"Bo", -1, bo},       {R::MSG_CHAT_TEAM_LEAVE, u"", -1, zeroName},
        {R::MSG_CHAT_TEAM_SET_LOOT, u"", 0, {0}},     {R::MSG_CHAT_TEAM_SET_LEADER, u"Bo", -1, bo},
        {R::MSG_CHAT_TEAM_GET_STATUS, u"", -1, {}},   {R::MSG_CHAT_GUILD_INVITE_RESPONSE, u"", 1, {1}},
        {R::MSG_CHAT_GUILD_GET_ALL, u"", -1, {}},     {R::MSG_CHAT_GUILD_INVITE, u"Bo", -1, bo},
        {R::MSG_CHAT_GUILD_LEAVE, u"", -1, zeroName}, {R::MSG_CHAT_GUILD_KICK, u"Bo", -1, bo},
    };
    // Equals the number of rows above, so a request type added to the class without a row here
    // fails the test.
    EXPECT_EQ(R::end() - R::begin(), 18);
    for (const Case& c : cases)
    {
        R request(c.id);
        if (!c.name.empty())
        {
            EXPECT_TRUE(request.SetName(c.name)) << c.id;
        }
        if (c.byte >= 0)
        {
            request.SetByte(static_cast<uint8_t>(c.byte));
        }
        std::vector<uint8_t> expected = Header(static_cast<uint8_t>(c.id));
        expected.insert(expected.end(), c.body.begin(), c.body.end());
        EXPECT_EQ(Bytes(request), expected) << R::Find(c.id)->name;
        EXPECT_EQ(request.GetID(), c.id);
    }
    EXPECT_EQ(R::Find(20), nullptr);
}

TEST(ChatServerRequestTest, ANameOfThirtyTwoFitsAndOneOfThirtyThreeIsRefusedWhole)
{
    R request(R::MSG_CHAT_TEAM_INVITE);
    const std::u16string longest(32, u'\u0416');
    ASSERT_TRUE(request.SetName(longest));
    const std::vector<uint8_t> bytes = Bytes(request);
    // 15 header bytes plus 66 for the name: 32 units of two bytes and a two-byte terminator.
    ASSERT_EQ(bytes.size(), 81u);
    for (size_t i = 0; i < 32; ++i)
    {
        // The low byte of U+0416 comes first, so unit 0 puts 0x16 at index 15 and 0x04 at index
        // 16.
        EXPECT_EQ(bytes[15 + 2 * i], 0x16);
        EXPECT_EQ(bytes[16 + 2 * i], 0x04);
    }
    EXPECT_EQ(bytes[79], 0) << "the terminating zero";
    EXPECT_EQ(bytes[80], 0);

    EXPECT_FALSE(request.SetName(std::u16string(33, u'x')));
    EXPECT_EQ(Bytes(request), bytes) << "the field keeps what it held";
    // A shorter name after a longer one leaves no rest of the old one behind.
    ASSERT_TRUE(request.SetName(u"A"));
    EXPECT_EQ(Bytes(request)[15], 'A');
    // The single unit takes indexes 15 and 16, so leftovers of the 32-unit name would show from 17
    // on.
    for (size_t i = 17; i < 81; ++i)
    {
        EXPECT_EQ(Bytes(request)[i], 0) << i;
    }
    EXPECT_FALSE(R(R::MSG_CHAT_GET_FRIENDS_LIST).SetName(u"A")) << "no name field";
}
} // namespace
