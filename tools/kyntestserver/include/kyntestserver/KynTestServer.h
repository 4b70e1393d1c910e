#pragma once

#include "gamemessages/GameIds.h"
#include "gamemessages/KynZoneID.h"
#include "kynnetclient/KynCharacterRecord.h"
#include "kyntestserver/KynTestServerZonePlay.h"
#include "kynutil/WordList.h"
#include "platform/engine/NiPoint3.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class GameMessageBase;

class BitStream;
class KynTestServerLink;

// A local stand-in for the authentication, world and chat servers that speaks the client's protocol: it knows
// one account, serves its characters, orders a zone load, echoes game messages and chat (but answers a
// character's PlayerLoaded with PlayerReady), and once the zone is loaded constructs the player's avatar and
// one other player, who walks a path around the sample zone's spawn point until its time is up and its
// replica is destroyed. It moderates chat words and lines by a word list of its own and answers the chat
// mode asked for a channel or a whisper with its minimum chat mode. Tests read what it received and script
// what it sends.
class KynTestServer
{
public:
    // Roles are the connection types of the servers.
    static constexpr int32_t kRoleAuth = 1;
    static constexpr int32_t kRoleWorld = 4;
    // The avatar template of every player.
    static constexpr ZIM kAvatarTemplate = 1;
    static constexpr KYNOBJID kOtherPlayerID = 0x1000000000000201ull;
    // The other player's character, of another account than the client's.
    static constexpr const char16_t* kOtherPlayerName = u"Echo";
    // What every character carries: bricks of the sample game data in the brick bag (2); the other bags are
    // empty.
    struct CarriedItem
    {
        int32_t bag;
        ZIM templateID;
        uint32_t count;
    };
    static constexpr CarriedItem kCarriedItems[] = {{2, 3, 12}, {2, 15, 5}};
    // A walk, in metres a second, and the replica updates a second of the walking player.
    static constexpr float kOtherPlayerSpeed = 4.0f;
    static constexpr float kUpdatesPerSecond = 10.0f;

    struct Account
    {
        std::u16string name;
        std::u16string password;
    };

    explicit KynTestServer(KynTestServerLink& link);

    void SetAccount(const std::u16string& name, const std::u16string& password);
    // Where the login answer sends the client.
    void SetWorldAddress(const std::u16string& host, uint16_t port);
    const std::vector<KynCharacterRecord>& GetCharacters() const { return mCharacters; }

    void OnConnected(int32_t role, int32_t connection);
    void OnDisconnected(int32_t role, int32_t connection);
    // One packet after its packet-kind byte.
    void OnPacket(int32_t role, int32_t connection, const uint8_t* data, uint32_t length);

    // Scripted sends to every validated world client.
    void SendGameMessage(KYNOBJID target, int32_t messageID, const uint8_t* payload, uint32_t payloadBytes);
    void SendGameMessage(KYNOBJID target, const GameMessageBase& message);
    void SendDisconnectNotify(uint32_t reason);
    void SendRaw(const uint8_t* data, uint32_t length);

    // The words the server's moderation accepts (lower-cased as the word lists keep them), in place of its
    // own few.
    WordList& GetAcceptedWords() { return mAcceptedWords; }

    // Blueprints: the models build mode stored for a character, its autosave (present once one was saved) and
    // its blueprints by id, as the save requests carried them (".sd0").
    struct StoredModels
    {
        bool hasAutosave = false;
        std::vector<uint8_t> autosave;
        std::map<KYNOBJID, std::vector<uint8_t>> blueprints;
    };
    // The result code of the save answers from now on (0: saved; the failures 1 to 7 store nothing).
    void SetBlueprintResult(int32_t code) { mBlueprintResult = code; }
    // Gives a character a stored blueprint, whose id a model item loads by.
    void AddBlueprint(KYNOBJID character, KYNOBJID blueprint, std::vector<uint8_t> model = {});
    // Null for a character that stored nothing.
    const StoredModels* GetStoredModels(KYNOBJID character) const;

    // Seconds the other player walks before its replica is destroyed; 0 (the default): until the client
    // leaves. A negative value: no other player.
    void SetOtherPlayerLifetime(float seconds) { mOtherPlayerLifetime = seconds; }
    // Moves the other player along its path and sends its replica update when one is due.
    void Advance(float seconds);
    // Where the other player is now, on its path of the sample zone.
    NiPoint3 GetOtherPlayerPosition() const;
    bool IsOtherPlayerPresent() const { return mOtherPlayerPresent; }
    // The avatar's replica data as the client's components read it: the initial state with the possessor
    // flag, the physics block and the effect list, or an update of the physics block alone; a GM level above
    // 0 adds the character's GM block with it.
    static void WriteAvatarState(BitStream& stream, const NiPoint3& position, const NiPoint3& velocity,
                                 float heading, bool initial, uint8_t gmLevel = 0);
    // The GM level the logged-in character plays with (kTesterGMLevel unless set): above 0 it may build where
    // it stands; 0 plays it as everyone else.
    void SetGMLevel(uint8_t level) { mGMLevel = level; }
    static constexpr uint8_t kTesterGMLevel = 1;
    // Below this height a player has fallen out of the sample zone, whose ground lies between -3.5 and 3.5 m:
    // the server teleports it back to the spawn point.
    static constexpr float kFallenOutHeight = -20.0f;

    // What arrived, for the tests.
    struct Received
    {
        uint32_t loginAttempts = 0;
        // The login names of the attempts, as they came.
        std::vector<std::u16string> loginNames;
        uint32_t refusedLogins = 0;
        uint32_t characterListRequests = 0;
        std::vector<std::u16string> createdNames;
        std::vector<uint32_t> createdValues;
        std::vector<KYNOBJID> deleted;
        KYNOBJID loggedIn = 0;
        uint32_t levelLoadsComplete = 0;
        std::vector<std::u16string> chat;
        // The lines typed into the chat window, as the client's ParseChatMessage carried them.
        std::vector<std::u16string> typedLines;
        // The "/" lines typed whose command neither the client nor the server knows.
        uint32_t unknownCommands = 0;
        // The emotes the player played (PlayEmote), by emote id.
        std::vector<int32_t> emotes;
        std::vector<int32_t> gameMessages;
        // The bags the client asked to be synchronised, in their order.
        std::vector<int32_t> synchronisedBags;
        // The positions of the client's movement updates, in the order they came.
        std::vector<NiPoint3> positions;
        // Where the player was each time it had fallen out of the zone and was sent back to the spawn point.
        std::vector<NiPoint3> fallsOut;
        // The chat checks, by packet: word (24) and line (25) checks to the world server, chat mode requests
        // for a channel (45) and for a whisper (46) to the chat server.
        uint32_t wordChecks = 0;
        uint32_t stringChecks = 0;
        uint32_t chatModeRequests = 0;
        uint32_t privateChatModeRequests = 0;
        std::vector<std::u16string> checkedWords;
        // The blueprint requests: saves (autosaves among them), autosave loads and the model items asked for.
        uint32_t blueprintSaves = 0;
        uint32_t autosaves = 0;
        uint32_t autosaveLoads = 0;
        std::vector<KYNOBJID> itemLoads;
        std::vector<std::u16string> blueprintNames;
        // The world editor switched on (true) and off, as the client told.
        std::vector<bool> editorModes;
        uint32_t malformed = 0;
    };
    const Received& GetReceived() const { return mReceived; }
    // The sample zone's missions, smashables, loot, vendor and skills.
    const KynTestServerZonePlay& GetZonePlay() const { return mZonePlay; }

private:
    void HandleAuth(int32_t connection, uint32_t packetID, BitStream& body);
    void HandleWorld(int32_t connection, uint32_t packetID, BitStream& body, const uint8_t* bodyBytes,
                     uint32_t bodyLength);
    void HandleChat(int32_t connection, uint32_t packetID, BitStream& body);
    // A "/" line typed into the chat: "/help" lists the commands every player may run ("/help" and a command:
    // that command's help line), a command that is neither the client's nor the server's is answered as
    // unknown (SlashCommandFeedbackText).
    void AnswerTypedLine(int32_t connection, KYNOBJID speaker, const std::u16string& line);
    void SendGameMessageTo(int32_t connection, KYNOBJID target, const GameMessageBase& message);
    void HandleWordCheck(int32_t connection, BitStream& body);
    void HandleStringCheck(int32_t connection, BitStream& body);
    void HandleMinimumChatMode(int32_t connection, bool whisper, BitStream& body);
    // A character's bag asked for: answered with the bag's items (InventorySynch).
    void HandleInventorySynchRequest(int32_t connection, KYNOBJID character, const uint8_t* payload,
                                     uint32_t payloadBytes);
    void SendCharacterList(int32_t connection);
    void LeaveWorld();
    void Send(int32_t role, int32_t connection, BitStream& packet);
    void ConstructGhost(int32_t connection, KYNOBJID objectID, ZIM templateID, const std::u16string& name,
                        const NiPoint3& position, float heading, uint8_t gmLevel = 0);
    // The name of the logged-in character, empty before a character login.
    std::u16string LoggedInName() const;
    void HandlePositionUpdate(int32_t connection, BitStream& body);
    // Orders the load of the zone (after the character login, and again when the editor is switched off).
    void SendZoneLoad(int32_t connection);
    void HandleEditorMode(int32_t connection, bool on);
    void HandleBlueprintSave(int32_t connection, const uint8_t* body, uint32_t length);
    void HandleBlueprintLoadAutosave(int32_t connection);
    void HandleBlueprintLoadItem(int32_t connection, BitStream& body);

    KynTestServerLink& mLink;
    Account mAccount{u"tester", u"Secret-Pass"};
    std::u16string mWorldHost = u"127.0.0.1";
    uint16_t mWorldPort = 0;
    std::u16string mSessionKey = u"session-1";
    KynZoneID mZone{1000, 0, 0};
    uint8_t mGMLevel = kTesterGMLevel;
    // The sample zone's own revision (res/maps/test/), so that the client finds the map it was told to load.
    uint32_t mRevision = 1;
    std::vector<KynCharacterRecord> mCharacters;
    KYNOBJID mNextCharacterID = 0x1000000000000101ull;
    std::map<int32_t, bool> mValidated;
    Received mReceived;
    float mOtherPlayerLifetime = 0.0f;
    bool mOtherPlayerPresent = false;
    float mOtherPlayerWalked = 0.0f;
    float mSinceUpdate = 0.0f;
    // A teleport back to the spawn point was sent and the player's updates do not show it arrived yet.
    bool mReturningToSpawn = false;
    WordList mAcceptedWords;
    uint8_t mMinimumChatMode = 1;
    std::map<KYNOBJID, StoredModels> mStoredModels;
    int32_t mBlueprintResult = 0;
    KYNOBJID mNextBlueprintID = 0x1000000000010001ull;
    KynTestServerZonePlay mZonePlay;
};
