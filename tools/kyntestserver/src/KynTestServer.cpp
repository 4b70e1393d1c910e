#include "kyntestserver/KynTestServer.h"

#include "gamemessages/BitStream.h"
#include "gamemessages/EmotePlayed.h"
#include "gamemessages/GameMessageCreatorBase.h"
#include "gamemessages/GameMessageRegistry.h"
#include "gamemessages/InventorySynch.h"
#include "gamemessages/MoveInventoryBatch.h"
#include "gamemessages/ParseChatMessage.h"
#include "gamemessages/PlayEmote.h"
#include "gamemessages/PlayerLoaded.h"
#include "gamemessages/PlayerReady.h"
#include "gamemessages/RequestInventorySynch.h"
#include "gamemessages/SlashCommandFeedbackText.h"
#include "gamemessages/Teleport.h"
#include "gamemessages/WordCheckResponse.h"
#include "kyngame/KYNReplicaWString.h"
#include "kyngame/components/physics/PhysFrameStats.h"
#include "kynnetclient/KynPacketIds.h"
#include "kynnetclient/PacketHeader.h"
#include "kyntestserver/ClientSlashCommands.h"
#include "kyntestserver/KynTestServerLink.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace
{
void StartPacket(BitStream& packet, uint32_t packetID)
{
    PacketHeader header;
    header.connectionType = KYN_CONN_CLIENT;
    header.packetID = packetID;
    header.Write(packet);
}

// The first id of the characters' items.
constexpr KYNOBJID kFirstItemID = 0x1000000000100000ull;

// The ground of the sample zone (res/maps/test), whose terrain rolls as 2 sin(x / 20) + 1.5 cos(0.07 z).
float SampleGroundHeight(float x, float z)
{
    return 2.0f * std::sin(x * 0.05f) + 1.5f * std::cos(z * 0.07f);
}

// The sample zone's spawn point, facing +x.
constexpr float kSpawnX = 32.0f;
constexpr float kSpawnZ = 32.0f;

// The other player's loop, on the ground ahead of the sample zone's spawn point (32, 32), which faces +x;
// walked in order.
constexpr std::array<std::array<float, 2>, 4> kOtherPlayerPath = {
    {{42.0f, 26.0f}, {50.0f, 26.0f}, {50.0f, 38.0f}, {42.0f, 38.0f}}};

float SegmentLength(size_t from)
{
    const auto& a = kOtherPlayerPath[from];
    const auto& b = kOtherPlayerPath[(from + 1) % kOtherPlayerPath.size()];
    return std::hypot(b[0] - a[0], b[1] - a[1]);
}

// The point the distance walked reaches on the loop, and the direction walked there.
NiPoint3 PointOnPath(float walked, NiPoint3& direction)
{
    float loop = 0.0f;
    for (size_t i = 0; i < kOtherPlayerPath.size(); ++i)
    {
        loop += SegmentLength(i);
    }
    float left = std::fmod(walked, loop);
    size_t at = 0;
    while (left > SegmentLength(at))
    {
        left -= SegmentLength(at);
        at = (at + 1) % kOtherPlayerPath.size();
    }
    const auto& a = kOtherPlayerPath[at];
    const auto& b = kOtherPlayerPath[(at + 1) % kOtherPlayerPath.size()];
    const float length = SegmentLength(at);
    direction = NiPoint3((b[0] - a[0]) / length, 0.0f, (b[1] - a[1]) / length);
    const float x = a[0] + direction.x * left;
    const float z = a[1] + direction.z * left;
    return NiPoint3(x, SampleGroundHeight(x, z), z);
}

// Messages of routing kind 2 go to the server and are never delivered on a client.
bool IsForTheServerOnly(int32_t messageID)
{
    const GameMessageCreatorBase* creator = GameMessageRegistry::Instance().FindCreatorByID(messageID);
    uint32_t flags = 0;
    return creator != nullptr && (creator->GetFlags(flags) & GameMessageBase::kRoutingKindMask) == 2;
}

constexpr float kHalfPi = 1.57079633f;

// The turn about the vertical axis that brings a character's forward axis, +z, to the direction.
float Heading(const NiPoint3& direction)
{
    return std::atan2(direction.x, direction.z);
}

KynCharacterRecord MakeCharacter(KYNOBJID id, const char16_t* name, uint32_t look)
{
    KynCharacterRecord record;
    record.objectID = id;
    record.SetName(name);
    record.skinColor = look;
    record.face = look + 1;
    record.hairStyle = look + 2;
    record.lastZoneID = 1000;
    record.equipment = {4101, 4102};
    return record;
}
} // namespace

KynTestServer::KynTestServer(KynTestServerLink& link)
    : mLink(link),
      mZonePlay([this](KYNOBJID target, const GameMessageBase& message) { SendGameMessage(target, message); })
{
    // The zone's play constructs its replicas on every client in the world.
    mZonePlay.SetGhostLink(
        [this](const std::vector<uint8_t>& construction)
        {
            for (const auto& [connection, valid] : mValidated)
            {
                if (valid)
                {
                    mLink.ConstructGhost(connection, construction.data(),
                                         static_cast<uint32_t>(construction.size()));
                }
            }
        },
        [this](KYNOBJID object, const std::vector<uint8_t>& update)
        { mLink.SerializeGhost(object, update.data(), static_cast<uint32_t>(update.size())); },
        [this](KYNOBJID object) { mLink.DestroyGhost(object); });
    for (const char16_t* name : {u"Alpha", u"Bravo", u"Charlie", u"Delta"})
    {
        mCharacters.push_back(
            MakeCharacter(mNextCharacterID, name, static_cast<uint32_t>(mCharacters.size())));
        ++mNextCharacterID;
    }
    // The moderation's own few words besides the sample word list it is given; a test names others. The
    // foreign ones are those the road case types into the chat.
    for (const char16_t* word : {u"hello", u"hi", u"brick", u"build", u"fun", u"zo\u00eb",
                                 u"\u03c9\u03bc\u03ad\u03b3\u03b1", u"\u6f22\u5b57"})
    {
        mAcceptedWords.AddWord(word, true);
    }
}

void KynTestServer::SetAccount(const std::u16string& name, const std::u16string& password)
{
    mAccount = {name, password};
}

void KynTestServer::SetWorldAddress(const std::u16string& host, uint16_t port)
{
    mWorldHost = host;
    mWorldPort = port;
}

void KynTestServer::OnConnected(int32_t, int32_t) {}

void KynTestServer::OnDisconnected(int32_t role, int32_t connection)
{
    if (role == kRoleWorld)
    {
        mValidated.erase(connection);
        LeaveWorld();
    }
}

void KynTestServer::LeaveWorld()
{
    // The next entry into the world meets the other player anew.
    if (mOtherPlayerPresent)
    {
        mOtherPlayerPresent = false;
        mLink.DestroyGhost(kOtherPlayerID);
    }
    mLink.DestroyGhost(mReceived.loggedIn);
}

void KynTestServer::OnPacket(int32_t role, int32_t connection, const uint8_t* data, uint32_t length)
{
    PacketHeader header;
    if (!header.Read(data, length) || header.connectionType != role)
    {
        ++mReceived.malformed;
        return;
    }
    BitStream body(data + PacketHeader::kSize, length - PacketHeader::kSize, false);
    if (role == kRoleAuth)
    {
        HandleAuth(connection, header.packetID, body);
    }
    else
    {
        HandleWorld(connection, header.packetID, body, data + PacketHeader::kSize,
                    length - PacketHeader::kSize);
    }
    if (body.GetReadError())
    {
        ++mReceived.malformed;
    }
}

void KynTestServer::HandleAuth(int32_t connection, uint32_t packetID, BitStream& body)
{
    if (packetID != MSG_AUTH_LOGIN_REQUEST)
    {
        ++mReceived.malformed;
        return;
    }
    std::u16string name;
    std::u16string password;
    if (!KYNReplicaWString::Read(body, name) || !KYNReplicaWString::Read(body, password))
    {
        return;
    }
    ++mReceived.loginAttempts;
    mReceived.loginNames.push_back(name);
    const bool accepted = name == mAccount.name && password == mAccount.password;
    BitStream answer;
    StartPacket(answer, MSG_CLIENT_LOGIN_RESPONSE);
    answer.Write(static_cast<uint8_t>(accepted ? 0 : 1));
    KYNReplicaWString::Write(answer, std::u16string());
    KYNReplicaWString::Write(answer, accepted ? mSessionKey : std::u16string());
    KYNReplicaWString::Write(answer, accepted ? mWorldHost : std::u16string());
    answer.Write(static_cast<uint16_t>(accepted ? mWorldPort : 0));
    if (!accepted)
    {
        ++mReceived.refusedLogins;
    }
    Send(kRoleAuth, connection, answer);
}

void KynTestServer::HandleWorld(int32_t connection, uint32_t packetID, BitStream& body,
                                const uint8_t* bodyBytes, uint32_t bodyLength)
{
    if (packetID == MSG_WORLD_CLIENT_VALIDATION)
    {
        std::u16string name;
        std::u16string key;
        if (KYNReplicaWString::Read(body, name) && KYNReplicaWString::Read(body, key))
        {
            mValidated[connection] = name == mAccount.name && key == mSessionKey;
            if (!mValidated[connection])
            {
                mLink.CloseClient(kRoleWorld, connection);
            }
        }
        return;
    }
    if (!mValidated[connection])
    {
        ++mReceived.malformed;
        return;
    }
    switch (packetID)
    {
    case MSG_WORLD_CLIENT_CHARACTER_LIST_REQUEST:
        ++mReceived.characterListRequests;
        // Asked for from the world, the list takes the character out of it.
        LeaveWorld();
        SendCharacterList(connection);
        break;
    case MSG_WORLD_CLIENT_CHARACTER_CREATE_REQUEST:
    {
        uint16_t name[KynCharacterRecord::kNameChars];
        uint32_t values[12];
        for (uint16_t& unit : name)
        {
            body.Read(unit);
        }
        for (uint32_t& value : values)
        {
            body.Read(value);
        }
        if (body.GetReadError())
        {
            return;
        }
        std::u16string text;
        for (uint16_t unit : name)
        {
            if (unit == 0)
            {
                break;
            }
            text.push_back(static_cast<char16_t>(unit));
        }
        mReceived.createdNames.push_back(text);
        mReceived.createdValues.assign(values, values + 12);
        uint8_t status = 0;
        for (const KynCharacterRecord& record : mCharacters)
        {
            if (text == record.name)
            {
                status = 3;
            }
        }
        if (status == 0 && mCharacters.size() >= 4)
        {
            status = 1;
        }
        if (status == 0)
        {
            KynCharacterRecord created = MakeCharacter(mNextCharacterID++, text.c_str(), values[0]);
            mCharacters.push_back(created);
        }
        BitStream answer;
        StartPacket(answer, MSG_CLIENT_CHARACTER_CREATE_RESPONSE);
        answer.Write(status);
        Send(kRoleWorld, connection, answer);
        if (status == 0)
        {
            SendCharacterList(connection);
        }
        break;
    }
    case MSG_WORLD_CLIENT_CHARACTER_DELETE_REQUEST:
    {
        KYNOBJID id = 0;
        if (!body.Read(id))
        {
            return;
        }
        mReceived.deleted.push_back(id);
        uint8_t success = 0;
        for (auto it = mCharacters.begin(); it != mCharacters.end(); ++it)
        {
            if (it->objectID == id)
            {
                mCharacters.erase(it);
                success = 1;
                break;
            }
        }
        BitStream answer;
        StartPacket(answer, MSG_CLIENT_CHARACTER_DELETE_RESPONSE);
        answer.Write(success);
        Send(kRoleWorld, connection, answer);
        SendCharacterList(connection);
        break;
    }
    case MSG_WORLD_CLIENT_LOGIN_REQUEST:
    {
        KYNOBJID id = 0;
        if (!body.Read(id))
        {
            return;
        }
        mReceived.loggedIn = id;
        SendZoneLoad(connection);
        break;
    }
    case MSG_WORLD_CLIENT_QUILLMARK_MODE_NOTIFY:
    {
        bool on = false;
        if (!body.Read(on))
        {
            return;
        }
        HandleEditorMode(connection, on);
        break;
    }
    case MSG_WORLD_CLIENT_LEVEL_LOAD_COMPLETE:
    {
        ++mReceived.levelLoadsComplete;
        // At the spawn point, facing +x as it does.
        ConstructGhost(connection, mReceived.loggedIn, kAvatarTemplate, LoggedInName(),
                       NiPoint3(kSpawnX, SampleGroundHeight(kSpawnX, kSpawnZ), kSpawnZ), kHalfPi, mGMLevel);
        if (mOtherPlayerLifetime >= 0.0f && !mOtherPlayerPresent)
        {
            mOtherPlayerPresent = true;
            mOtherPlayerWalked = 0.0f;
            mSinceUpdate = 0.0f;
            NiPoint3 direction;
            const NiPoint3 position = PointOnPath(mOtherPlayerWalked, direction);
            ConstructGhost(connection, kOtherPlayerID, kAvatarTemplate, kOtherPlayerName, position,
                           Heading(direction));
        }
        break;
    }
    case MSG_WORLD_CLIENT_POSITION_UPDATE:
        HandlePositionUpdate(connection, body);
        break;
    case MSG_WORLD_CLIENT_WORD_CHECK:
        HandleWordCheck(connection, body);
        break;
    case MSG_WORLD_CLIENT_STRING_CHECK:
        HandleStringCheck(connection, body);
        break;
    case MSG_WORLD_CLIENT_GAME_MSG:
    {
        uint32_t payloadBytes = 0;
        KYNOBJID target = 0;
        int32_t messageID = 0;
        if (!body.Read(payloadBytes) || !body.Read(target) || !body.Read(messageID) ||
            payloadBytes > bodyLength - 16)
        {
            body.SetReadError();
            return;
        }
        mReceived.gameMessages.push_back(messageID);
        if (messageID == ParseChatMessage::kID)
        {
            // The line the player typed: the server runs its own commands and answers the ones nobody
            // knows; the line is not the client's to run again.
            BitStream payload(bodyBytes + 16, payloadBytes, false);
            ParseChatMessage typed;
            if (typed.unserialize(payload))
            {
                mReceived.typedLines.push_back(typed.wsString);
                AnswerTypedLine(connection, target, typed.wsString);
            }
            break;
        }
        if (messageID == PlayEmote::kID)
        {
            // The emote is played by everyone who sees the player, the player's own client among them.
            BitStream payload(bodyBytes + 16, payloadBytes, false);
            PlayEmote emote;
            if (emote.unserialize(payload))
            {
                mReceived.emotes.push_back(emote.emoteID);
                EmotePlayed played;
                played.emoteID = emote.emoteID;
                played.targetID = emote.targetID;
                SendGameMessageTo(connection, target, played);
            }
            break;
        }
        if (messageID == PlayerLoaded::kID)
        {
            // The world server's answer to a character that has loaded its scene: it may play now.
            BitStream ready;
            StartPacket(ready, MSG_CLIENT_GAME_MSG);
            ready.Write(uint32_t(0));
            ready.Write(target);
            ready.Write(static_cast<int32_t>(PlayerReady::kID));
            Send(kRoleWorld, connection, ready);
            mZonePlay.OnZoneLoaded(target);
            break;
        }
        if (messageID == RequestInventorySynch::kID)
        {
            HandleInventorySynchRequest(connection, target, bodyBytes + 16, payloadBytes);
            break;
        }
        if (messageID == MoveInventoryBatch::kID)
        {
            // The client has moved the items in its own bags already: echoed, the move would be made twice.
            break;
        }
        BitStream played(bodyBytes + 16, payloadBytes, false);
        if (mZonePlay.Handle(target, messageID, played))
        {
            break;
        }
        if (IsForTheServerOnly(messageID))
        {
            // A client hands such a message straight back to the server: echoed, it would go round for ever.
            break;
        }
        // The echo goes back as it came: the same object, message and payload.
        BitStream echo;
        StartPacket(echo, MSG_CLIENT_GAME_MSG);
        echo.WriteBytes(bodyBytes, 16 + payloadBytes);
        Send(kRoleWorld, connection, echo);
        break;
    }
    case MSG_WORLD_CLIENT_BLUEPRINT_SAVE_REQUEST:
        HandleBlueprintSave(connection, bodyBytes, bodyLength);
        break;
    case MSG_WORLD_CLIENT_BLUEPRINT_LOAD_AUTOSAVE_REQUEST:
        HandleBlueprintLoadAutosave(connection);
        break;
    case MSG_WORLD_CLIENT_BLUEPRINT_LOAD_ITEM_REQUEST:
        HandleBlueprintLoadItem(connection, body);
        break;
    case MSG_WORLD_CLIENT_ROUTE_PACKET:
    {
        uint32_t innerLength = 0;
        if (!body.Read(innerLength) || innerLength > bodyLength - 4)
        {
            body.SetReadError();
            return;
        }
        PacketHeader inner;
        if (!inner.Read(bodyBytes + 4, innerLength) || inner.connectionType != KYN_CONN_CHAT)
        {
            ++mReceived.malformed;
            return;
        }
        BitStream chat(bodyBytes + 4 + PacketHeader::kSize, innerLength - PacketHeader::kSize, false);
        HandleChat(connection, inner.packetID, chat);
        if (chat.GetReadError())
        {
            ++mReceived.malformed;
        }
        break;
    }
    default:
        ++mReceived.malformed;
        break;
    }
}

void KynTestServer::HandleChat(int32_t connection, uint32_t packetID, BitStream& body)
{
    if (packetID == MSG_CHAT_REQUEST_MINIMUM_CHAT_MODE ||
        packetID == MSG_CHAT_REQUEST_MINIMUM_CHAT_MODE_PRIVATE)
    {
        HandleMinimumChatMode(connection, packetID == MSG_CHAT_REQUEST_MINIMUM_CHAT_MODE_PRIVATE, body);
        return;
    }
    if (packetID != MSG_CHAT_GENERAL_CHAT_MESSAGE)
    {
        ++mReceived.malformed;
        return;
    }
    uint8_t channel = 0;
    int32_t value = 0;
    uint16_t key = 0;
    std::u16string recipient;
    std::u16string text;
    if (!body.Read(channel) || !body.Read(value) || !body.Read(key) ||
        !KYNReplicaWString::Read(body, recipient) || !KYNReplicaWString::Read(body, text))
    {
        return;
    }
    mReceived.chat.push_back(text);
    std::u16string speaker = LoggedInName();
    if (speaker.empty())
    {
        speaker = u"?";
    }
    BitStream line;
    StartPacket(line, MSG_CLIENT_GENERAL_CHAT_MESSAGE);
    line.Write(channel);
    line.Write(mReceived.loggedIn);
    KYNReplicaWString::Write(line, speaker);
    KYNReplicaWString::Write(line, text);
    Send(kRoleWorld, connection, line);
    BitStream receipt;
    StartPacket(receipt, MSG_CLIENT_CHAT_RECEIPT);
    receipt.Write(key);
    Send(kRoleWorld, connection, receipt);
}

namespace
{
// A text of n UTF-16 units after its u16 count n.
bool ReadCountedUnits(BitStream& body, std::u16string& text)
{
    uint16_t count = 0;
    if (!body.Read(count) || uint32_t(count) * 16 > body.GetNumberOfUnreadBits())
    {
        body.SetReadError();
        return false;
    }
    text.resize(count);
    for (char16_t& unit : text)
    {
        uint16_t value = 0;
        body.Read(value);
        unit = static_cast<char16_t>(value);
    }
    return true;
}

// A name field of 33 UTF-16 units, up to its first zero.
bool ReadNameField(BitStream& body, std::u16string& name)
{
    name.clear();
    bool ended = false;
    for (int i = 0; i < 33; ++i)
    {
        uint16_t unit = 0;
        if (!body.Read(unit))
        {
            return false;
        }
        ended = ended || unit == 0;
        if (!ended)
        {
            name.push_back(static_cast<char16_t>(unit));
        }
    }
    return true;
}
} // namespace

void KynTestServer::SendGameMessageTo(int32_t connection, KYNOBJID target, const GameMessageBase& message)
{
    BitStream payload;
    message.serialize(payload);
    BitStream packet;
    StartPacket(packet, MSG_CLIENT_GAME_MSG);
    packet.Write(static_cast<uint32_t>(payload.GetNumberOfBytesUsed()));
    packet.Write(target);
    packet.Write(static_cast<int32_t>(message.messageID));
    packet.WriteBytes(payload.GetData(), payload.GetNumberOfBytesUsed());
    Send(kRoleWorld, connection, packet);
}

namespace
{
// A trigger as typed, its letters A-Z lowered, as the client matches triggers.
std::u16string LoweredTrigger(std::u16string trigger)
{
    for (char16_t& c : trigger)
    {
        c = (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
    }
    return trigger;
}

// The client's command of a trigger typed in any case of A-Z; null when the client has none.
const ClientSlashCommand* FindClientCommand(const std::u16string& typed)
{
    const std::u16string trigger = LoweredTrigger(typed);
    for (size_t i = 0; i < kClientSlashCommandCount; ++i)
    {
        for (const char16_t* known : kClientSlashCommands[i].triggers)
        {
            if (known != nullptr && trigger == known)
            {
                return &kClientSlashCommands[i];
            }
        }
    }
    return nullptr;
}

std::u16string HelpLine(const ClientSlashCommand& command)
{
    return u"/" + std::u16string(command.triggers[0]) + u": " + command.helpText;
}
} // namespace

void KynTestServer::AnswerTypedLine(int32_t connection, KYNOBJID speaker, const std::u16string& line)
{
    if (line.empty() || line[0] != u'/')
    {
        return;
    }
    const size_t blank = line.find(u' ');
    const std::u16string word = line.substr(0, blank);
    const auto feedback = [&](const std::u16string& text)
    {
        SlashCommandFeedbackText answer;
        answer.wsText = text;
        SendGameMessageTo(connection, speaker, answer);
    };
    const auto unknown = [&](const std::u16string& typed)
    {
        ++mReceived.unknownCommands;
        feedback(u"SHCM_UNKNOWN_COMMAND*" + typed);
    };
    // A command above the player's level is refused by the client without a word; the server, which keeps
    // such commands to itself as its help does, answers it as one it does not know.
    const auto playable = [&](const std::u16string& trigger) -> const ClientSlashCommand*
    {
        const ClientSlashCommand* command = FindClientCommand(trigger);
        return command != nullptr && command->minimumLevel <= mGMLevel ? command : nullptr;
    };
    if (LoweredTrigger(word.substr(1)) == u"help")
    {
        // "/help" alone lists the commands every player may run, one line each; "/help word" (as the client
        // asks after a command's invalid parameters) answers for that command alone. The feedback's pieces
        // are phrase keys, and a piece that is none is shown as it stands.
        std::u16string asked = blank == std::u16string::npos ? std::u16string() : line.substr(blank + 1);
        asked = asked.substr(0, asked.find(u' '));
        if (!asked.empty())
        {
            const ClientSlashCommand* command = playable(asked[0] == u'/' ? asked.substr(1) : asked);
            if (command != nullptr)
            {
                feedback(HelpLine(*command));
            }
            else
            {
                unknown(asked);
            }
            return;
        }
        feedback(u"SHCM_HELP_COMMANDS");
        for (size_t i = 0; i < kClientSlashCommandCount; ++i)
        {
            if (kClientSlashCommands[i].minimumLevel == 0)
            {
                feedback(HelpLine(kClientSlashCommands[i]));
            }
        }
        return;
    }
    if (playable(word.substr(1)) == nullptr)
    {
        unknown(word);
    }
}

void KynTestServer::HandleWordCheck(int32_t connection, BitStream& body)
{
    uint8_t mode = 0;
    std::u16string word;
    if (!body.Read(mode) || !ReadCountedUnits(body, word))
    {
        return;
    }
    ++mReceived.wordChecks;
    mReceived.checkedWords.push_back(word);
    WordCheckResponse answer;
    answer.bAcceptable = mAcceptedWords.Contains(word);
    answer.ucChatMode = mode;
    answer.wsWord = word;
    SendGameMessageTo(connection, mReceived.loggedIn, answer);
}

void KynTestServer::HandleStringCheck(int32_t connection, BitStream& body)
{
    uint8_t mode = 0;
    uint8_t channel = 0;
    std::u16string whisperName;
    std::u16string line;
    if (!body.Read(mode) || !body.Read(channel) || !ReadNameField(body, whisperName) ||
        !ReadCountedUnits(body, line))
    {
        return;
    }
    ++mReceived.stringChecks;
    std::vector<std::u16string> rejected;
    size_t start = 0;
    while (start <= line.size())
    {
        const size_t end = std::min(line.find(u' ', start), line.size());
        const std::u16string word = line.substr(start, end - start);
        if (!word.empty() && !mAcceptedWords.Contains(word))
        {
            rejected.push_back(word);
        }
        start = end + 1;
    }
    // The answer's count is a u16: a line of more rejected words names the first 65,535.
    rejected.resize(std::min<size_t>(rejected.size(), 65535));
    BitStream answer;
    StartPacket(answer, MSG_CLIENT_STRING_CHECK_RESPONSE);
    answer.Write(static_cast<uint8_t>(rejected.empty() ? 1 : 0));
    answer.Write(mode);
    answer.Write(channel);
    KYNReplicaWString::Write(answer, whisperName);
    answer.Write(static_cast<uint16_t>(rejected.size()));
    for (const std::u16string& word : rejected)
    {
        KYNReplicaWString::Write(answer, word);
    }
    Send(kRoleWorld, connection, answer);
}

void KynTestServer::HandleMinimumChatMode(int32_t connection, bool whisper, BitStream& body)
{
    uint64_t unused = 0;
    uint8_t channel = 0;
    std::u16string recipient;
    if (!body.Read(unused) || !body.Read(channel) || (whisper && !ReadNameField(body, recipient)))
    {
        body.SetReadError();
        return;
    }
    ++(whisper ? mReceived.privateChatModeRequests : mReceived.chatModeRequests);
    BitStream answer;
    StartPacket(answer, whisper ? MSG_CLIENT_MINIMUM_CHAT_MODE_RESPONSE_PRIVATE
                                : MSG_CLIENT_MINIMUM_CHAT_MODE_RESPONSE);
    answer.Write(mMinimumChatMode);
    answer.Write(channel);
    if (whisper)
    {
        KYNReplicaWString::Write(answer, recipient);
    }
    Send(kRoleWorld, connection, answer);
}

void KynTestServer::SendCharacterList(int32_t connection)
{
    BitStream list;
    StartPacket(list, MSG_CLIENT_CHARACTER_LIST_RESPONSE);
    list.Write(static_cast<uint8_t>(mCharacters.size()));
    list.Write(static_cast<uint8_t>(0));
    for (const KynCharacterRecord& record : mCharacters)
    {
        record.Write(list);
    }
    Send(kRoleWorld, connection, list);
}

std::u16string KynTestServer::LoggedInName() const
{
    for (const KynCharacterRecord& record : mCharacters)
    {
        if (record.objectID == mReceived.loggedIn)
        {
            return record.name;
        }
    }
    return std::u16string();
}

void KynTestServer::ConstructGhost(int32_t connection, KYNOBJID objectID, ZIM templateID,
                                   const std::u16string& name, const NiPoint3& position, float heading,
                                   uint8_t gmLevel)
{
    BitStream construction;
    construction.Write(objectID);
    construction.Write(templateID);
    KYNReplicaWString::Write(construction, name);
    WriteAvatarState(construction, position, NiPoint3(0.0f, 0.0f, 0.0f), heading, true, gmLevel);
    mLink.ConstructGhost(connection, construction.GetData(), construction.GetNumberOfBytesUsed());
}

void KynTestServer::WriteAvatarState(BitStream& stream, const NiPoint3& position, const NiPoint3& velocity,
                                     float heading, bool initial, uint8_t gmLevel)
{
    if (initial)
    {
        // No possessor.
        stream.Write(false);
    }
    // The controllable physics: no movement scales, no bubble, then the physics state.
    stream.Write(false);
    stream.Write(false);
    stream.Write(true);
    PhysFrameStats stats;
    stats.position = position;
    stats.rotation = NiQuaternion(std::cos(heading * 0.5f), 0.0f, std::sin(heading * 0.5f), 0.0f);
    stats.linearVelocity = velocity;
    stats.Write(stream);
    if (initial)
    {
        // The effect component: no effects playing.
        stream.Write(uint32_t(0));
    }
    // The character: in the initial state the look of the sample avatar (hair colour and style, head, chest,
    // legs, chest decal, head colour, eyebrows, eyes, mouth), no account, log-out or property times, no
    // custom build, nothing possessed; then, with a GM level, the GM block (no PvP, not flagged as a GM, so
    // that its name shows as everyone's, no world editor), and neither activity nor guild blocks.
    if (initial)
    {
        for (int32_t look : {1, 1, 0, 1, 2, 0, 0, 0, 0, 0})
        {
            stream.Write(look);
        }
        for (int32_t field = 0; field < 3; ++field)
        {
            stream.Write(int64_t(0));
        }
        stream.Write(false);
        stream.Write(false);
    }
    stream.Write(gmLevel > 0);
    if (gmLevel > 0)
    {
        stream.Write(false);
        stream.Write(false);
        stream.Write(gmLevel);
        stream.Write(false);
        stream.Write(uint8_t(0));
    }
    stream.Write(false);
    stream.Write(false);
    // The inventory: neither an equipped list nor equip transforms.
    stream.Write(false);
    stream.Write(false);
}

void KynTestServer::SendZoneLoad(int32_t connection)
{
    BitStream order;
    StartPacket(order, MSG_CLIENT_LOAD_STATIC_ZONE);
    order.Write(mZone.mapID);
    order.Write(mZone.instanceID);
    order.Write(mZone.cloneID);
    order.Write(mRevision);
    Send(kRoleWorld, connection, order);
}

void KynTestServer::HandleEditorMode(int32_t connection, bool on)
{
    mReceived.editorModes.push_back(on);
    if (on)
    {
        // The editor replaces the zone's objects with its own: the character leaves the world, and its
        // ghosts are taken away rather than updated for objects the client no longer has.
        mLink.DestroyGhost(mReceived.loggedIn);
        if (mOtherPlayerPresent)
        {
            mOtherPlayerPresent = false;
            mLink.DestroyGhost(kOtherPlayerID);
        }
        return;
    }
    // Back to play: the zone is loaded again, and its load's end brings the ghosts back.
    SendZoneLoad(connection);
}

void KynTestServer::HandlePositionUpdate(int32_t connection, BitStream& body)
{
    PhysFrameStats stats;
    if (!stats.Read(body))
    {
        return;
    }
    mReceived.positions.push_back(stats.position);
    mZonePlay.SetPlayerPosition(stats.position);
    // The updates that were on their way while the teleport went out still show the fall.
    if (stats.position.y >= kFallenOutHeight)
    {
        mReturningToSpawn = false;
        return;
    }
    if (mReturningToSpawn || mReceived.loggedIn == 0)
    {
        return;
    }
    mReturningToSpawn = true;
    mReceived.fallsOut.push_back(stats.position);
    // Onto the ground at the spawn point, facing +x as it did when it arrived.
    Teleport back;
    back.pos = NiPoint3(kSpawnX, SampleGroundHeight(kSpawnX, kSpawnZ), kSpawnZ);
    back.bIgnoreY = true;
    back.bSetRotation = true;
    back.w = std::cos(kHalfPi / 2.0f);
    back.x = 0.0f;
    back.y = std::sin(kHalfPi / 2.0f);
    back.z = 0.0f;
    BitStream payload;
    back.serialize(payload);
    BitStream packet;
    StartPacket(packet, MSG_CLIENT_GAME_MSG);
    packet.Write(payload.GetNumberOfBytesUsed());
    packet.Write(mReceived.loggedIn);
    packet.Write(static_cast<int32_t>(Teleport::kID));
    packet.WriteBytes(payload.GetData(), payload.GetNumberOfBytesUsed());
    Send(kRoleWorld, connection, packet);
}

NiPoint3 KynTestServer::GetOtherPlayerPosition() const
{
    NiPoint3 direction;
    return PointOnPath(mOtherPlayerWalked, direction);
}

void KynTestServer::Advance(float seconds)
{
    mZonePlay.Advance(seconds);
    if (!mOtherPlayerPresent || !(seconds > 0.0f))
    {
        return;
    }
    mOtherPlayerWalked += kOtherPlayerSpeed * seconds;
    if (mOtherPlayerLifetime > 0.0f && mOtherPlayerWalked >= kOtherPlayerSpeed * mOtherPlayerLifetime)
    {
        mOtherPlayerPresent = false;
        mLink.DestroyGhost(kOtherPlayerID);
        return;
    }
    mSinceUpdate += seconds;
    if (mSinceUpdate < 1.0f / kUpdatesPerSecond)
    {
        return;
    }
    mSinceUpdate = 0.0f;
    NiPoint3 direction;
    const NiPoint3 position = PointOnPath(mOtherPlayerWalked, direction);
    BitStream update;
    // Turned to face the way it walks.
    WriteAvatarState(update, position, direction * kOtherPlayerSpeed, Heading(direction), false);
    mLink.SerializeGhost(kOtherPlayerID, update.GetData(), update.GetNumberOfBytesUsed());
}

void KynTestServer::HandleInventorySynchRequest(int32_t connection, KYNOBJID character,
                                                const uint8_t* payload, uint32_t payloadBytes)
{
    RequestInventorySynch request;
    BitStream in(payload, payloadBytes, false);
    if (!request.unserialize(in))
    {
        ++mReceived.malformed;
        return;
    }
    mReceived.synchronisedBags.push_back(request.inventoryType);
    InventorySynch answer;
    answer.inventoryType = request.inventoryType;
    uint16_t slot = 0;
    for (const CarriedItem& carried : kCarriedItems)
    {
        if (carried.bag != request.inventoryType)
        {
            continue;
        }
        InventoryItem item;
        // The items' ids follow the character's, one block of them each.
        item.id = kFirstItemID + ((character & 0xFFFFu) << 8) + slot;
        item.templateID = carried.templateID;
        item.count = carried.count;
        item.slot = slot++;
        item.inventoryType = carried.bag;
        answer.inventoryList.emplace(item.id, item);
    }
    BitStream body;
    answer.serialize(body);
    BitStream packet;
    StartPacket(packet, MSG_CLIENT_GAME_MSG);
    packet.Write(body.GetNumberOfBytesUsed());
    packet.Write(character);
    packet.Write(static_cast<int32_t>(InventorySynch::kID));
    packet.WriteBytes(body.GetData(), body.GetNumberOfBytesUsed());
    Send(kRoleWorld, connection, packet);
}

void KynTestServer::SendGameMessage(KYNOBJID target, int32_t messageID, const uint8_t* payload,
                                    uint32_t payloadBytes)
{
    BitStream packet;
    StartPacket(packet, MSG_CLIENT_GAME_MSG);
    packet.Write(payloadBytes);
    packet.Write(target);
    packet.Write(messageID);
    packet.WriteBytes(payload, payloadBytes);
    for (const auto& [connection, valid] : mValidated)
    {
        if (valid)
        {
            Send(kRoleWorld, connection, packet);
        }
    }
}

void KynTestServer::SendGameMessage(KYNOBJID target, const GameMessageBase& message)
{
    BitStream payload;
    message.serialize(payload);
    SendGameMessage(target, message.messageID, payload.GetData(), payload.GetNumberOfBytesUsed());
}

void KynTestServer::SendDisconnectNotify(uint32_t reason)
{
    BitStream packet;
    StartPacket(packet, MSG_CLIENT_DISCONNECT_NOTIFY);
    packet.Write(reason);
    for (const auto& [connection, valid] : mValidated)
    {
        if (valid)
        {
            Send(kRoleWorld, connection, packet);
        }
    }
}

void KynTestServer::SendRaw(const uint8_t* data, uint32_t length)
{
    for (const auto& [connection, valid] : mValidated)
    {
        if (valid)
        {
            mLink.SendToClient(kRoleWorld, connection, data, length);
        }
    }
}

void KynTestServer::Send(int32_t role, int32_t connection, BitStream& packet)
{
    mLink.SendToClient(role, connection, packet.GetData(), packet.GetNumberOfBytesUsed());
}
