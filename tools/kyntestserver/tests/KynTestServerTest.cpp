#include "kyntestserver/KynTestServer.h"
#include "kyntestserver/KynTestServerLink.h"

#include "gamemessages/AddSkill.h"
#include "gamemessages/AdjustVotesLeft.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/DownloadPropertyData.h"
#include "gamemessages/EmotePlayed.h"
#include "gamemessages/InventorySynch.h"
#include "gamemessages/MoveInventoryBatch.h"
#include "gamemessages/ParseChatMessage.h"
#include "gamemessages/PlayEmote.h"
#include "gamemessages/PlayFXEffect.h"
#include "gamemessages/PlayerLoaded.h"
#include "gamemessages/PlayerReady.h"
#include "gamemessages/RequestInventorySynch.h"
#include "gamemessages/SetCurrency.h"
#include "gamemessages/SetMaxCurrency.h"
#include "gamemessages/SlashCommandFeedbackText.h"
#include "gamemessages/Teleport.h"
#include "gamemessages/WordCheckResponse.h"
#include "kyngame/KYNReplicaWString.h"
#include "kyngame/components/physics/PhysFrameStats.h"
#include "kynnetclient/KynPacketIds.h"
#include "kynnetclient/PacketHeader.h"
#include "kynutil/KynStringConvert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <tuple>
#include <vector>

namespace
{
// Records what the server hands the kit: constructions, replica updates and destructions.
struct RecordingLink : KynTestServerLink
{
    struct Update
    {
        KYNOBJID objectID;
        std::vector<uint8_t> bytes;
    };
    void SendToClient(int32_t, int32_t, const uint8_t* data, uint32_t length) override
    {
        sent.emplace_back(data, data + length);
    }
    void CloseClient(int32_t, int32_t) override {}
    void ConstructGhost(int32_t, const uint8_t* data, uint32_t length) override
    {
        constructions.emplace_back(data, data + length);
    }
    void SerializeGhost(KYNOBJID objectID, const uint8_t* data, uint32_t length) override
    {
        updates.push_back({objectID, std::vector<uint8_t>(data, data + length)});
    }
    void DestroyGhost(KYNOBJID objectID) override { destroyed.push_back(objectID); }

    std::vector<std::vector<uint8_t>> sent;
    std::vector<std::vector<uint8_t>> constructions;
    std::vector<Update> updates;
    std::vector<KYNOBJID> destroyed;
};

// A server with a validated world client that logged its first character in and loaded the zone.
class KynTestServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BitStream validation;
        Start(validation, MSG_WORLD_CLIENT_VALIDATION);
        KYNReplicaWString::Write(validation, u"tester");
        KYNReplicaWString::Write(validation, u"session-1");
        Send(validation);
        BitStream login;
        Start(login, MSG_WORLD_CLIENT_LOGIN_REQUEST);
        login.Write(server.GetCharacters().front().objectID);
        Send(login);
    }
    static void Start(BitStream& packet, uint32_t id)
    {
        PacketHeader header;
        header.InitWorldServer(id);
        header.Write(packet);
    }
    void Send(BitStream& packet)
    {
        server.OnPacket(KynTestServer::kRoleWorld, 7, packet.GetData(), packet.GetNumberOfBytesUsed());
    }
    void LoadZone()
    {
        BitStream loaded;
        Start(loaded, MSG_WORLD_CLIENT_LEVEL_LOAD_COMPLETE);
        loaded.Write(uint16_t(1000));
        loaded.Write(uint16_t(0));
        loaded.Write(uint32_t(0));
        Send(loaded);
    }
    // The physics state of an avatar's replica data, as the client's controllable physics reads it; a
    // construction's name goes to the name given; a GM level above 0 is the character's GM block with that
    // level.
    static PhysFrameStats ReadState(const std::vector<uint8_t>& bytes, bool construction,
                                    std::u16string* name = nullptr, uint8_t gmLevel = 0)
    {
        BitStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
        if (construction)
        {
            KYNOBJID id = 0;
            ZIM templateID = -1;
            std::u16string named;
            EXPECT_TRUE(in.Read(id) && in.Read(templateID) && KYNReplicaWString::Read(in, named));
            if (name != nullptr)
            {
                *name = named;
            }
            EXPECT_FALSE(in.ReadBit()) << "possessor";
        }
        EXPECT_FALSE(in.ReadBit()) << "movement scales";
        EXPECT_FALSE(in.ReadBit()) << "bubble";
        EXPECT_TRUE(in.ReadBit()) << "physics state";
        PhysFrameStats stats;
        EXPECT_TRUE(stats.Read(in));
        if (construction)
        {
            uint32_t effects = 1;
            EXPECT_TRUE(in.Read(effects));
            EXPECT_EQ(effects, 0u);
            // The character's look, account and times; no custom build, nothing possessed.
            int32_t look[10] = {};
            for (int32_t& field : look)
            {
                EXPECT_TRUE(in.Read(field));
            }
            EXPECT_EQ(look[3], 1) << "the orange chest";
            int64_t times[3] = {};
            for (int64_t& time : times)
            {
                EXPECT_TRUE(in.Read(time));
            }
            EXPECT_FALSE(in.ReadBit()) << "custom build";
            EXPECT_FALSE(in.ReadBit()) << "possessed object";
        }
        EXPECT_EQ(in.ReadBit(), gmLevel > 0) << "GM block";
        if (gmLevel > 0)
        {
            EXPECT_FALSE(in.ReadBit()) << "PvP";
            EXPECT_FALSE(in.ReadBit()) << "flagged as a GM, which would mark its name";
            uint8_t level = 0;
            EXPECT_TRUE(in.Read(level));
            EXPECT_EQ(level, gmLevel);
            EXPECT_FALSE(in.ReadBit()) << "world editor";
            uint8_t editorLevel = 1;
            EXPECT_TRUE(in.Read(editorLevel));
            EXPECT_EQ(editorLevel, 0);
        }
        EXPECT_FALSE(in.ReadBit()) << "activity block";
        EXPECT_FALSE(in.ReadBit()) << "guild block";
        EXPECT_FALSE(in.ReadBit()) << "equipped items";
        EXPECT_FALSE(in.ReadBit()) << "equip transforms";
        EXPECT_FALSE(in.GetReadError());
        EXPECT_LT(in.GetNumberOfUnreadBits(), 8u) << "the client's readers stop where the state ends";
        return stats;
    }

    RecordingLink link;
    KynTestServer server{link};
};
} // namespace

TEST_F(KynTestServerTest, TheLoadedZoneGetsTheAvatarAndTheOtherPlayerWithStatesTheClientReads)
{
    LoadZone();
    ASSERT_EQ(link.constructions.size(), 2u);
    // Each is named as its character: the account's first, and the other account's player. The tester's
    // character may build where it stands; the other player is anyone.
    std::u16string avatarName, otherName;
    const PhysFrameStats avatar =
        ReadState(link.constructions[0], true, &avatarName, KynTestServer::kTesterGMLevel);
    EXPECT_EQ(avatarName, u"Alpha");
    EXPECT_FLOAT_EQ(avatar.position.x, 32.0f);
    EXPECT_FLOAT_EQ(avatar.position.z, 32.0f);
    const PhysFrameStats other = ReadState(link.constructions[1], true, &otherName);
    EXPECT_EQ(otherName, KynTestServer::kOtherPlayerName);
    EXPECT_TRUE(server.IsOtherPlayerPresent());
    EXPECT_FLOAT_EQ(other.position.x, server.GetOtherPlayerPosition().x);
    // A second report of the same load constructs the avatar again but not a second other player.
    LoadZone();
    EXPECT_EQ(link.constructions.size(), 3u);
}

// Back to the list from the world, the character leaves it: entering again meets the other player anew.
TEST_F(KynTestServerTest, TheListAskedForFromTheWorldTakesTheCharacterOutOfIt)
{
    LoadZone();
    ASSERT_EQ(link.constructions.size(), 2u);
    BitStream request;
    Start(request, MSG_WORLD_CLIENT_CHARACTER_LIST_REQUEST);
    Send(request);
    EXPECT_EQ(link.destroyed, (std::vector<KYNOBJID>{KynTestServer::kOtherPlayerID,
                                                     server.GetCharacters().front().objectID}));
    EXPECT_FALSE(server.IsOtherPlayerPresent());
    LoadZone();
    EXPECT_EQ(link.constructions.size(), 4u);
    EXPECT_TRUE(server.IsOtherPlayerPresent());
}

// With GM level 0 the logged-in character plays as everyone else: no GM block.
TEST_F(KynTestServerTest, WithGMLevelZeroTheAvatarHasNoGMBlock)
{
    server.SetGMLevel(0);
    LoadZone();
    ASSERT_EQ(link.constructions.size(), 2u);
    ReadState(link.constructions[0], true);
}

// The world editor switched on takes the character out of the world: its ghosts go and nothing is sent for
// them while it edits; switched off, the zone is ordered again and its load brings them back, at the level
// the server serves.
TEST_F(KynTestServerTest, TheEditorTakesTheGhostsAwayAndItsEndLoadsTheZoneAgain)
{
    server.SetGMLevel(9);
    LoadZone();
    const KYNOBJID character = server.GetCharacters().front().objectID;
    auto editorMode = [&](bool on)
    {
        BitStream notice;
        Start(notice, MSG_WORLD_CLIENT_QUILLMARK_MODE_NOTIFY);
        notice.Write(on);
        Send(notice);
    };
    auto zoneLoads = [&]
    {
        size_t count = 0;
        for (const std::vector<uint8_t>& packet : link.sent)
        {
            PacketHeader header;
            count += header.Read(packet.data(), static_cast<uint32_t>(packet.size())) &&
                             header.packetID == MSG_CLIENT_LOAD_STATIC_ZONE
                         ? 1
                         : 0;
        }
        return count;
    };
    ASSERT_EQ(zoneLoads(), 1u);
    editorMode(true);
    EXPECT_EQ(link.destroyed, (std::vector<KYNOBJID>{character, KynTestServer::kOtherPlayerID}));
    EXPECT_FALSE(server.IsOtherPlayerPresent());
    link.updates.clear();
    for (int step = 0; step < 50; ++step)
        server.Advance(0.02f);
    EXPECT_TRUE(link.updates.empty());
    EXPECT_EQ(zoneLoads(), 1u);

    editorMode(false);
    EXPECT_EQ(zoneLoads(), 2u);
    LoadZone();
    ASSERT_EQ(link.constructions.size(), 4u);
    ReadState(link.constructions[2], true, nullptr, 9);
    EXPECT_TRUE(server.IsOtherPlayerPresent());
    EXPECT_EQ(server.GetReceived().editorModes, (std::vector<bool>{true, false}));
    EXPECT_EQ(server.GetReceived().malformed, 0u);
}

TEST_F(KynTestServerTest, TheOtherPlayerWalksItsPathAtItsSpeedAndLeavesWhenItsTimeIsUp)
{
    server.SetOtherPlayerLifetime(3.0f);
    LoadZone();
    NiPoint3 last = server.GetOtherPlayerPosition();
    // Two seconds in steps of 20 ms: ten updates a second, each a walk's step further along the loop.
    for (int step = 0; step < 100; ++step)
    {
        server.Advance(0.02f);
    }
    ASSERT_GE(link.updates.size(), 15u);
    ASSERT_LE(link.updates.size(), 21u);
    float walked = 0.0f;
    for (const RecordingLink::Update& update : link.updates)
    {
        EXPECT_EQ(update.objectID, KynTestServer::kOtherPlayerID);
        const PhysFrameStats stats = ReadState(update.bytes, false);
        walked += std::hypot(stats.position.x - last.x, stats.position.z - last.z);
        EXPECT_NEAR(stats.linearVelocity.Length(), KynTestServer::kOtherPlayerSpeed, 1e-3f);
        last = stats.position;
    }
    // Straight lines but for one corner, so the distance between updates is nearly the distance walked.
    EXPECT_NEAR(walked, 2.0f * KynTestServer::kOtherPlayerSpeed, 0.5f);
    EXPECT_TRUE(link.destroyed.empty());
    for (int step = 0; step < 60; ++step)
    {
        server.Advance(0.02f);
    }
    ASSERT_EQ(link.destroyed.size(), 1u);
    EXPECT_EQ(link.destroyed[0], KynTestServer::kOtherPlayerID);
    EXPECT_FALSE(server.IsOtherPlayerPresent());
}

TEST_F(KynTestServerTest, MovementUpdatesAreKeptInTheirOrderAndAShortOneIsMalformed)
{
    for (float x : {1.0f, 2.5f, 4.0f})
    {
        BitStream move;
        Start(move, MSG_WORLD_CLIENT_POSITION_UPDATE);
        PhysFrameStats stats;
        stats.position = NiPoint3(x, 0.0f, 3.0f);
        stats.Write(move);
        Send(move);
    }
    BitStream shortMove;
    Start(shortMove, MSG_WORLD_CLIENT_POSITION_UPDATE);
    shortMove.Write(1.0f);
    Send(shortMove);
    const KynTestServer::Received& received = server.GetReceived();
    ASSERT_EQ(received.positions.size(), 3u);
    EXPECT_FLOAT_EQ(received.positions[0].x, 1.0f);
    EXPECT_FLOAT_EQ(received.positions[1].x, 2.5f);
    EXPECT_FLOAT_EQ(received.positions[2].x, 4.0f);
    EXPECT_EQ(received.malformed, 1u);
}

// A player below the zone's ground (it walked off the terrain's edge) is teleported back onto the ground at
// the spawn point, facing +x, once: the updates still on their way show the fall and send nothing more; one
// back on the ground arms the next fall.
TEST_F(KynTestServerTest, APlayerFallenOutOfTheZoneIsTeleportedBackToTheSpawnPoint)
{
    const KYNOBJID character = server.GetCharacters().front().objectID;
    const struct
    {
        float y;
        bool teleported;
    } kUpdates[] = {{2.0f, false},   {-19.0f, false}, {-25.0f, true},
                    {-40.0f, false}, {1.0f, false},   {-21.0f, true}};
    for (const auto& update : kUpdates)
    {
        SCOPED_TRACE(update.y);
        link.sent.clear();
        BitStream move;
        Start(move, MSG_WORLD_CLIENT_POSITION_UPDATE);
        PhysFrameStats stats;
        stats.position = NiPoint3(140.0f, update.y, 60.0f);
        stats.Write(move);
        Send(move);
        ASSERT_EQ(link.sent.size(), update.teleported ? 1u : 0u);
        if (!update.teleported)
            continue;
        BitStream answer(link.sent[0].data(), static_cast<uint32_t>(link.sent[0].size()), false);
        answer.IgnoreBytes(PacketHeader::kSize);
        uint32_t payload = 0;
        KYNOBJID target = 0;
        int32_t id = 0;
        ASSERT_TRUE(answer.Read(payload) && answer.Read(target) && answer.Read(id));
        EXPECT_EQ(target, character);
        EXPECT_EQ(id, Teleport::kID);
        Teleport back;
        ASSERT_TRUE(back.unserialize(answer));
        EXPECT_FLOAT_EQ(back.pos.x, 32.0f);
        EXPECT_FLOAT_EQ(back.pos.z, 32.0f);
        EXPECT_TRUE(back.bIgnoreY) << "onto the ground";
        EXPECT_TRUE(back.bSetRotation);
        EXPECT_NEAR(back.w, 0.70710678f, 1e-6f);
        EXPECT_NEAR(back.y, 0.70710678f, 1e-6f);
    }
    ASSERT_EQ(server.GetReceived().fallsOut.size(), 2u);
    EXPECT_FLOAT_EQ(server.GetReceived().fallsOut[0].y, -25.0f);
}

TEST_F(KynTestServerTest, WithoutAnOtherPlayerOnlyTheAvatarIsConstructed)
{
    server.SetOtherPlayerLifetime(-1.0f);
    LoadZone();
    EXPECT_EQ(link.constructions.size(), 1u);
    server.Advance(1.0f);
    EXPECT_TRUE(link.updates.empty());
}

// A character's PlayerLoaded is answered with PlayerReady, which lets the client's controls start; a message
// for the server only is not echoed (the client would hand it straight back), nor a move of items between
// bags (the client has made it already); any other comes back as it was.
TEST_F(KynTestServerTest, GameMessagesAreAnsweredOrEchoedByTheirKind)
{
    const KYNOBJID character = server.GetCharacters().front().objectID;
    // A loaded character may play, and gets its skill list, its wallet and its day's votes with it (the
    // property's record goes out when its plaque or vendor asks).
    const struct
    {
        int32_t sent;
        std::vector<int32_t> answered;
    } kCases[] = {
        {PlayerLoaded::kID,
         {PlayerReady::kID, AddSkill::kID, SetMaxCurrency::kID, SetCurrency::kID, AdjustVotesLeft::kID}},
        {PlayEmote::kID, {}},
        {MoveInventoryBatch::kID, {}},
        {PlayFXEffect::kID, {PlayFXEffect::kID}}};
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.sent);
        link.sent.clear();
        BitStream message;
        Start(message, MSG_WORLD_CLIENT_GAME_MSG);
        message.Write(uint32_t(0));
        message.Write(character);
        message.Write(c.sent);
        Send(message);
        ASSERT_EQ(link.sent.size(), c.answered.size());
        for (size_t i = 0; i < c.answered.size(); ++i)
        {
            BitStream answer(link.sent[i].data(), static_cast<uint32_t>(link.sent[i].size()), false);
            PacketHeader header;
            ASSERT_TRUE(header.Read(link.sent[i].data(), static_cast<uint32_t>(link.sent[i].size())));
            EXPECT_EQ(header.packetID, static_cast<uint32_t>(MSG_CLIENT_GAME_MSG));
            answer.IgnoreBytes(PacketHeader::kSize);
            uint32_t payload = 1;
            KYNOBJID target = 0;
            int32_t id = 0;
            ASSERT_TRUE(answer.Read(payload) && answer.Read(target) && answer.Read(id));
            EXPECT_EQ(payload == 0, id == PlayerReady::kID || id == PlayFXEffect::kID);
            const bool toProperty = target == KynTestServerZonePlay::kPlaqueID ||
                                    target == KynTestServerZonePlay::kPropertyVendorID;
            EXPECT_EQ(toProperty ? target : character, target);
            EXPECT_EQ(toProperty, id == DownloadPropertyData::kID);
            EXPECT_EQ(id, c.answered[i]);
        }
    }
    EXPECT_EQ(server.GetReceived().gameMessages,
              (std::vector<int32_t>{PlayerLoaded::kID, PlayEmote::kID, MoveInventoryBatch::kID,
                                    PlayFXEffect::kID}));
}

// A bag the client asks for comes back whole to the character: the brick bag with the bricks every character
// carries, the backpack empty; a request cut short is malformed and unanswered.
TEST_F(KynTestServerTest, ABagAskedForComesBackWithItsItems)
{
    const KYNOBJID character = server.GetCharacters().front().objectID;
    const auto ask = [&](const BitStream& payload)
    {
        link.sent.clear();
        BitStream message;
        Start(message, MSG_WORLD_CLIENT_GAME_MSG);
        message.Write(payload.GetNumberOfBytesUsed());
        message.Write(character);
        message.Write(static_cast<int32_t>(RequestInventorySynch::kID));
        message.WriteBytes(payload.GetData(), payload.GetNumberOfBytesUsed());
        Send(message);
    };
    const auto answered = [&](InventorySynch& synch)
    {
        if (link.sent.size() != 1u)
            return false;
        BitStream answer(link.sent[0].data(), static_cast<uint32_t>(link.sent[0].size()), false);
        answer.IgnoreBytes(PacketHeader::kSize);
        uint32_t payload = 0;
        KYNOBJID target = 0;
        int32_t id = 0;
        return answer.Read(payload) && answer.Read(target) && answer.Read(id) && target == character &&
               id == InventorySynch::kID && synch.unserialize(answer);
    };
    for (const int32_t bag : {2, 0})
    {
        SCOPED_TRACE(bag);
        RequestInventorySynch request;
        request.inventoryType = bag;
        BitStream payload;
        request.serialize(payload);
        ask(payload);
        InventorySynch synch;
        ASSERT_TRUE(answered(synch));
        EXPECT_EQ(synch.inventoryType, bag);
        std::vector<std::pair<ZIM, uint32_t>> items;
        for (const auto& [itemID, item] : synch.inventoryList)
        {
            EXPECT_EQ(item.id, itemID);
            EXPECT_EQ(item.inventoryType, bag);
            items.emplace_back(item.templateID, item.count);
        }
        const std::vector<std::pair<ZIM, uint32_t>> bricks = {{3, 12}, {15, 5}};
        EXPECT_EQ(items, bag == 2 ? bricks : decltype(bricks)());
    }
    EXPECT_EQ(server.GetReceived().synchronisedBags, (std::vector<int32_t>{2, 0}));
    const uint32_t malformed = server.GetReceived().malformed;
    BitStream cut;
    cut.Write(uint8_t(2));
    ask(cut);
    EXPECT_TRUE(link.sent.empty());
    EXPECT_EQ(server.GetReceived().malformed, malformed + 1);
}

// A line typed into the chat window reaches the server inside ParseChatMessage: the server keeps its text
// whole, letters outside ASCII and all, and a payload that reads short keeps nothing.
TEST_F(KynTestServerTest, TypedChatLinesAreKeptWhole)
{
    const KYNOBJID character = server.GetCharacters().front().objectID;
    const std::u16string line = u"zo\u00EB \u03A9\u03BC\u03AD\u03B3\u03B1 \u6F22\u5B57";
    for (const bool whole : {true, false})
    {
        ParseChatMessage typed;
        typed.wsString = line;
        BitStream payload;
        typed.serialize(payload);
        const uint32_t bytes = payload.GetNumberOfBytesUsed() - (whole ? 0 : 4);
        BitStream message;
        Start(message, MSG_WORLD_CLIENT_GAME_MSG);
        message.Write(bytes);
        message.Write(character);
        message.Write(static_cast<int32_t>(ParseChatMessage::kID));
        message.WriteBytes(payload.GetData(), bytes);
        Send(message);
    }
    EXPECT_EQ(server.GetReceived().typedLines, std::vector<std::u16string>{line});
}

namespace
{
// The game messages of the class the server sent, each read and handed with the object it went to (those of
// other ids are passed over).
template <typename Message, typename Visit>
void ForEachSent(const std::vector<std::vector<uint8_t>>& sent, Visit visit)
{
    for (const std::vector<uint8_t>& bytes : sent)
    {
        BitStream packet(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
        packet.IgnoreBytes(PacketHeader::kSize);
        uint32_t payload = 0;
        KYNOBJID target = 0;
        int32_t id = 0;
        Message message;
        if (packet.Read(payload) && packet.Read(target) && packet.Read(id) && id == Message::kID &&
            message.unserialize(packet))
        {
            visit(target, message);
        }
    }
}
} // namespace

// The server's side of a typed line and an emote: "/help" lists the commands every player may run and "/help"
// with a command (as the client asks after invalid parameters) answers for that one, a "/" line that is no
// command of the client's answers as unknown, and so does one above the player's level (the client refuses it
// silently), the client's own commands and plain lines get no answer, and none comes back to be run again; a
// played emote comes back as EmotePlayed to the player.
TEST_F(KynTestServerTest, TypedLinesAndEmotesAreAnsweredAsTheGameServerDoes)
{
    const KYNOBJID character = server.GetCharacters().front().objectID;
    const auto sendMessage = [&](const GameMessageBase& sent)
    {
        link.sent.clear();
        BitStream payload;
        sent.serialize(payload);
        BitStream message;
        Start(message, MSG_WORLD_CLIENT_GAME_MSG);
        message.Write(payload.GetNumberOfBytesUsed());
        message.Write(character);
        message.Write(static_cast<int32_t>(sent.messageID));
        message.WriteBytes(payload.GetData(), payload.GetNumberOfBytesUsed());
        Send(message);
    };
    const struct
    {
        const char16_t* line;
        std::vector<std::u16string> answers;
    } kCases[] = {
        {u"/fps", {u"SHCM_UNKNOWN_COMMAND*/fps"}},
        {u"/Nosuch 30 40", {u"SHCM_UNKNOWN_COMMAND*/Nosuch"}},
        {u"/", {u"SHCM_UNKNOWN_COMMAND*/"}},
        {u"/LOC", {}},
        {u"/help /loc", {u"/location: Output your current location on the map to the chat box."}},
        {u"/HELP Quit", {u"/quit: exit to desktop"}},
        {u"/HELP thumbs", {u"SHCM_UNKNOWN_COMMAND*thumbs"}},
        {u"/help /nosuch", {u"SHCM_UNKNOWN_COMMAND*/nosuch"}},
        {u"/thumbs up", {u"SHCM_UNKNOWN_COMMAND*/thumbs"}},
        {u"hello world", {}},
        {u"/victory", {u"SHCM_UNKNOWN_COMMAND*/victory"}},
        {u"/TeleToCam", {u"SHCM_UNKNOWN_COMMAND*/TeleToCam"}},
        {u"/logoutaccount now", {u"SHCM_UNKNOWN_COMMAND*/logoutaccount"}},
        {u"/help victory", {u"SHCM_UNKNOWN_COMMAND*victory"}},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(WStringToUTF8(c.line));
        ParseChatMessage typed;
        typed.wsString = c.line;
        sendMessage(typed);
        std::vector<std::u16string> answers;
        ForEachSent<SlashCommandFeedbackText>(link.sent,
                                              [&](KYNOBJID target, const SlashCommandFeedbackText& feedback)
                                              {
                                                  EXPECT_EQ(target, character);
                                                  answers.push_back(feedback.wsText);
                                              });
        EXPECT_EQ(answers, c.answers);
        EXPECT_EQ(link.sent.size(), c.answers.size()) << "a typed line came back";
    }
    ParseChatMessage help;
    help.wsString = u"/help";
    sendMessage(help);
    std::vector<std::u16string> listed;
    ForEachSent<SlashCommandFeedbackText>(link.sent, [&](KYNOBJID, const SlashCommandFeedbackText& feedback)
                                          { listed.push_back(feedback.wsText); });
    // A heading, then the nine commands of level 0 from the client's table, in its order.
    ASSERT_EQ(listed.size(), 10u);
    EXPECT_EQ(listed[0], u"SHCM_HELP_COMMANDS");
    EXPECT_EQ(listed[1], u"/quit: exit to desktop");
    EXPECT_EQ(listed[7], u"/location: Output your current location on the map to the chat box.");
    EXPECT_EQ(server.GetReceived().unknownCommands, 10u);

    PlayEmote emote;
    emote.emoteID = 1;
    emote.targetID = 77;
    sendMessage(emote);
    std::vector<std::tuple<KYNOBJID, int32_t, KYNOBJID>> played;
    ForEachSent<EmotePlayed>(link.sent, [&](KYNOBJID target, const EmotePlayed& emote)
                             { played.emplace_back(target, emote.emoteID, emote.targetID); });
    EXPECT_EQ(played, (std::vector<std::tuple<KYNOBJID, int32_t, KYNOBJID>>{{character, 1, 77}}));
    EXPECT_EQ(server.GetReceived().emotes, std::vector<int32_t>{1});
}

namespace
{
void WriteUnits(BitStream& packet, const std::u16string& text)
{
    for (const char16_t unit : text)
    {
        packet.Write(static_cast<uint16_t>(unit));
    }
}

// The answer's header id, with the stream placed after the header.
uint32_t AnswerID(const std::vector<uint8_t>& bytes, BitStream& body)
{
    PacketHeader header;
    EXPECT_TRUE(header.Read(bytes.data(), static_cast<uint32_t>(bytes.size())));
    body.IgnoreBytes(PacketHeader::kSize);
    return header.packetID;
}
} // namespace

// The chat checks as the chat box sends them: a word (24) answered by WordCheckResponse to the player, a line
// (25) by the rejected words, and the chat mode of a channel (45) or a whisper (46, inside the route packet)
// by the server's minimum chat mode; each counted, and a short one malformed.
TEST_F(KynTestServerTest, ChatChecksAreAnsweredByTheServersWordList)
{
    const KYNOBJID character = server.GetCharacters().front().objectID;
    for (const auto& [word, acceptable] : {std::pair<std::u16string, bool>{u"Hello", true}, {u"zorb", false}})
    {
        link.sent.clear();
        BitStream check;
        Start(check, MSG_WORLD_CLIENT_WORD_CHECK);
        check.Write(uint8_t(1));
        check.Write(static_cast<uint16_t>(word.size()));
        WriteUnits(check, word);
        Send(check);
        ASSERT_EQ(link.sent.size(), 1u);
        BitStream answer(link.sent[0].data(), static_cast<uint32_t>(link.sent[0].size()), false);
        EXPECT_EQ(AnswerID(link.sent[0], answer), static_cast<uint32_t>(MSG_CLIENT_GAME_MSG));
        uint32_t payload = 0;
        KYNOBJID target = 0;
        int32_t id = 0;
        ASSERT_TRUE(answer.Read(payload) && answer.Read(target) && answer.Read(id));
        EXPECT_EQ(target, character);
        EXPECT_EQ(id, WordCheckResponse::kID);
        WordCheckResponse response;
        ASSERT_TRUE(response.unserialize(answer));
        EXPECT_EQ(response.bAcceptable, acceptable);
        EXPECT_EQ(response.ucChatMode, 1);
        EXPECT_EQ(response.wsWord, word);
    }

    link.sent.clear();
    BitStream line;
    Start(line, MSG_WORLD_CLIENT_STRING_CHECK);
    line.Write(uint8_t(0));
    line.Write(uint8_t(7));
    WriteUnits(line, u"Bob");
    WriteUnits(line, std::u16string(30, u'\0'));
    const std::u16string text = u"hello zorb fun";
    line.Write(static_cast<uint16_t>(text.size()));
    WriteUnits(line, text);
    Send(line);
    ASSERT_EQ(link.sent.size(), 1u);
    BitStream moderated(link.sent[0].data(), static_cast<uint32_t>(link.sent[0].size()), false);
    EXPECT_EQ(AnswerID(link.sent[0], moderated), static_cast<uint32_t>(MSG_CLIENT_STRING_CHECK_RESPONSE));
    uint8_t accepted = 1, mode = 9, channel = 0;
    std::u16string whisper, rejected;
    uint16_t count = 0;
    ASSERT_TRUE(moderated.Read(accepted) && moderated.Read(mode) && moderated.Read(channel) &&
                KYNReplicaWString::Read(moderated, whisper) && moderated.Read(count) &&
                KYNReplicaWString::Read(moderated, rejected));
    EXPECT_EQ(accepted, 0);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(channel, 7);
    EXPECT_EQ(whisper, u"Bob");
    EXPECT_EQ(count, 1);
    EXPECT_EQ(rejected, u"zorb");

    for (const bool whispered : {false, true})
    {
        link.sent.clear();
        BitStream inner;
        PacketHeader chat;
        chat.InitChatServer(whispered ? MSG_CHAT_REQUEST_MINIMUM_CHAT_MODE_PRIVATE
                                      : MSG_CHAT_REQUEST_MINIMUM_CHAT_MODE);
        chat.Write(inner);
        inner.Write(uint64_t(0));
        inner.Write(uint8_t(whispered ? 7 : 8));
        if (whispered)
        {
            WriteUnits(inner, u"Bob");
            WriteUnits(inner, std::u16string(30, u'\0'));
        }
        BitStream route;
        Start(route, MSG_WORLD_CLIENT_ROUTE_PACKET);
        route.Write(static_cast<uint32_t>(inner.GetNumberOfBytesUsed()));
        route.WriteBytes(inner.GetData(), inner.GetNumberOfBytesUsed());
        Send(route);
        ASSERT_EQ(link.sent.size(), 1u);
        BitStream answer(link.sent[0].data(), static_cast<uint32_t>(link.sent[0].size()), false);
        EXPECT_EQ(AnswerID(link.sent[0], answer),
                  static_cast<uint32_t>(whispered ? MSG_CLIENT_MINIMUM_CHAT_MODE_RESPONSE_PRIVATE
                                                  : MSG_CLIENT_MINIMUM_CHAT_MODE_RESPONSE));
        uint8_t answeredMode = 0, answeredChannel = 0;
        ASSERT_TRUE(answer.Read(answeredMode) && answer.Read(answeredChannel));
        EXPECT_EQ(answeredMode, 1);
        EXPECT_EQ(answeredChannel, whispered ? 7 : 8);
        std::u16string recipient;
        EXPECT_EQ(whispered, KYNReplicaWString::Read(answer, recipient));
        EXPECT_EQ(recipient, whispered ? u"Bob" : u"");
    }

    const uint32_t malformed = server.GetReceived().malformed;
    BitStream shortCheck;
    Start(shortCheck, MSG_WORLD_CLIENT_WORD_CHECK);
    shortCheck.Write(uint8_t(1));
    shortCheck.Write(uint16_t(40));
    WriteUnits(shortCheck, u"cut");
    Send(shortCheck);
    EXPECT_EQ(server.GetReceived().malformed, malformed + 1);
    const KynTestServer::Received& received = server.GetReceived();
    EXPECT_EQ(received.wordChecks, 2u);
    EXPECT_EQ(received.stringChecks, 1u);
    EXPECT_EQ(received.chatModeRequests, 1u);
    EXPECT_EQ(received.privateChatModeRequests, 1u);
}

namespace
{
uint64_t Read(const std::vector<uint8_t>& bytes, size_t offset, int count)
{
    uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i)
    {
        value = (value << 8) | bytes.at(offset + static_cast<size_t>(i));
    }
    return value;
}

// The logged-in client of the fixture, with what the server sent so far forgotten.
class TestServerBlueprintTest : public KynTestServerTest
{
protected:
    void SetUp() override
    {
        KynTestServerTest::SetUp();
        link.sent.clear();
    }
    // A save request as build mode builds it, cut to a length when asked.
    std::vector<uint8_t> Save(bool autosave, uint64_t request, uint64_t previous, const std::u16string& name,
                              const std::vector<uint8_t>& data)
    {
        BitStream packet;
        Start(packet, MSG_WORLD_CLIENT_BLUEPRINT_SAVE_REQUEST);
        packet.Write(static_cast<int32_t>(autosave ? 1 : 0));
        packet.Write(request);
        packet.Write(uint64_t(0));
        for (int i = 0; i < 3; ++i)
            packet.Write(int32_t(1));
        packet.Write(character);
        packet.Write(int64_t(1765000000));
        packet.Write(previous);
        packet.Write(character);
        packet.Write(uint8_t(0));
        packet.Write(static_cast<uint16_t>(2 * name.size()));
        packet.Write(uint16_t(2));
        packet.Write(static_cast<uint32_t>(data.size()));
        for (int i = 0; i < 6; ++i)
            packet.Write(0.5f);
        packet.Write(int32_t(3));
        for (char16_t unit : name)
            packet.Write(static_cast<uint16_t>(unit));
        packet.Write(uint16_t(u' '));
        if (!data.empty())
            packet.WriteBytes(data.data(), static_cast<uint32_t>(data.size()));
        return std::vector<uint8_t>(packet.GetData(), packet.GetData() + packet.GetNumberOfBytesUsed());
    }
    void Deliver(const std::vector<uint8_t>& packet)
    {
        server.OnPacket(KynTestServer::kRoleWorld, 7, packet.data(), static_cast<uint32_t>(packet.size()));
    }
    void Ask(uint32_t id, std::optional<uint64_t> item = std::nullopt)
    {
        BitStream packet;
        Start(packet, id);
        if (item.has_value())
            packet.Write(*item);
        Send(packet);
    }

    KYNOBJID character = server.GetCharacters().front().objectID;
};
} // namespace

// Saves answer with the request id, a new blueprint id, the kind and the result; the autosave comes back on
// request, a stored blueprint loads by its id.
TEST_F(TestServerBlueprintTest, StoresSavesAndAnswersTheLoads)
{
    Ask(MSG_WORLD_CLIENT_BLUEPRINT_LOAD_AUTOSAVE_REQUEST);
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0], (std::vector<uint8_t>{5, 0, 21, 0, 0, 0, 0, 0, 0, 0, 0, 0})) << "nothing stored";

    Deliver(Save(true, 5001, 0, u"A", {7, 8, 9}));
    Deliver(Save(false, 5002, 0, u"Tower", {1, 2}));
    Deliver(Save(false, 5003, 0x1000000000010001ull, u"Tower", {3}));
    ASSERT_EQ(link.sent.size(), 4u);
    const struct
    {
        uint64_t request;
        uint64_t blueprint;
        uint32_t kind;
    } answers[] = {{5001, 0, 1}, {5002, 0x1000000000010001ull, 0}, {5003, 0x1000000000010002ull, 2}};
    for (size_t i = 0; i < 3; ++i)
    {
        const std::vector<uint8_t>& answer = link.sent[1 + i];
        ASSERT_EQ(answer.size(), 39u);
        EXPECT_EQ(Read(answer, 2, 4), MSG_CLIENT_BLUEPRINT_SAVE_RESPONSE);
        EXPECT_EQ(Read(answer, 7, 8), answers[i].request);
        EXPECT_EQ(Read(answer, 15, 8), answers[i].blueprint);
        EXPECT_EQ(Read(answer, 31, 4), answers[i].kind);
        EXPECT_EQ(Read(answer, 35, 4), 0u);
    }
    const KynTestServer::StoredModels* stored = server.GetStoredModels(character);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->autosave, (std::vector<uint8_t>{7, 8, 9}));
    EXPECT_EQ(stored->blueprints.size(), 1u) << "the update replaced the blueprint it updated";

    link.sent.clear();
    Ask(MSG_WORLD_CLIENT_BLUEPRINT_LOAD_AUTOSAVE_REQUEST);
    Ask(MSG_WORLD_CLIENT_BLUEPRINT_LOAD_ITEM_REQUEST, 0x1000000000010002ull);
    Ask(MSG_WORLD_CLIENT_BLUEPRINT_LOAD_ITEM_REQUEST, 42);
    ASSERT_EQ(link.sent.size(), 3u);
    EXPECT_EQ(link.sent[0], (std::vector<uint8_t>{5, 0, 21, 0, 0, 0, 0, 1, 3, 0, 0, 0, 7, 8, 9}));
    EXPECT_EQ(link.sent[1], (std::vector<uint8_t>{5, 0, 22, 0, 0, 0, 0, 1, 2, 0, 1, 0, 0, 0, 0, 0x10}));
    EXPECT_EQ(Read(link.sent[2], 7, 1), 0u) << "no such blueprint";
    EXPECT_EQ(server.GetReceived().autosaveLoads, 2u);
    EXPECT_EQ(server.GetReceived().itemLoads.size(), 2u);
}

// A scripted failure stores nothing; a cut or padded request is refused unanswered.
TEST_F(TestServerBlueprintTest, FailuresStoreNothingAndBadRequestsAreRefused)
{
    server.SetBlueprintResult(4);
    Deliver(Save(true, 5001, 0, u"A", {7}));
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(Read(link.sent[0], 35, 4), 4u);
    EXPECT_EQ(server.GetStoredModels(character), nullptr);

    server.SetBlueprintResult(0);
    const std::vector<uint8_t> whole = Save(false, 5002, 0, u"Tower", {1, 2, 3});
    for (size_t length = 7; length < whole.size(); ++length)
    {
        Deliver(std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)));
    }
    std::vector<uint8_t> padded = whole;
    padded.push_back(0);
    Deliver(padded);
    EXPECT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(server.GetReceived().malformed, whole.size() - 7 + 1);
    EXPECT_EQ(server.GetReceived().blueprintSaves, 1u);
}
