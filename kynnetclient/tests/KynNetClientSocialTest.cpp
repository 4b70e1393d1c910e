/*
 * Feeds hand-built server packets straight into the client and checks what the player would
 * notice: game messages to the local player, chat lines and UI messages. The fixture enters the
 * world first, then answers the questions the client asks about ignored names and team size from
 * fields the tests set beforehand. A packet is handled within the call that delivers it, so the
 * results can be read at once. Many cases are cut short or claim more entries than they carry, to
 * show that counts in a packet are checked against its bytes.
 */
#include "NetClientFixture.h"

#include "gamemessages/AddFriendResponseMsg.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/DisplayChatBubble.h"
#include "gamemessages/GetName.h"
#include "gamemessages/GuildMemberList.h"
#include "gamemessages/IsPlayerInIgnoreListMsg.h"
#include "gamemessages/PopulateGuild.h"
#include "gamemessages/RepopulateFriendsListMsg.h"
#include "gamemessages/RepopulateIgnoreListMsg.h"
#include "gamemessages/TeamGetSizeMsg.h"
#include "gamemessages/UpdateFriendMsg.h"
#include "kyngame/KYNReplicaWString.h"
#include "kynnetclient/KynNetClient.h"
#include "kynnetclient/PacketHeader.h"
#include "kynruzadezoreru/BBBMsg2024.h"
#include "kynui/UISendMessage.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// The world entered, and a packet builder for what the chat server sends the client.
class SocialFixture : public NetClientFixture
{
protected:
    // Entering the world comes first, because it gives the local player's id. The records are
    // cleared at the end so that the tests do not see the messages of the login.
    SocialFixture()
    {
        EnterWorld();
        local = net->server.GetReceived().loggedIn;
        // Questions get their answer written into the message; reports have their fields copied
        // out. Messages that are not game messages count as not handled.
        gameObjects.answer = [this](BaseMessage& message)
        {
            if (message.msgID != GameMsgWrapperBase::kMessageID)
            {
                return false;
            }
            GameMessageBase& game = static_cast<GameMsgWrapperBase&>(message).GetGameMessage();
            switch (game.messageID)
            {
            case IsPlayerInIgnoreListMsg::kID:
                // Just the one name in ignoredName counts as ignored.
                static_cast<IsPlayerInIgnoreListMsg&>(game).bIsIgnored =
                    static_cast<IsPlayerInIgnoreListMsg&>(game).wsName == ignoredName;
                return true;
            case TeamGetSizeMsg::kID:
                static_cast<TeamGetSizeMsg&>(game).size = teamSize;
                return true;
            case AddFriendResponseMsg::kID:
                friendZone = static_cast<AddFriendResponseMsg&>(game).wsZoneName;
                return true;
            case UpdateFriendMsg::kID:
                friendZone = static_cast<UpdateFriendMsg&>(game).wsZoneName;
                return true;
            case GetName::kID:
                static_cast<GetName&>(game).name = u"Alpha";
                return true;
            case PopulateGuild::kID:
                guildMembers = static_cast<PopulateGuild&>(game).uiNumMembers;
                // The pointer is kept as it came, without a copy, so a test can check that it
                // points into the delivered packet. It is good no longer than that packet.
                guildBuffer = static_cast<PopulateGuild&>(game).pGuildBuffer;
                guildBufferBytes = static_cast<PopulateGuild&>(game).pGuildBufferBytes;
                return true;
            case RepopulateFriendsListMsg::kID:
                listCount = static_cast<RepopulateFriendsListMsg&>(game).uiNumFriends;
                listBytes = static_cast<RepopulateFriendsListMsg&>(game).friendBufferBytes;
                // The first byte is read only when there is one; -1 stands for an empty buffer,
                // whose pointer must not be followed.
                listFirstByte =
                    listBytes > 0 ? *static_cast<RepopulateFriendsListMsg&>(game).friendBuffer : -1;
                return true;
            case RepopulateIgnoreListMsg::kID:
                listCount = static_cast<RepopulateIgnoreListMsg&>(game).uiNumIgnores;
                listBytes = static_cast<RepopulateIgnoreListMsg&>(game).IgnoreBufferBytes;
                listFirstByte =
                    listBytes > 0 ? *static_cast<RepopulateIgnoreListMsg&>(game).IgnoreBuffer : -1;
                return true;
            default:
                return true;
            }
        };
        gameObjects.seenMessages.clear();
        ui.seenMessages.clear();
    }

    // Builds a packet piece by piece, the header coming from the constructor. The pieces return
    // the packet itself, so that a body can be written as one chain.
    struct Packet
    {
        explicit Packet(uint32_t id)
        {
            PacketHeader header;
            header.connectionType = KYN_CONN_CLIENT;
            header.packetID = id;
            header.Write(stream);
        }
        // The type of the argument sets the width on the wire, so the casts in the cases matter:
        // uint8_t(0) is one byte, uint16_t(2) is two.
        template <typename T> Packet& Add(T value)
        {
            stream.Write(value);
            return *this;
        }
        Packet& Text(const std::u16string& text)
        {
            KYNReplicaWString::Write(stream, text);
            return *this;
        }
        // Filler bytes that count up from 0 and start again after 255. As the first is 0, a reader
        // that begins one byte late sees 1 and is found out.
        Packet& Bytes(uint32_t count)
        {
            for (uint32_t i = 0; i < count; ++i)
            {
                stream.Write(static_cast<uint8_t>(i));
            }
            return *this;
        }
        BitStream stream;
    };

    // Hands the bytes over as if they had come on the world connection. The packet must outlive
    // the checks, since list messages point into it.
    void Deliver(Packet& packet)
    {
        network->GetClient().HandlePacket(KYN_CONN_WORLD, packet.stream.GetData(),
                                          packet.stream.GetNumberOfBytesUsed());
    }
    // The game messages the local player got, in order, without the questions the client asked it.
    std::vector<int32_t> ToLocalPlayer() const
    {
        std::vector<int32_t> ids;
        for (const RecordingInterface::Seen& seen : gameObjects.seenMessages)
        {
            // These three are asked by the client while it handles a packet, so they are left out
            // of what counts as a result.
            const bool question = seen.gameMessageID == IsPlayerInIgnoreListMsg::kID ||
                                  seen.gameMessageID == TeamGetSizeMsg::kID ||
                                  seen.gameMessageID == GetName::kID;
            if (!question && seen.target == local)
            {
                ids.push_back(seen.gameMessageID);
            }
        }
        return ids;
    }
    // Counts the messages sent to the UI by name, the form in which chat lines arrive, and not
    // their texts.
    size_t ChatLines() const
    {
        size_t count = 0;
        for (const RecordingInterface::Seen& seen : ui.seenMessages)
        {
            count += seen.id == UISendMessage::kID ? 1 : 0;
        }
        return count;
    }

    KYNOBJID local = 0;
    std::u16string ignoredName;
    std::u16string friendZone;
    uint32_t teamSize = 0;
    uint32_t guildMembers = 0;
    const char* guildBuffer = nullptr;
    uint32_t guildBufferBytes = 0;
    uint32_t listCount = 0;
    uint32_t listBytes = 0;
    char listFirstByte = -1;
};

// A list cut short goes on with the bytes that are there, so that its reader takes the whole entries only.
TEST_F(SocialFixture, ListsCutShortGoOnWithTheLengthTheyHave)
{
    struct Case
    {
        uint32_t packetID;
        uint16_t count;
        uint32_t bytes;
    };
    // The first case claims three friends but brings 2 * 133 + 40 = 306 bytes, two whole entries
    // and part of a third. The last claims one entry and brings none.
    const Case cases[] = {
        {MSG_CLIENT_GET_FRIENDS_LIST_RESPONSE, 3, 2 * 133 + 40},
        {MSG_CLIENT_GET_IGNORE_LIST_RESPONSE, 2, 66 + 10},
        {MSG_CLIENT_GET_IGNORE_LIST_RESPONSE, 1, 0},
    };
    for (const Case& c : cases)
    {
        // A value that no case expects, so a message that fails to arrive is noticed even where
        // the right length is 0.
        listBytes = 12345;
        Packet packet(c.packetID);
        packet.Add(uint8_t(0)).Add(c.count).Bytes(c.bytes);
        Deliver(packet);
        EXPECT_EQ(listCount, c.count) << c.packetID;
        EXPECT_EQ(listBytes, c.bytes) << c.packetID;
        if (c.bytes > 0)
        {
            // Seven bytes of header, one of result and two of count put the list at byte 10 of the
            // packet, where the filler begins with 0.
            EXPECT_EQ(listFirstByte, 0) << "the buffer starts right after the count";
        }
    }
}

// A result byte of 0 gives the game message and any other value a chat line instead. An empty
// friends list gives neither, and the update notice begins with the online byte, having no result.
TEST_F(SocialFixture, FriendAndIgnoreRepliesBecomeGameMessagesOrChatLines)
{
    struct Case
    {
        const char* what;
        std::function<void(Packet&)> body;
        uint32_t packetID;
        std::vector<int32_t> messages;
        size_t chatLines;
    } cases[] = {
        {"friends list",
         [](Packet& p) { p.Add(uint8_t(0)).Add(uint16_t(2)).Bytes(20); },
         MSG_CLIENT_GET_FRIENDS_LIST_RESPONSE,
         {252},
         0},
        {"empty friends list",
         [](Packet& p) { p.Add(uint8_t(0)).Add(uint16_t(0)); },
         MSG_CLIENT_GET_FRIENDS_LIST_RESPONSE,
         {},
         0},
        {"friends list error",
         [](Packet& p) { p.Add(uint8_t(3)).Add(uint16_t(2)); },
         MSG_CLIENT_GET_FRIENDS_LIST_RESPONSE,
         {},
         1},
        {"friend added",
         [](Packet& p) { p.Add(uint8_t(0)).Add(uint8_t(1)).Text(u"Bob").Text(u"Zone"); },
         MSG_CLIENT_ADD_FRIEND_RESPONSE,
         {247},
         0},
        {"friend not added",
         [](Packet& p) { p.Add(uint8_t(2)).Add(uint8_t(0)).Text(u"Bob").Text(u""); },
         MSG_CLIENT_ADD_FRIEND_RESPONSE,
         {},
         1},
        {"friend removed",
         [](Packet& p) { p.Add(uint8_t(0)).Text(u"Bob"); },
         MSG_CLIENT_REMOVE_FRIEND_RESPONSE,
         {248},
         0},
        {"friend update",
         [](Packet& p) { p.Add(uint8_t(1)).Text(u"Bob").Text(u"Zone"); },
         MSG_CLIENT_UPDATE_FRIEND_NOTIFY,
         {266},
         0},
        {"ignore list",
         [](Packet& p) { p.Add(uint8_t(0)).Add(uint16_t(1)).Bytes(8); },
         MSG_CLIENT_GET_IGNORE_LIST_RESPONSE,
         {262},
         0},
        {"ignore added",
         [](Packet& p) { p.Add(uint8_t(0)).Text(u"Eve").Text(u"Zone"); },
         MSG_CLIENT_ADD_IGNORE_RESPONSE,
         {254},
         0},
        {"property visibility",
         [this](Packet& p) { p.Add(local).Add(uint64_t(31)).Add(int32_t(2)); },
         MSG_CLIENT_PROPERTY_VISIBILITY_CHANGED,
         {838},
         0},
        {"ignore removed",
         [](Packet& p) { p.Add(uint8_t(0)).Text(u"Eve"); },
         MSG_CLIENT_REMOVE_IGNORE_RESPONSE,
         {255},
         0},
    };
    for (const Case& c : cases)
    {
        // Both records start empty, so the comparison covers the messages of this packet alone.
        gameObjects.seenMessages.clear();
        ui.seenMessages.clear();
        Packet packet(c.packetID);
        c.body(packet);
        Deliver(packet);
        EXPECT_EQ(c.messages, ToLocalPlayer()) << c.what;
        EXPECT_EQ(c.chatLines, ChatLines()) << c.what;
    }
}

// The local team size decides how much is built. An accepted invite with size 0 gives 298 twice
// and then 296, while with size 2 a single 298 is enough. An invite from an ignored player still
// yields its game message, but no chat line.
TEST_F(SocialFixture, TeamPacketsBuildTheLocalTeam)
{
    struct Case
    {
        const char* what;
        std::u16string ignored;
        uint32_t teamSize;
        std::function<void(Packet&)> body;
        uint32_t packetID;
        std::vector<int32_t> messages;
        size_t chatLines;
    } cases[] = {
        {"invite",
         u"",
         0,
         [](Packet& p) { p.Text(u"Carl").Add(uint64_t(5)); },
         MSG_CLIENT_TEAM_INVITE,
         {294},
         1},
        {"invite from an ignored player",
         u"Carl",
         0,
         [](Packet& p) { p.Text(u"Carl").Add(uint64_t(5)); },
         MSG_CLIENT_TEAM_INVITE,
         {294},
         0},
        {"accepted with no team yet",
         u"",
         0,
         [](Packet& p) { p.Add(uint8_t(0)).Text(u"Carl").Add(uint64_t(5)); },
         MSG_CLIENT_TEAM_INVITE_FINAL_RESPONSE,
         {298, 298, 296},
         1},
        {"accepted into a team",
         u"",
         2,
         [](Packet& p) { p.Add(uint8_t(0)).Text(u"Carl").Add(uint64_t(5)); },
         MSG_CLIENT_TEAM_INVITE_FINAL_RESPONSE,
         {298},
         1},
        {"declined",
         u"",
         0,
         [](Packet& p) { p.Add(uint8_t(1)).Text(u"Carl").Add(uint64_t(5)); },
         MSG_CLIENT_TEAM_INVITE_FINAL_RESPONSE,
         {},
         1},
        {"admitted with one more member",
         u"",
         0,
         [](Packet& p)
         {
             // The leader's id 5 and name come first, then a count of one and that member's id 6
             // and name. The client answers with three times 298 and a closing 296.
             p.Add(uint8_t(1))
                 .Add(uint8_t(1))
                 .Add(uint64_t(5))
                 .Text(u"Lead")
                 .Add(uint8_t(1))
                 .Add(uint64_t(6))
                 .Text(u"M");
         },
         MSG_CLIENT_TEAM_INVITE_CONFIRM,
         {298, 298, 298, 296},
         1},
        {"member count beyond the bytes",
         u"",
         0,
         [](Packet& p)
         { p.Add(uint8_t(1)).Add(uint8_t(1)).Add(uint64_t(5)).Text(u"Lead").Add(uint8_t(200)); },
         MSG_CLIENT_TEAM_INVITE_CONFIRM,
         {},
         0},
        {"another player kicked",
         u"",
         2,
         [](Packet& p)
         { p.Add(uint8_t(0)).Add(uint8_t(1)).Add(uint64_t(6)).Text(u"M").Add(uint64_t(5)).Text(u"Lead"); },
         MSG_CLIENT_TEAM_REMOVE_PLAYER,
         {299, 297},
         1},
        {"team disbanded",
         u"",
         2,
         [](Packet& p)
         { p.Add(uint8_t(1)).Add(uint8_t(0)).Add(uint64_t(6)).Text(u"M").Add(uint64_t(5)).Text(u"Lead"); },
         MSG_CLIENT_TEAM_REMOVE_PLAYER,
         {301},
         2},
        {"loot set", u"", 2, [](Packet& p) { p.Add(uint8_t(1)); }, MSG_CLIENT_TEAM_SET_LOOT, {}, 1},
        {"status with no local team",
         u"",
         0,
         [](Packet& p) { p.Add(uint8_t(1)).Add(uint8_t(0)).Add(uint64_t(5)).Text(u"Lead").Add(uint8_t(0)); },
         MSG_CLIENT_TEAM_GET_STATUS,
         {298, 296},
         0},
    };
    for (const Case& c : cases)
    {
        gameObjects.seenMessages.clear();
        ui.seenMessages.clear();
        // Both answers must be in place before the packet is delivered, as the client asks for
        // them while handling it.
        ignoredName = c.ignored;
        teamSize = c.teamSize;
        Packet packet(c.packetID);
        c.body(packet);
        Deliver(packet);
        EXPECT_EQ(c.messages, ToLocalPlayer()) << c.what;
        EXPECT_EQ(c.chatLines, ChatLines()) << c.what;
    }
}

TEST_F(SocialFixture, GuildDataPointsIntoThePacketOnlyWhenEveryMemberIsThere)
{
    // The packet has bytes for two members both times. A claim of two fits; a claim of three would
    // send the reader beyond the end, so it must be dropped whole.
    for (uint32_t claimed : {2u, 3u})
    {
        gameObjects.seenMessages.clear();
        // Cleared so that a pointer from the pass before cannot pass for a new one.
        guildBuffer = nullptr;
        Packet packet(MSG_CLIENT_GUILD_DATA);
        packet.Add(int32_t(10)).Text(u"Guild").Text(u"2026-01-01").Text(u"2025-01-01").Add(claimed);
        packet.Bytes(2 * GuildMemberList::kEntryBytes);
        Deliver(packet);
        if (claimed == 2)
        {
            EXPECT_EQ((std::vector<int32_t>{535}), ToLocalPlayer());
            EXPECT_EQ(2u, guildMembers);
            // The members are the last thing in the packet, so they begin two entries before its
            // end. Equal addresses prove that the data was not copied.
            EXPECT_EQ(reinterpret_cast<const char*>(packet.stream.GetData()) +
                          packet.stream.GetNumberOfBytesUsed() - 2 * GuildMemberList::kEntryBytes,
                      guildBuffer);
            EXPECT_EQ(2 * GuildMemberList::kEntryBytes, guildBufferBytes);
        }
        else
        {
            EXPECT_TRUE(ToLocalPlayer().empty());
            // The refusal must leave a line in the log that gives the claimed count.
            EXPECT_TRUE(LogCapture::Contains(u"Guild data claims 3 members"));
        }
    }
    Packet created(MSG_CLIENT_GUILD_CREATE_RESPONSE);
    created.Add(uint8_t(0));
    gameObjects.seenMessages.clear();
    Deliver(created);
    // Result 0 of the guild's creation becomes a game message of its own.
    EXPECT_EQ((std::vector<int32_t>{534}), ToLocalPlayer());
}

TEST_F(SocialFixture, BlueprintAnswersReachTheBuildModeAsTheyArrived)
{
    Packet answer(MSG_CLIENT_BLUEPRINT_LOAD_RESPONSE_QBXML);
    answer.Bytes(5);
    Deliver(answer);
    // One message to build mode and nothing else. The five filler bytes are no valid answer, which
    // shows that the client does not look into them.
    ASSERT_EQ((std::vector<uint32_t>{BBBMsg2024::kID}), buildMode.Ids());
}
} // namespace

namespace
{
// Checks two things for each packet: the exact ids the UI gets, in order, and, where a text is
// named, that it appears somewhere in the arguments. Replacing ui.answer is enough, as the
// recorder keeps the ids by itself.
TEST_F(SocialFixture, MailChatModeAndModelAnswersReachThePlayer)
{
    // Every wide text in the UI messages' arguments, array elements included.
    std::vector<std::u16string> shown;
    ui.answer = [&shown](BaseMessage& message)
    {
        if (message.msgID != UISendMessage::kID)
        {
            return true;
        }
        const GFxValue& parameters = static_cast<UISendMessage&>(message).args;
        for (uint32_t i = 0; i < parameters.GetMemberCount(); ++i)
        {
            const GFxValue& value = parameters.GetMemberValue(i);
            if (value.GetStringW() != nullptr)
            {
                shown.push_back(value.GetStringW());
            }
            // A null element ends the loop, which covers both the end of an array and a value
            // without elements.
            for (uint32_t e = 0; value.GetElement(e) != nullptr; ++e)
            {
                if (value.GetElement(e)->GetStringW() != nullptr)
                {
                    shown.push_back(value.GetElement(e)->GetStringW());
                }
            }
        }
        return true;
    };
    struct Case
    {
        const char* what;
        std::function<void(Packet&)> body;
        uint32_t packetID;
        std::vector<uint32_t> uiMessages;
        const char16_t* shown;
    } cases[] = {
        {"mailbox of two",
         [](Packet& p)
         {
             // Two mails follow the count of 2, each with id, sender, subject and text. Three UI
             // messages are expected, one more than there are mails.
             p.Add(uint32_t(4)).Add(uint32_t(2));
             p.Add(int64_t(11)).Text(u"Bob").Text(u"Hi").Text(u"Hello there");
             p.Add(int64_t(12)).Text(u"Eve").Text(u"Re").Text(u"Bye");
         },
         MSG_CLIENT_MAIL,
         {UISendMessage::kID, UISendMessage::kID, UISendMessage::kID},
         u"Mail 11 from Bob: Hi - Hello there"},
        {"mailbox count beyond the bytes",
         [](Packet& p) { p.Add(uint32_t(4)).Add(uint32_t(200)); },
         MSG_CLIENT_MAIL,
         {},
         nullptr},
        {"mail delete result",
         [](Packet& p) { p.Add(uint32_t(8)).Add(uint32_t(0)); },
         MSG_CLIENT_MAIL,
         {UISendMessage::kID},
         u"Mail delete result: 0"},
        {"whisper chat mode",
         [](Packet& p) { p.Add(uint8_t(2)).Add(uint8_t(7)).Text(u"Bob"); },
         MSG_CLIENT_MINIMUM_CHAT_MODE_RESPONSE_PRIVATE,
         {UISendMessage::kID},
         u"Bob"},
        {"rejected line",
         [](Packet& p)
         { p.Add(uint8_t(0)).Add(uint8_t(1)).Add(uint8_t(4)).Text(u"").Add(uint16_t(1)).Text(u"bad"); },
         MSG_CLIENT_STRING_CHECK_RESPONSE,
         {UISendMessage::kID},
         u"bad"},
        {"the player's own chat line, listed with its speaker",
         [](Packet& p) { p.Add(uint8_t(4)).Add(uint64_t(1)).Text(u"Alpha").Text(u"hello world"); },
         MSG_CLIENT_GENERAL_CHAT_MESSAGE,
         {UISendMessage::kID},
         u"hello world"},
        {"another player's team line, listed with its speaker",
         [](Packet& p) { p.Add(uint8_t(8)).Add(uint64_t(77)).Text(u"Echo").Text(u"over here"); },
         MSG_CLIENT_GENERAL_CHAT_MESSAGE,
         {UISendMessage::kID},
         u"Echo"},
        {"a chat line cut short lists nothing",
         [](Packet& p) { p.Add(uint8_t(4)).Add(uint64_t(77)).Text(u"Echo"); },
         MSG_CLIENT_GENERAL_CHAT_MESSAGE,
         {},
         nullptr},
        {"models",
         [](Packet& p) { p.Add(uint32_t(1)).Add(uint64_t(99)).Text(u"Rocket"); },
         MSG_CLIENT_BLUEPRINT_GET_ALL_DATA_RESPONSE,
         {14023},
         nullptr},
    };
    for (const Case& c : cases)
    {
        ui.seenMessages.clear();
        shown.clear();
        Packet packet(c.packetID);
        c.body(packet);
        Deliver(packet);
        // An empty list of ids means that the packet must show nothing, as for the mailbox that
        // claims 200 mails without bringing any.
        EXPECT_EQ(c.uiMessages, ui.Ids()) << c.what;
        // Cases without a text are judged by their ids alone.
        if (c.shown != nullptr)
        {
            EXPECT_NE(shown.end(), std::find(shown.begin(), shown.end(), std::u16string(c.shown))) << c.what;
        }
    }
}
} // namespace

namespace
{
// General and whispered lines share one packet; an ignored speaker's line shows neither bubble nor chat line.
TEST_F(SocialFixture, ChatLinesOfIgnoredPlayersAreDropped)
{
    // Set once for all cases, so the speaker's name alone decides whether a line is dropped.
    ignoredName = u"Mallory";
    struct Case
    {
        const char* what;
        uint8_t channel;
        const char16_t* speaker;
        // One number serves both checks, because a line shows its bubble and its chat line
        // together or neither of them.
        size_t shown;
    } cases[] = {
        {"general line from an ignored player", 4, u"Mallory", 0},
        {"whisper from an ignored player", 7, u"Mallory", 0},
        {"general line from another player", 4, u"Echo", 1},
        {"whisper from another player", 7, u"Echo", 1},
    };
    for (const Case& c : cases)
    {
        gameObjects.seenMessages.clear();
        ui.seenMessages.clear();
        Packet packet(MSG_CLIENT_GENERAL_CHAT_MESSAGE);
        // Channel, speaker's id, name and text are the whole body; the channel is one byte because
        // the case's field is.
        packet.Add(c.channel).Add(uint64_t(77)).Text(c.speaker).Text(u"buy gold");
        Deliver(packet);
        size_t bubbles = 0;
        for (const RecordingInterface::Seen& seen : gameObjects.seenMessages)
        {
            // A bubble counts only when it is addressed to the speaker's id 77, so one over the
            // wrong head fails the test.
            bubbles += seen.gameMessageID == DisplayChatBubble::kID && seen.target == 77 ? 1 : 0;
        }
        EXPECT_EQ(c.shown, bubbles) << c.what;
        EXPECT_EQ(c.shown, ChatLines()) << c.what;
    }
}
} // namespace

namespace
{
// An offline friend is given zone "0" whatever zone the packet names: online 0 with "Harbor" still
// ends as "0". Any other online value keeps the zone as sent, as the case with 2 shows.
TEST_F(SocialFixture, AFriendWhoIsOfflineIsInZoneZero)
{
    struct Case
    {
        uint32_t packetID;
        bool withResult;
        uint8_t online;
        const char16_t* sent;
        const char16_t* zone;
    } cases[] = {
        {MSG_CLIENT_ADD_FRIEND_RESPONSE, true, 1, u"Harbor", u"Harbor"},
        {MSG_CLIENT_ADD_FRIEND_RESPONSE, true, 0, u"", u"0"},
        {MSG_CLIENT_ADD_FRIEND_RESPONSE, true, 0, u"Harbor", u"0"},
        {MSG_CLIENT_UPDATE_FRIEND_NOTIFY, false, 2, u"Harbor", u"Harbor"},
        {MSG_CLIENT_UPDATE_FRIEND_NOTIFY, false, 0, u"", u"0"},
    };
    for (const Case& c : cases)
    {
        // Neither a zone nor "0", so a packet that produces no message cannot pass on the value of
        // the case before.
        friendZone = u"unset";
        Packet packet(c.packetID);
        // The reply to adding a friend has a result byte before the online byte, and the notice
        // does not. Without it the online value would be read as the result.
        if (c.withResult)
        {
            packet.Add(uint8_t(0));
        }
        packet.Add(c.online).Text(u"Bob").Text(c.sent);
        Deliver(packet);
        EXPECT_EQ(std::u16string(c.zone), friendZone) << c.packetID << " online " << int(c.online);
    }
}
} // namespace
