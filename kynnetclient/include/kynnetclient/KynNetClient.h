#pragma once

#include "gamemessages/GameIds.h"
#include "gamemessages/KynZoneID.h"
#include "kynnetclient/KynCharacterRecord.h"
#include "kynnetclient/KynLoginSecret.h"
#include "kynnetclient/KynNetSettings.h"
#include "kynnetclient/KynNetTransport.h"
#include "kynnetclient/KynPacketHistory.h"
#include "kynnetclient/PacketHeader.h"
#include "platform/system/SystemClock.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class BitStream;
class GameMessageBase;
class KYNInterfaceTable;
class KynClientGhostManager;
class KynClientMailManager;
class KynReplicaConstructionHandler;
class KynNameValue;

// The client side of the game's connections: logs in at the authentication server, reaches the world server,
// runs the character flow, and turns arriving packets into interface and game messages.
class KynNetClient
{
public:
    static constexpr int32_t kMaxPacketsPerUpdate = 1024;
    static constexpr uint32_t kMaxChatChars = 512;
    static constexpr int kCharacterSlots = 4;
    // Receipts a server never sends must not pile up.
    static constexpr size_t kMaxChatReceipts = 256;
    // The kit's priorities.
    static constexpr int32_t kPriorityHigh = 1;
    static constexpr int32_t kPriorityLow = 3;

    // Where the login stands, as the UI's login feedback shows it.
    enum LoginFeedback : int32_t
    {
        FEEDBACK_CONNECTING_TO_AUTH = 1,
        FEEDBACK_HANDSHAKING_WITH_AUTH = 2,
        FEEDBACK_SUBMITTING_USERNAME = 3,
        FEEDBACK_CONNECTING_TO_WORLD = 4,
        FEEDBACK_HANDSHAKING_WITH_WORLD = 5,
        FEEDBACK_WAITING_FOR_CHARACTER_LIST = 6,
        FEEDBACK_BAD_LOGIN = 7,
    };
    // Login errors the UI shows by number.
    enum LoginError : int32_t
    {
        ERROR_AUTH_UNREACHABLE = 0,
        ERROR_AUTH_LOST = 1,
        ERROR_WORLD_UNREACHABLE = 2,
        ERROR_WORLD_TIMEOUT = 3,
    };

    KynNetClient(KynNetTransport& transport, KYNInterfaceTable& table, KynNetSettings settings);
    ~KynNetClient();
    KynNetClient(const KynNetClient&) = delete;
    KynNetClient& operator=(const KynNetClient&) = delete;

    // Takes up to kMaxPacketsPerUpdate events from the kit and handles each.
    void Update();
    // From the login's request until the character list came or the login ended.
    bool IsLoggingIn() const;
    // One packet as the kit hands it over, after the packet-kind byte.
    void HandlePacket(int32_t connection, const uint8_t* data, uint32_t length);

    // The password is sent once the connection stands and is then forgotten; only a salted hash stays.
    bool ConnectAuth(const std::u16string& loginName, const std::u16string& password);
    // Closes the connections and forgets the session, leaves the world when one was entered (the game-state
    // reset), then queues the login screens again (flag 1 first unloads the selection's and creation's
    // screens and hides the loading screen).
    void Logout(int32_t flag);
    // Closes the connections and forgets the session, queueing nothing (the client's shut-down).
    void Disconnect();
    bool RequestCharacterList();
    bool CreateCharacter(const char16_t* name, const uint32_t values[12]);
    bool DeleteCharacter(KYNOBJID characterID);
    bool LoginCharacter(KYNOBJID characterID);
    bool SetEditorMode(bool on);
    void ZoneLoaded(const KynZoneID& zoneID, int32_t revision);

    // Frames the message for the object and sends it to the world server.
    bool SendGameMessage(const GameMessageBase& message, KYNOBJID objectID);
    // A packet that begins with its header, sent on the connection the header names.
    bool SendPacket(const uint8_t* packet, uint32_t length);
    bool SendChat(uint8_t channel, int32_t value, uint16_t receiptKey, const std::u16string& recipient,
                  const char16_t* text);

    bool PasswordMatches(const std::u16string& text) const { return mSecret.Matches(text); }
    const std::u16string& GetLoginName() const { return mLoginName; }
    int32_t GetPing() const;
    bool GetStatistics(KynNameValue& out) const;
    void SetDebugFlags(uint8_t recordStatistics, uint8_t detailedHistory);
    const KynPacketHistory& GetSentHistory() const { return mSentHistory; }
    const KynPacketHistory& GetReceivedHistory() const { return mReceivedHistory; }
    KynClientGhostManager& GetGhostManager() { return *mGhostManager; }
    const std::vector<KynCharacterRecord>& GetCharacters() const { return mCharacters; }
    const KynZoneID& GetZoneID() const { return mZoneID; }
    // Chat lines sent whose receipt has not come yet.
    size_t GetPendingChatReceipts() const { return mChatReceipts.size(); }
    // The clock of the monitor page's waiting time; the process's clock unless a test sets its own.
    void SetClock(const SystemClock& clock) { mClock = &clock; }
    // How long a monitor request that asked for the page waits for its answer.
    static constexpr uint64_t kMonitorPageWaitMs = 60000;

    // Handlers of the packets servers send; each gets the body after the header.
    void Process_Auth_LoginResponse(BitStream& body);
    void Process_World_CharacterListResponse(BitStream& body);
    void Process_World_CharacterCreateResponse(BitStream& body);
    void Process_World_CharacterDeleteResponse(BitStream& body);
    void Process_World_CharacterRenameResponse(BitStream& body);
    void Process_World_LoadStaticZone(BitStream& body);
    void Process_World_GameMsg(const uint8_t* body, uint32_t length);
    void Process_World_DisconnectNotify(BitStream& body);
    void Process_Chat_GeneralChatMessage(BitStream& body);
    void Process_Chat_PropertyVisibilityChanged(BitStream& body);
    void Process_Chat_Receipt(BitStream& body);
    void Process_World_HttpMonitorInfoResponse(BitStream& body);
    // The chat server's friends, ignore, team and guild packets; their game messages go to the local player.
    void Process_Chat_FriendsPacket(uint32_t packetID, BitStream& body);
    void Process_Chat_IgnorePacket(uint32_t packetID, BitStream& body);
    void Process_Chat_TeamInvite(BitStream& body);
    void Process_Chat_TeamInviteInitialResponse(BitStream& body);
    void Process_Chat_TeamInviteFinalResponse(BitStream& body);
    void Process_Chat_TeamInviteConfirm(BitStream& body);
    void Process_Chat_TeamGetStatus(BitStream& body);
    void Process_Chat_TeamAddPlayer(BitStream& body);
    void Process_Chat_TeamRemovePlayer(BitStream& body);
    void Process_Chat_TeamSetLeader(BitStream& body);
    void Process_Chat_TeamSetLoot(BitStream& body);
    void Process_Chat_GuildInvite(BitStream& body);
    void Process_Chat_GuildAddPlayer(BitStream& body);
    void Process_Chat_GuildRemovePlayer(BitStream& body);
    void Process_Chat_GuildLoginLogout(BitStream& body);
    void Process_Chat_GuildData(BitStream& body);
    void Process_Chat_GuildCreateReponse(BitStream& body);
    void Process_Chat_GuildInviteConfirm(BitStream& body);
    void Process_Chat_UpdateCharacterName(BitStream& body);
    void Process_Chat_ConnectResponse(BitStream& body);
    void Process_Chat_MinimumChatModeResponse(bool isPrivate, BitStream& body);
    void Process_World_StringCheckResponse(BitStream& body);
    void Process_World_BlueprintGetAllDataResponse(BitStream& body);
    // packet points at the header; the build mode reads the answer during the send.
    void Process_World_BlueprintResponse(uint32_t packetID, const uint8_t* packet, uint32_t length);

private:
    enum class State
    {
        Idle,
        ConnectingAuth,
        WaitingForAuth,
        ConnectingWorld,
        InWorld,
    };

    // False for an id that is none of the social packets.
    bool HandleSocialPacket(uint32_t packetID, BitStream& body);
    // A line in the chat box, the phrase's %(name) filled in.
    void ChatLine(const char16_t* key, const std::u16string& name);
    void AddTeamPlayer(bool leader, KYNOBJID id, const std::u16string& name);
    void SetTeamLoot(uint8_t loot);
    uint32_t GetLocalTeamSize();
    void OnConnected(int32_t connection);
    void OnConnectionDropped_Auth(int32_t reason);
    void OnConnectionDropped_World(int32_t reason);
    bool SendOn(int32_t connection, const uint8_t* data, uint32_t length, uint32_t packetID);
    void SendLoginRequest();
    void Drop(const char16_t* what, uint32_t connectionType, uint32_t packetID);
    void ShowLoginFeedback(int32_t code);
    void showLoginError(int32_t code);
    void showLoginErrorCustom(const std::u16string& text);
    // A failed login on the login screen: its number, then the plain text of it with the server's address,
    // and the form's instructions in place of the step that failed.
    void ShowLoginFailure(int32_t code, const std::string& host, uint16_t port);
    // The box's button sends the movies' built-in message given ("logout" back to the login screen), or
    // only closes the box when none is given.
    void ShowMessageBox(const std::u16string& text, const char* buttonMessage = "");
    // The world connection is gone outside the login screen: the box says why, and its button leads back to
    // the login screen.
    void ShowWorldLost(const char16_t* key);
    // The sound flushed, every ghost and game object gone and the zone unloaded: before the next zone, and
    // when the world is left.
    void LeaveZone();
    // Leaves the world the server had the client load: build mode and the world editor off, the zone left
    // (LeaveZone) and its environment reset.
    void ResetGameState();
    void PostCharacterList();
    void CloseAll();
    void QueueFrontEndScene(const char* sceneName);
    // Closes the connections and forgets the secret, the characters and the local character.
    void ForgetSession();
    void WipePendingPassword();

    KynNetTransport& mTransport;
    KYNInterfaceTable& mTable;
    KynNetSettings mSettings;
    State mState = State::Idle;
    std::u16string mLoginName;
    std::u16string mPendingPassword;
    KynLoginSecret mSecret;
    std::u16string mSessionKey;
    std::string mWorldHost;
    uint16_t mWorldPort = 0;
    std::vector<KynCharacterRecord> mCharacters;
    uint8_t mFrontIndex = 0;
    KYNOBJID mLocalCharacter = 0;
    KynZoneID mZoneID;
    uint32_t mMapRevision = 0;
    // A zone was asked for since the last game-state reset: there is a world to leave.
    bool mWorldEntered = false;
    // The world's handshake asked for the character list, which has not come yet.
    bool mAwaitingCharacterList = false;
    bool mRecordStatistics = false;
    bool mDetailedHistory = false;
    KynPacketHistory mSentHistory;
    KynPacketHistory mReceivedHistory;
    std::map<uint16_t, uint32_t> mChatReceipts;
    std::unique_ptr<KynClientGhostManager> mGhostManager;
    std::unique_ptr<KynClientMailManager> mMailManager;
    std::unique_ptr<KynReplicaConstructionHandler> mConstructionHandler;
    const SystemClock* mClock = &SystemClock::Default();
    // Until when a monitor answer may open the monitor page: set when a request asking for it is sent, so
    // that an answer nobody asked to open opens nothing. 0: none waits.
    uint64_t mMonitorPageUntilMs = 0;
    // Reused for every outgoing game message so that sending does not allocate.
    std::unique_ptr<BitStream> mSendStream;
};
