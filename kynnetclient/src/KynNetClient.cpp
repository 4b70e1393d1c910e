/*
 * Runs the client's session with the authentication and world servers. ConnectAuth opens the first
 * connection; its answer brings a session key and the world's address, and once that second
 * connection stands the client validates itself and asks for its characters. Update takes the
 * transport's events, HandlePacket gives each packet to one handler, and the handlers pass results
 * on as interface messages. mState decides which connection events still count, and mWorldEntered
 * whether there is a world to tear down. Outgoing packets pass through SendOn, which picks their
 * delivery.
 */
#include "kynnetclient/KynNetClient.h"

#include "client/KYNTranslator.h"
#include "client/LoadConfigFilesMsg.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/DisplayChatBubble.h"
#include "gamemessages/GameMessageBase.h"
#include "gamemessages/GameMessageCatalogue.h"
#include "gamemessages/GameMessageRegistry.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/IsPlayerInIgnoreListMsg.h"
#include "gamemessages/PropertyVisibilityChanged.h"
#include "kynaudio/SoundMsg13004.h"
#include "kyngame/KYNDeleteAllGameObjects.h"
#include "kyngame/KYNReplicaWString.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/DeactivateQMMsg.h"
#include "kynlevel/LevelIsQMActiveMsg.h"
#include "kynlevel/LevelMsg7234.h"
#include "kynlevel/LevelResetEnvironmentMsg.h"
#include "kynlevel/LevelUnloadCurrentZoneMsg.h"
#include "kynnetclient/KynChatLine.h"
#include "kynnetclient/KynClientGhostManager.h"
#include "kynnetclient/KynClientMailManager.h"
#include "kynnetclient/KynPacketIds.h"
#include "kynnetclient/KynReplicaConstructionHandler.h"
#include "kynphysics/PhysicsSetFixedTimestepForMapMsg.h"
#include "kynresmgr2/ResMgrLoadZoneMsg.h"
#include "kynresmgr2/ResMgrMsg11031.h"
#include "kynresmgr2/ResMgrMsg11036.h"
#include "kynruzadezoreru/BBBDeactivateMsg.h"
#include "kynui/UICharacterList.h"
#include "kynui/UICharacterRenameResponse.h"
#include "kynui/UIChatLine.h"
#include "kynui/UIIsLoginScreenActive.h"
#include "kynui/UIQueueSceneLoadMsg.h"
#include "kynui/UIReleaseMannikPreview.h"
#include "kynui/UISendMessage.h"
#include "kynui/UISetBadNameText.h"
#include "kynui/UISetLoginError.h"
#include "kynui/UISetLoginErrorCustom.h"
#include "kynui/UISetLoginFeedback.h"
#include "kynui/UIShowMessageBoxMsg.h"
#include "kynui/UIUnloadScene.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynNameValue.h"
#include "kynutil/KynStringConvert.h"
#include "platform/network/KynNetBase.h"
#include "platform/network/NetAddress.h"
#include "platform/network/NetPeer.h"
#include "platform/system/SystemDesktop.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <cstring>

namespace
{
constexpr float kFeedbackPriority = 1.0f;
constexpr float kCharacterListPriority = 0.5f;
// Scene loads and unloads, ahead of the list that follows them.
constexpr float kSceneQueuePriority = 1.0f;
// Posted messages of the game-state reset, handled in their receivers' next run.
constexpr float kResetPriority = 1.0f;
// Build mode's leave mode of a reset: it leaves without asking the server for anything.
constexpr int32_t kLeaveBuildForReset = 1;
// The login form's own instructions, in place of a step that failed.
constexpr int32_t kFeedbackInstructions = 0;
// Payload size, object id and message id in front of a game message's payload.
constexpr uint32_t kGameMsgPrefix = 4 + 8 + 4;

const char16_t* Translate(const char16_t* key)
{
    return GetKYNTranslator().TranslateWithParams(key, nullptr, nullptr);
}

// A packet of our own, header first.
class OutgoingPacket
{
public:
    OutgoingPacket(uint16_t connectionType, uint32_t packetID)
    {
        PacketHeader header;
        header.connectionType = connectionType;
        header.packetID = packetID;
        header.Write(stream);
    }
    BitStream stream;
};

// Names are for the received history only. MSG_CLIENT_UNKNOWN does not mean that a packet is
// refused, since HandlePacket decides that with its own switch.
const char16_t* ClientPacketName(uint32_t id)
{
    switch (id)
    {
    case MSG_CLIENT_LOGIN_RESPONSE:
        return u"MSG_CLIENT_LOGIN_RESPONSE";
    case MSG_CLIENT_LOAD_STATIC_ZONE:
        return u"MSG_CLIENT_LOAD_STATIC_ZONE";
    case MSG_CLIENT_CHARACTER_LIST_RESPONSE:
        return u"MSG_CLIENT_CHARACTER_LIST_RESPONSE";
    case MSG_CLIENT_CHARACTER_CREATE_RESPONSE:
        return u"MSG_CLIENT_CHARACTER_CREATE_RESPONSE";
    case MSG_CLIENT_CHARACTER_RENAME_RESPONSE:
        return u"MSG_CLIENT_CHARACTER_RENAME_RESPONSE";
    case MSG_CLIENT_CHAT_CONNECT_RESPONSE:
        return u"MSG_CLIENT_CHAT_CONNECT_RESPONSE";
    case MSG_CLIENT_GAME_MSG:
        return u"MSG_CLIENT_GAME_MSG";
    case MSG_CLIENT_DISCONNECT_NOTIFY:
        return u"MSG_CLIENT_DISCONNECT_NOTIFY";
    case MSG_CLIENT_CHARACTER_DELETE_RESPONSE:
        return u"MSG_CLIENT_CHARACTER_DELETE_RESPONSE";
    case MSG_CLIENT_GENERAL_CHAT_MESSAGE:
        return u"MSG_CLIENT_GENERAL_CHAT_MESSAGE";
    case MSG_CLIENT_PROPERTY_VISIBILITY_CHANGED:
        return u"MSG_CLIENT_PROPERTY_VISIBILITY_CHANGED";
    default:
        return u"MSG_CLIENT_UNKNOWN";
    }
}

// The plain text of each login error; its placeholder "server" takes the address that did not answer.
const char16_t* LoginErrorKey(int32_t code)
{
    switch (code)
    {
    case KynNetClient::ERROR_AUTH_UNREACHABLE:
        return u"FE_LOGIN_ERROR_AUTH_UNREACHABLE";
    case KynNetClient::ERROR_AUTH_LOST:
        return u"FE_LOGIN_ERROR_AUTH_LOST";
    case KynNetClient::ERROR_WORLD_UNREACHABLE:
        return u"FE_LOGIN_ERROR_WORLD_UNREACHABLE";
    default:
        return u"FE_LOGIN_ERROR_WORLD_TIMEOUT";
    }
}

// Reasons without a text of their own fall back to the unknown text, so the player is always told
// something.
const char16_t* DisconnectReasonKey(uint32_t reason)
{
    switch (reason)
    {
    case KYN_DISCONNECT_DUPLICATE_LOGIN:
        return u"NET_DISCONNECT_DUPLICATE_LOGIN";
    case KYN_DISCONNECT_SERVER_SHUTDOWN:
        return u"NET_DISCONNECT_SERVER_SHUTDOWN";
    case KYN_DISCONNECT_KICKED:
        return u"NET_DISCONNECT_KICKED";
    case KYN_DISCONNECT_PLAY_SCHEDULE_TIME_DONE:
        return u"NET_DISCONNECT_PLAY_SCHEDULE_TIME_DONE";
    default:
        return u"NET_DISCONNECT_UNKNOWN";
    }
}
} // namespace

// Members are initialised in the order the class declares them, not the order written here, so
// mGhostManager must stay declared ahead of mConstructionHandler, which takes a reference to the
// object it owns.
KynNetClient::KynNetClient(KynNetTransport& transport, KYNInterfaceTable& table, KynNetSettings settings)
    : mTransport(transport), mTable(table), mSettings(std::move(settings)),
      mGhostManager(std::make_unique<KynClientGhostManager>(table)),
      mMailManager(std::make_unique<KynClientMailManager>(table)),
      mConstructionHandler(std::make_unique<KynReplicaConstructionHandler>(*mGhostManager, transport)),
      mSendStream(std::make_unique<BitStream>())
{
    mTransport.SetConstructionHandler(mConstructionHandler.get());
}

KynNetClient::~KynNetClient()
{
    // The transport holds a plain pointer to the handler, so it is withdrawn first; after that no
    // new ghost can be constructed through it while the existing ones are cleared.
    mTransport.SetConstructionHandler(nullptr);
    // The kit must not call the ghosts once the client is gone.
    mGhostManager->Clear();
    WipePendingPassword();
}

void KynNetClient::Update()
{
    KynNetTransport::Event event;
    // The limit is tested before Receive, so when it is reached no event has been taken out and
    // lost; the rest wait for the next call. This bounds the time one update can spend on a flood
    // of packets.
    for (int32_t i = 0; i < kMaxPacketsPerUpdate && mTransport.Receive(event); ++i)
    {
        switch (event.kind)
        {
        case KynNetTransport::EventKind::Connected:
            OnConnected(event.connection);
            break;
        case KynNetTransport::EventKind::Dropped:
            if (event.connection == KYN_CONN_AUTH)
            {
                OnConnectionDropped_Auth(event.reason);
            }
            else
            {
                OnConnectionDropped_World(event.reason);
            }
            break;
        case KynNetTransport::EventKind::Packet:
            if (!event.isGamePacket)
            {
                Drop(u"not a game packet", 0, 0);
                break;
            }
            HandlePacket(event.connection, event.data, event.length);
            break;
        }
    }
    // Runs after the events, so ghosts constructed during this update have their objects requested
    // at once, and a character chosen in this update is already recognised as the local one.
    mGhostManager->RequestObjects(mLocalCharacter);
}

// The state becomes InWorld as soon as the validation is sent, before the characters arrive, so
// the flag covers that last stretch of the login.
bool KynNetClient::IsLoggingIn() const
{
    return mState == State::ConnectingAuth || mState == State::WaitingForAuth ||
           mState == State::ConnectingWorld || mAwaitingCharacterList;
}

// Sorts out packets in a fixed order: the header must read, the packet must be meant for a client,
// and the authentication connection may deliver nothing but the login answer. Only then does a
// handler see the body.
void KynNetClient::HandlePacket(int32_t connection, const uint8_t* data, uint32_t length)
{
    PacketHeader header;
    if (!header.Read(data, length))
    {
        Drop(u"shorter than its header", 0, 0);
        return;
    }
    if (header.connectionType != KYN_CONN_CLIENT)
    {
        Drop(u"for another connection type", header.connectionType, header.packetID);
        return;
    }
    const uint8_t* bodyBytes = data + PacketHeader::kSize;
    // Packets shorter than the header have left above, so this subtraction cannot wrap around.
    const uint32_t bodyLength = length - PacketHeader::kSize;
    // Recorded ahead of the remaining checks, so the history also lists packets that are dropped
    // below.
    if (mDetailedHistory)
    {
        mReceivedHistory.Add(header.connectionType, header.packetID, ClientPacketName(header.packetID));
    }
    // Only the login answer may come over the authentication connection.
    if (connection == KYN_CONN_AUTH && header.packetID != MSG_CLIENT_LOGIN_RESPONSE)
    {
        Drop(u"not expected from the authentication server", header.connectionType, header.packetID);
        return;
    }
    // Game messages take the raw bytes, because their own size field is compared with the length
    // that really arrived.
    if (header.packetID == MSG_CLIENT_GAME_MSG)
    {
        Process_World_GameMsg(bodyBytes, bodyLength);
        return;
    }
    BitStream body(bodyBytes, bodyLength, false);
    switch (header.packetID)
    {
    case MSG_CLIENT_LOGIN_RESPONSE:
        Process_Auth_LoginResponse(body);
        break;
    case MSG_CLIENT_LOAD_STATIC_ZONE:
        Process_World_LoadStaticZone(body);
        break;
    case MSG_CLIENT_CHARACTER_LIST_RESPONSE:
        Process_World_CharacterListResponse(body);
        break;
    case MSG_CLIENT_CHARACTER_CREATE_RESPONSE:
        Process_World_CharacterCreateResponse(body);
        break;
    case MSG_CLIENT_CHARACTER_RENAME_RESPONSE:
        Process_World_CharacterRenameResponse(body);
        break;
    case MSG_CLIENT_CHARACTER_DELETE_RESPONSE:
        Process_World_CharacterDeleteResponse(body);
        break;
    case MSG_CLIENT_DISCONNECT_NOTIFY:
        Process_World_DisconnectNotify(body);
        break;
    case MSG_CLIENT_GENERAL_CHAT_MESSAGE:
        Process_Chat_GeneralChatMessage(body);
        break;
    case MSG_CLIENT_PROPERTY_VISIBILITY_CHANGED:
        Process_Chat_PropertyVisibilityChanged(body);
        break;
    case MSG_CLIENT_CHAT_RECEIPT:
        Process_Chat_Receipt(body);
        break;
    case MSG_CLIENT_HTTP_MONITOR_INFO_RESPONSE:
        Process_World_HttpMonitorInfoResponse(body);
        break;
    case MSG_CLIENT_BLUEPRINT_SAVE_RESPONSE:
    case MSG_CLIENT_BLUEPRINT_LOAD_RESPONSE_QBXML:
    case MSG_CLIENT_BLUEPRINT_LOAD_RESPONSE_ITEMID:
    case MSG_CLIENT_BLUEPRINT_MODERATE_RESPONSE:
    case MSG_CLIENT_BLUEPRINT_FREEZE_RESPONSE:
    case MSG_CLIENT_BLUEPRINT_PUBLISH_RESPONSE:
    case MSG_CLIENT_BLUEPRINT_VOTE_RESPONSE:
    case MSG_CLIENT_BLUEPRINT_SELECT_RESPONSE:
        // These handlers get the whole packet with its header, not the body stream, so the
        // read-error test after the switch says nothing about them.
        Process_World_BlueprintResponse(header.packetID, data, length);
        break;
    default:
        // False here means that the id is not a social one either, and the packet is dropped as
        // unknown.
        if (!HandleSocialPacket(header.packetID, body))
        {
            Drop(u"of an unknown id", header.connectionType, header.packetID);
            return;
        }
        break;
    }
    // The handlers simply return when a read fails; the stream remembers the failure, and this is
    // the one place that reports it. A handler that refuses a value for other reasons sets the
    // error itself to get the same report.
    if (body.GetReadError())
    {
        Drop(u"cut short", header.connectionType, header.packetID);
    }
}

void KynNetClient::Drop(const char16_t* what, uint32_t connectionType, uint32_t packetID)
{
    GetKynLogger().LogF(3, u"Dropped a packet %s (connection type %u, packet %u)", what, connectionType,
                        packetID);
}

// Starts a login from scratch, closing whatever an earlier attempt left open. The clear password
// is held only until SendLoginRequest can send it, while mSecret keeps a salted hash to compare
// with later.
bool KynNetClient::ConnectAuth(const std::u16string& loginName, const std::u16string& password)
{
    CloseAll();
    WipePendingPassword();
    mLoginName = loginName;
    mPendingPassword = password;
    mSecret.Set(password);
    mState = State::ConnectingAuth;
    ShowLoginFeedback(FEEDBACK_CONNECTING_TO_AUTH);
    GetKynLogger().LogF(2, u"Connecting to the authentication server %S:%u as %s",
                        mSettings.authServerHost.c_str(), static_cast<uint32_t>(mSettings.authServerPort),
                        mLoginName.c_str());
    // True means only that the attempt has begun. Its outcome arrives in Update as a Connected or
    // Dropped event, so the state is set before this call.
    if (!mTransport.Connect(KYN_CONN_AUTH, mSettings.authServerHost, mSettings.authServerPort,
                            mSettings.connectionPassword))
    {
        WipePendingPassword();
        mState = State::Idle;
        ShowLoginFailure(ERROR_AUTH_UNREACHABLE, mSettings.authServerHost, mSettings.authServerPort);
        return false;
    }
    return true;
}

// Each connection is accepted only in the state that waits for it, so an event left over from a
// cancelled attempt does nothing.
void KynNetClient::OnConnected(int32_t connection)
{
    if (connection == KYN_CONN_AUTH && mState == State::ConnectingAuth)
    {
        ShowLoginFeedback(FEEDBACK_HANDSHAKING_WITH_AUTH);
        SendLoginRequest();
        mState = State::WaitingForAuth;
        ShowLoginFeedback(FEEDBACK_SUBMITTING_USERNAME);
        return;
    }
    if (connection == KYN_CONN_WORLD && mState == State::ConnectingWorld)
    {
        ShowLoginFeedback(FEEDBACK_HANDSHAKING_WITH_WORLD);
        OutgoingPacket packet(KYN_CONN_WORLD, MSG_WORLD_CLIENT_VALIDATION);
        KYNReplicaWString::Write(packet.stream, mLoginName);
        KYNReplicaWString::Write(packet.stream, mSessionKey);
        SendOn(KYN_CONN_WORLD, packet.stream.GetData(), packet.stream.GetNumberOfBytesUsed(),
               MSG_WORLD_CLIENT_VALIDATION);
        // The buffer holds the session key, so it is overwritten before the stream releases its
        // memory.
        OPENSSL_cleanse(packet.stream.GetData(), packet.stream.GetNumberOfBytesUsed());
        mState = State::InWorld;
        ShowLoginFeedback(FEEDBACK_WAITING_FOR_CHARACTER_LIST);
        // The request reports whether it went out, so the client does not count as waiting for a
        // list that was never asked for.
        mAwaitingCharacterList = RequestCharacterList();
    }
}

void KynNetClient::SendLoginRequest()
{
    OutgoingPacket packet(KYN_CONN_AUTH, MSG_AUTH_LOGIN_REQUEST);
    KYNReplicaWString::Write(packet.stream, mLoginName);
    KYNReplicaWString::Write(packet.stream, mPendingPassword);
    SendOn(KYN_CONN_AUTH, packet.stream.GetData(), packet.stream.GetNumberOfBytesUsed(),
           MSG_AUTH_LOGIN_REQUEST);
    // Neither the packet buffer nor the client keeps the password once it is on its way.
    OPENSSL_cleanse(packet.stream.GetData(), packet.stream.GetNumberOfBytesUsed());
    WipePendingPassword();
}

void KynNetClient::WipePendingPassword()
{
    if (!mPendingPassword.empty())
    {
        // Clearing a string need not overwrite its characters, and an ordinary fill of memory that
        // is not read again may be optimised away; this call is made not to be. It needs the size,
        // so it comes before the clear.
        OPENSSL_cleanse(mPendingPassword.data(), mPendingPassword.size() * sizeof(char16_t));
    }
    mPendingPassword.clear();
}

// The answer has one layout for success and refusal, so all five fields must read before the
// result is looked at. A result of 0 is success and leads straight on to the world server.
void KynNetClient::Process_Auth_LoginResponse(BitStream& body)
{
    uint8_t result = 0;
    std::u16string errorText;
    std::u16string sessionKey;
    std::u16string worldHost;
    uint16_t worldPort = 0;
    if (!body.Read(result) || !KYNReplicaWString::Read(body, errorText) ||
        !KYNReplicaWString::Read(body, sessionKey) || !KYNReplicaWString::Read(body, worldHost) ||
        !body.Read(worldPort))
    {
        body.SetReadError();
        return;
    }
    // The authentication server has nothing more to say after its answer, whichever way it went.
    mTransport.Close(KYN_CONN_AUTH);
    if (result != 0)
    {
        mState = State::Idle;
        // A refused password must not be kept as one to compare with.
        mSecret.Clear();
        GetKynLogger().LogF(2, u"Login of %s refused (%u)", mLoginName.c_str(),
                            static_cast<uint32_t>(result));
        // The server's own explanation is shown when there is one; the general feedback for a bad
        // login follows in both cases.
        if (!errorText.empty())
        {
            showLoginErrorCustom(errorText);
        }
        ShowLoginFeedback(FEEDBACK_BAD_LOGIN);
        return;
    }
    mSessionKey = sessionKey;
    mWorldHost = WStringToUTF8(worldHost);
    mWorldPort = worldPort;
    mState = State::ConnectingWorld;
    ShowLoginFeedback(FEEDBACK_CONNECTING_TO_WORLD);
    if (!mTransport.Connect(KYN_CONN_WORLD, mWorldHost, mWorldPort, mSettings.connectionPassword))
    {
        mState = State::Idle;
        ShowLoginFailure(ERROR_WORLD_UNREACHABLE, mWorldHost, mWorldPort);
    }
}

// Only a drop during the login is a failure. After the answer the client closes this connection
// itself and the state has moved on, so a late drop is ignored.
void KynNetClient::OnConnectionDropped_Auth(int32_t reason)
{
    // The old state is kept because it selects the error: a drop while still connecting means the
    // server was never reached, a drop while waiting means it was lost.
    const State was = mState;
    if (was == State::ConnectingAuth || was == State::WaitingForAuth)
    {
        GetKynLogger().LogF(3, u"Authentication connection lost (reason %d)", reason);
        WipePendingPassword();
        mState = State::Idle;
        ShowLoginFailure(was == State::ConnectingAuth ? ERROR_AUTH_UNREACHABLE : ERROR_AUTH_LOST,
                         mSettings.authServerHost, mSettings.authServerPort);
    }
}

// Chooses how to tell the player about a lost world server: in the login form while that is still
// the place to look, otherwise in a box over the world. The ghosts go in every case, since nothing
// updates them any more.
void KynNetClient::OnConnectionDropped_World(int32_t reason)
{
    const State was = mState;
    GetKynLogger().LogF(3, u"World connection lost (reason %d)", reason);
    mGhostManager->Clear();
    // Idle means that the client ended the session itself, for instance after a disconnect notice
    // that has already shown its box, so no second one appears.
    if (was == State::Idle)
    {
        return;
    }
    mState = State::Idle;
    // A timeout can strike at any stage, so the UI is asked whether the login screen is up instead
    // of relying on the state.
    if (reason == KynNetBase::kDropConnectionLost)
    {
        UIIsLoginScreenActive question;
        mTable.SendInterfaceMessage(KYN_INTERFACE_UI, &question, KYN_MSG_SITE);
        if (question.answer)
        {
            ShowLoginFailure(ERROR_WORLD_TIMEOUT, mWorldHost, mWorldPort);
        }
        else
        {
            ShowWorldLost(u"NET_CONNDROP_WORLD_TIMEOUT");
        }
        return;
    }
    if (was == State::ConnectingWorld)
    {
        ShowLoginFailure(ERROR_WORLD_UNREACHABLE, mWorldHost, mWorldPort);
        return;
    }
    ShowWorldLost(reason == KynNetBase::kDropInvalidPassword ? u"NET_CONNDROP_INVALID_PASSWORD"
                                                             : u"NET_CONNDROP_WORLD");
}

void KynNetClient::ShowWorldLost(const char16_t* key)
{
    // Nothing of the world goes on without its server: the box stays over it until its button takes the
    // player back to the login screen.
    ShowMessageBox(Translate(key), "logout");
}

void KynNetClient::Process_World_DisconnectNotify(BitStream& body)
{
    uint32_t reason = 0;
    if (!body.Read(reason))
    {
        return;
    }
    GetKynLogger().LogF(2, u"The world server disconnects the client (reason %u)", reason);
    ShowWorldLost(DisconnectReasonKey(reason));
    // Closing sets the state to Idle, so a drop event that follows this notice does not put
    // another text over the reason just shown.
    CloseAll();
}

bool KynNetClient::RequestCharacterList()
{
    OutgoingPacket packet(KYN_CONN_WORLD, MSG_WORLD_CLIENT_CHARACTER_LIST_REQUEST);
    return SendOn(KYN_CONN_WORLD, packet.stream.GetData(), packet.stream.GetNumberOfBytesUsed(),
                  MSG_WORLD_CLIENT_CHARACTER_LIST_REQUEST);
}

// Replaces the stored characters and leads to the selection screen, or past it when a character is
// configured for automatic login. The new list is built apart and moved in only when every record
// has read, so a broken packet leaves the old one in place.
void KynNetClient::Process_World_CharacterListResponse(BitStream& body)
{
    mAwaitingCharacterList = false;
    uint8_t count = 0;
    uint8_t front = 0;
    if (!body.Read(count) || !body.Read(front))
    {
        return;
    }
    // PostCharacterList copies the records into the message without a check of its own, so a
    // longer list has to stop here.
    if (count > kCharacterSlots)
    {
        GetKynLogger().LogF(3, u"Character list of %u characters refused: at most %d fit", uint32_t(count),
                            kCharacterSlots);
        body.SetReadError();
        return;
    }
    std::vector<KynCharacterRecord> characters(count);
    for (KynCharacterRecord& record : characters)
    {
        if (!record.Read(body))
        {
            return;
        }
    }
    mCharacters = std::move(characters);
    // A front index outside the list falls back to the first slot: with 3 characters, index 5
    // becomes 0 and index 2 stays.
    mFrontIndex = front < count ? front : 0;
    GetKynLogger().LogF(2, u"Received the character list (%u characters)", uint32_t(count));
    // The list asked for from the world leads back to the selection: the world goes first, its objects
    // among them the character the selection shows again under the same id.
    ResetGameState();
    // The name must match exactly, upper and lower case included. When no character matches, the
    // selection screen opens as usual.
    if (!mSettings.autoLoginCharacterName.empty())
    {
        for (const KynCharacterRecord& record : mCharacters)
        {
            // The comparison reads the record's name up to its terminator, which
            // KynCharacterRecord::Read guarantees.
            if (mSettings.autoLoginCharacterName == record.name)
            {
                // No selection screen plays this character, so none loads its own settings: they are loaded
                // here, before it enters the world, as the selection would.
                LoadConfigFilesMsg settings;
                settings.characterName = mSettings.autoLoginCharacterName;
                mTable.SendInterfaceMessage(KYN_INTERFACE_CONFIG, &settings, KYN_MSG_SITE);
                LoginCharacter(record.objectID);
                return;
            }
        }
    }
    PostCharacterList();
}

void KynNetClient::QueueFrontEndScene(const char* sceneName)
{
    auto queue = std::make_unique<UIQueueSceneLoadMsg>();
    queue->sceneName = sceneName;
    mTable.PostInterfaceMessage(KYN_INTERFACE_UI, kSceneQueuePriority, std::move(queue), KYN_MSG_SITE);
}

void KynNetClient::PostCharacterList()
{
    // The selection's scenes come before the list they show.
    for (const char* scene : {"LoginVignettes", "CharacterSelection", "FEHelpScreen"})
    {
        QueueFrontEndScene(scene);
    }
    auto list = std::make_unique<UICharacterList>();
    list->count = static_cast<uint8_t>(mCharacters.size());
    list->selectedSlot = mFrontIndex;
    std::copy(mCharacters.begin(), mCharacters.end(), list->records.begin());
    mTable.PostInterfaceMessage(KYN_INTERFACE_UI, kCharacterListPriority, std::move(list), KYN_MSG_SITE);
}

// The body is a name of fixed width followed by the twelve values as they are given. No length is
// sent, so the server must agree on the width of the name.
bool KynNetClient::CreateCharacter(const char16_t* name, const uint32_t values[12])
{
    OutgoingPacket packet(KYN_CONN_WORLD, MSG_WORLD_CLIENT_CHARACTER_CREATE_REQUEST);
    // Borrows a record for its SetName, which cuts a long name, ends it with a terminator and
    // fills the rest with zeros; the loop then sends every unit, used or not.
    KynCharacterRecord named;
    named.SetName(name);
    for (char16_t unit : named.name)
    {
        packet.stream.Write(static_cast<uint16_t>(unit));
    }
    for (int i = 0; i < 12; ++i)
    {
        packet.stream.Write(values[i]);
    }
    GetKynLogger().Log(u"Sending Character Create Request...", 2);
    return SendOn(KYN_CONN_WORLD, packet.stream.GetData(), packet.stream.GetNumberOfBytesUsed(),
                  MSG_WORLD_CLIENT_CHARACTER_CREATE_REQUEST);
}

void KynNetClient::Process_World_CharacterCreateResponse(BitStream& body)
{
    uint8_t status = 0;
    // Status 0 carries no complaint about the name, so there is nothing to show.
    if (!body.Read(status) || status == 0)
    {
        return;
    }
    std::u16string text;
    switch (status)
    {
    case 2:
        text = Translate(u"FE_CC_NAME_IS_UNAVAILABLE");
        break;
    case 3:
        text = Translate(u"FE_CC_NAME_ALREADY_IN_USE");
        break;
    default:
        text = u"Unable To Create Character";
        break;
    }
    UISetBadNameText bad;
    bad.text = text;
    mTable.SendInterfaceMessage(KYN_INTERFACE_UI, &bad, KYN_MSG_SITE);
}

void KynNetClient::Process_World_CharacterRenameResponse(BitStream& body)
{
    uint8_t success = 0;
    UICharacterRenameResponse answer;
    if (!body.Read(success) || !KYNReplicaWString::Read(body, answer.message))
    {
        return;
    }
    answer.success = success != 0;
    mTable.SendInterfaceMessage(KYN_INTERFACE_UI, &answer, KYN_MSG_SITE);
}

bool KynNetClient::DeleteCharacter(KYNOBJID characterID)
{
    OutgoingPacket packet(KYN_CONN_WORLD, MSG_WORLD_CLIENT_CHARACTER_DELETE_REQUEST);
    packet.stream.Write(characterID);
    return SendOn(KYN_CONN_WORLD, packet.stream.GetData(), packet.stream.GetNumberOfBytesUsed(),
                  MSG_WORLD_CLIENT_CHARACTER_DELETE_REQUEST);
}

void KynNetClient::Process_World_CharacterDeleteResponse(BitStream& body)
{
    uint8_t success = 0;
    if (!body.Read(success))
    {
        return;
    }
    // Only a failure is reported to the player; a success passes silently here.
    if (success == 0)
    {
        ShowMessageBox(Translate(u"FE_CS_DELETE_FAILED"));
    }
}

bool KynNetClient::LoginCharacter(KYNOBJID characterID)
{
    // Set before the request leaves, because RequestObjects compares arriving ghosts with it to
    // tell the player's own character from the others.
    mLocalCharacter = characterID;
    OutgoingPacket packet(KYN_CONN_WORLD, MSG_WORLD_CLIENT_LOGIN_REQUEST);
    packet.stream.Write(characterID);
    GetKynLogger().LogF(2, u"Logging in character %I64d", static_cast<int64_t>(characterID));
    return SendOn(KYN_CONN_WORLD, packet.stream.GetData(), packet.stream.GetNumberOfBytesUsed(),
                  MSG_WORLD_CLIENT_LOGIN_REQUEST);
}

// Moves the client into the zone the server names: full audio, loading screen, old zone out,
// physics step, new zone in. The server hears about it only when ZoneLoaded is called after the
// load.
void KynNetClient::Process_World_LoadStaticZone(BitStream& body)
{
    KynZoneID zone;
    uint32_t revision = 0;
    if (!body.Read(zone.mapID) || !body.Read(zone.instanceID) || !body.Read(zone.cloneID) ||
        !body.Read(revision))
    {
        return;
    }
    GetKynLogger().LogF(2, u"Received Load Zone, ID %I64d", zone.AsNumber());
    LevelIsQMActiveMsg editor;
    // While the editor is active the level stays as it is; the packet is read and then ignored.
    if (mTable.SendInterfaceMessage(KYN_INTERFACE_LEVEL, &editor, KYN_MSG_SITE))
    {
        return;
    }
    // The world's sounds are in the event projects the front end goes without: the audio, set up minimally
    // at start, is restarted in full (the resource manager does so once, while it runs minimal).
    ResMgrMsg11031 fullAudio;
    mTable.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &fullAudio, KYN_MSG_SITE);
    // The loading screen covers the screen from here until the local character is in the world, when the UI's
    // loading check takes it away.
    UISendMessage loading("ToggleLoadingScreen");
    loading.args.GetOrCreateMember("visible").SetBoolean(true);
    mTable.SendInterfaceMessage(KYN_INTERFACE_UI, &loading, KYN_MSG_SITE);
    // The old zone's ghosts and objects must be gone before the new zone loads, or they would mix
    // with the new ones.
    LeaveZone();
    mMapRevision = revision;
    // From here on there is something to tear down; ResetGameState does nothing until this is set.
    mWorldEntered = true;
    // Each zone steps its physics at the rate its data asks for; the step holds until another zone changes
    // it.
    PhysicsSetFixedTimestepForMapMsg physicsStep;
    physicsStep.worldIndex = 0;
    physicsStep.mapId = zone.mapID;
    mTable.SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &physicsStep, KYN_MSG_SITE);
    ResMgrLoadZoneMsg load;
    load.zoneID = zone;
    mTable.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &load, KYN_MSG_SITE);
}

// Tells the server that the client is ready in the zone. A map revision that differs from the
// server's is logged but does not hold the answer back.
void KynNetClient::ZoneLoaded(const KynZoneID& zoneID, int32_t revision)
{
    mZoneID = zoneID;
    // The cast makes both sides unsigned, so a revision of -1 compares as 4294967295 and is
    // reported as a mismatch for any other server value.
    if (static_cast<uint32_t>(revision) != mMapRevision)
    {
        GetKynLogger().LogF(3, u"Zone %I64d has file revision %d, the server's map is revision %u",
                            zoneID.AsNumber(), revision, mMapRevision);
    }
    OutgoingPacket packet(KYN_CONN_WORLD, MSG_WORLD_CLIENT_LEVEL_LOAD_COMPLETE);
    packet.stream.Write(zoneID.mapID);
    packet.stream.Write(zoneID.instanceID);
    packet.stream.Write(zoneID.cloneID);
    SendOn(KYN_CONN_WORLD, packet.stream.GetData(), packet.stream.GetNumberOfBytesUsed(),
           MSG_WORLD_CLIENT_LEVEL_LOAD_COMPLETE);
}

// Unpacks a game message from the server and delivers it to its target object. An id that is not
// registered, one without a wire form and a payload that does not read are each dropped with a log
// line of their own.
void KynNetClient::Process_World_GameMsg(const uint8_t* body, uint32_t length)
{
    if (length < kGameMsgPrefix)
    {
        Drop(u"too short for a game message", KYN_CONN_CLIENT, MSG_CLIENT_GAME_MSG);
        return;
    }
    BitStream prefix(body, kGameMsgPrefix, false);
    uint32_t payloadBytes = 0;
    KYNOBJID target = 0;
    int32_t messageID = 0;
    // These reads need no check, because the length test above has made sure that all 16 bytes are
    // there.
    prefix.Read(payloadBytes);
    prefix.Read(target);
    prefix.Read(messageID);
    // Compared by subtraction, so a huge claimed size cannot overflow a sum. Of a 40-byte body 24
    // bytes are left after the prefix: a claim of 24 passes, 25 is refused, and a smaller claim
    // leaves the extra bytes unread.
    if (payloadBytes > length - kGameMsgPrefix)
    {
        GetKynLogger().LogF(3, u"Game message %d claims %u payload bytes, %u are there", messageID,
                            payloadBytes, length - kGameMsgPrefix);
        Drop(u"with a payload size beyond its bytes", KYN_CONN_CLIENT, MSG_CLIENT_GAME_MSG);
        return;
    }
    if (GameMessageRegistry::Instance().FindCreatorByID(messageID) == nullptr)
    {
        GetKynLogger().LogF(3, u"Received Bad message %d", messageID);
        return;
    }
    if (!GameMessageRegistry::Instance().HasWireForm(messageID))
    {
        GetKynLogger().LogF(3, u"Game message %d for object %I64d has no wire form; dropped", messageID,
                            static_cast<int64_t>(target));
        return;
    }
    BitStream payload(body + kGameMsgPrefix, payloadBytes, false);
    std::unique_ptr<GameMsgWrapperBase> wrapper =
        GameMessageRegistry::Instance().CreateFromNetwork(messageID, target, payload);
    if (!wrapper)
    {
        GetKynLogger().LogF(3, u"Game message %d for object %I64d does not read from its payload", messageID,
                            static_cast<int64_t>(target));
        return;
    }
    // The wrapper is destroyed when this method returns, so the message is sent and not posted,
    // and a receiver must not keep the pointer.
    mTable.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, wrapper.get(), KYN_MSG_SITE);
}

// Writes header, payload size, target, message id and payload. The size is not known until the
// message has serialized itself, so a zero holds its place and is overwritten afterwards.
bool KynNetClient::SendGameMessage(const GameMessageBase& message, KYNOBJID objectID)
{
    // A list longer than its count can say would reach the server as a different, shorter list.
    if (!GameMessageCatalogue::CountsFit(message))
    {
        const char* name = message.getName();
        GetKynLogger().LogF(4, u"Game message %S not sent: a list is longer than its count can carry",
                            name ? name : "(unnamed)");
        return false;
    }
    // One stream serves all game messages, which saves a new buffer for each. A message's
    // serialize must therefore not send another game message, as that would reset the stream under
    // it.
    BitStream& stream = *mSendStream;
    stream.Reset();
    PacketHeader start;
    start.InitWorldServer(MSG_WORLD_CLIENT_GAME_MSG);
    start.Write(stream);
    const uint32_t sizeAt = stream.GetWriteOffset();
    stream.Write(uint32_t(0));
    stream.Write(objectID);
    stream.Write(static_cast<int32_t>(message.messageID));
    const uint32_t payloadAt = stream.GetWriteOffset();
    message.serialize(stream);
    // The offsets count bits, and the size field wants whole bytes: a payload of 13 bits is sent
    // as (13 + 7) / 8 = 2.
    const uint32_t payloadBytes = (stream.GetWriteOffset() - payloadAt + 7) / 8;
    const uint32_t end = stream.GetWriteOffset();
    stream.SetWriteOffset(sizeAt);
    stream.Write(payloadBytes);
    // The offset returns to the true end; otherwise the stream would count as ending right after
    // the size field and the payload would not be sent.
    stream.SetWriteOffset(end);
    return SendOn(KYN_CONN_WORLD, stream.GetData(), stream.GetNumberOfBytesUsed(), MSG_WORLD_CLIENT_GAME_MSG);
}

// Sends a finished packet that brings its own header, and takes the connection from the type in
// that header. False covers a missing header, an unknown type and a connection that is not up.
bool KynNetClient::SendPacket(const uint8_t* packet, uint32_t length)
{
    PacketHeader header;
    if (!header.Read(packet, length))
    {
        GetKynLogger().LogF(3, u"A packet of %u bytes to send has no header", length);
        return false;
    }
    switch (header.connectionType)
    {
    case KYN_CONN_AUTH:
        return SendOn(KYN_CONN_AUTH, packet, length, header.packetID);
    case KYN_CONN_WORLD:
        // A non-zero byte right after the header asks for the monitor page. The length test proves
        // that this byte exists, and the time noted here limits how long an answer may still open
        // the page.
        if (header.packetID == MSG_WORLD_CLIENT_HTTP_MONITOR_INFO_REQUEST && length > PacketHeader::kSize &&
            packet[PacketHeader::kSize] != 0)
        {
            mMonitorPageUntilMs = mClock->ReadMilliseconds() + kMonitorPageWaitMs;
        }
        return SendOn(KYN_CONN_WORLD, packet, length, header.packetID);
    // Chat has no connection of its own: the complete packet, header included, travels inside a
    // routing packet over the world connection, with its length in front.
    case KYN_CONN_CHAT:
    {
        OutgoingPacket route(KYN_CONN_WORLD, MSG_WORLD_CLIENT_ROUTE_PACKET);
        route.stream.Write(length);
        route.stream.WriteBytes(packet, length);
        return SendOn(KYN_CONN_WORLD, route.stream.GetData(), route.stream.GetNumberOfBytesUsed(),
                      MSG_WORLD_CLIENT_ROUTE_PACKET);
    }
    default:
        GetKynLogger().LogF(3, u"A packet for connection type %u is not sent",
                            uint32_t(header.connectionType));
        return false;
    }
}

bool KynNetClient::SendOn(int32_t connection, const uint8_t* data, uint32_t length, uint32_t packetID)
{
    if (!mTransport.IsConnected(connection))
    {
        return false;
    }
    // Everything arrives reliably and in order except position updates. A newer position replaces
    // an older one, so a lost update is not worth sending again, and a late one must not be
    // applied after its successor.
    int32_t priority = kPriorityHigh;
    int32_t reliability = KynNetTransport::RELIABLE_ORDERED;
    if (connection == KYN_CONN_WORLD && packetID == MSG_WORLD_CLIENT_POSITION_UPDATE)
    {
        priority = kPriorityLow;
        reliability = KynNetTransport::UNRELIABLE_SEQUENCED;
    }
    if (mDetailedHistory)
    {
        mSentHistory.Add(static_cast<uint32_t>(connection), packetID, nullptr);
    }
    return mTransport.Send(connection, data, length, priority, reliability, 0);
}

// Sends one line of chat and notes the time under its receipt key, so that Process_Chat_Receipt
// can log how long the server took. Empty text and a whisper without a recipient are turned away
// before anything is noted.
bool KynNetClient::SendChat(uint8_t channel, int32_t value, uint16_t receiptKey,
                            const std::u16string& recipient, const char16_t* text)
{
    if (text == nullptr || text[0] == 0)
    {
        return false;
    }
    // Channel 7 is the whisper, the one channel that cannot do without a recipient.
    if (channel == 7 && recipient.empty())
    {
        GetKynLogger().Log(u"A whisper needs a recipient", 3);
        return false;
    }
    std::u16string line(text);
    if (line.size() > kMaxChatChars)
    {
        line.resize(kMaxChatChars);
    }
    OutgoingPacket packet(KYN_CONN_CHAT, MSG_CHAT_GENERAL_CHAT_MESSAGE);
    packet.stream.Write(channel);
    packet.stream.Write(value);
    packet.stream.Write(receiptKey);
    KYNReplicaWString::Write(packet.stream, recipient);
    KYNReplicaWString::Write(packet.stream, line);
    // One entry makes room for the new one, so the table never grows beyond its limit even if no
    // receipt ever comes back.
    if (mChatReceipts.size() >= kMaxChatReceipts)
    {
        mChatReceipts.erase(mChatReceipts.begin());
    }
    mChatReceipts[receiptKey] = PlatformNetwork::NetPeer::GetTimeMs();
    // The header names the chat connection, so this goes through SendPacket, which wraps it for
    // the world server; SendOn would not.
    return SendPacket(packet.stream.GetData(), packet.stream.GetNumberOfBytesUsed());
}

void KynNetClient::Process_Chat_GeneralChatMessage(BitStream& body)
{
    uint8_t channel = 0;
    KYNOBJID speaker = 0;
    std::u16string name;
    // Made for object 0, because the text is read straight into the message; the speaker becomes
    // the target only after the ignore check.
    GameMsgWrapper<DisplayChatBubble> bubble(0);
    if (!body.Read(channel) || !body.Read(speaker) || !KYNReplicaWString::Read(body, name) ||
        !KYNReplicaWString::Read(body, bubble.msg.wsText))
    {
        return;
    }
    // The limit for outgoing lines holds for incoming ones too, whatever length the server passes
    // on.
    if (bubble.msg.wsText.size() > kMaxChatChars)
    {
        bubble.msg.wsText.resize(kMaxChatChars);
    }
    GetKynLogger().LogF(1, u"Chat %u from %s", uint32_t(channel), name.c_str());
    // Whispers arrive on this packet as well, so one question covers every line an ignored player sends:
    // neither the bubble over the speaker nor the chat window may show it.
    GameMsgWrapper<IsPlayerInIgnoreListMsg> ignored(mLocalCharacter);
    ignored.msg.wsName = name;
    mTable.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &ignored, KYN_MSG_SITE);
    if (ignored.msg.bIsIgnored)
    {
        GetKynLogger().LogF(1, u"Chat line from ignored %s dropped", name.c_str());
        return;
    }
    bubble.targetID = speaker;
    mTable.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &bubble, KYN_MSG_SITE);
    // The chat window lists the line too, the player's own lines among the others, with the speaker's name
    // apart so that the window says who spoke on which channel in its own words.
    UISendMessage listed("SendChatString_GametoUI");
    FillChatLine(listed, bubble.msg.wsText, channel);
    listed.args.GetOrCreateMember("wsSenderName").SetStringW(name.c_str());
    mTable.SendInterfaceMessage(KYN_INTERFACE_UI, &listed, KYN_MSG_SITE);
}

void KynNetClient::Process_Chat_PropertyVisibilityChanged(BitStream& body)
{
    KYNOBJID target = 0;
    GameMsgWrapper<PropertyVisibilityChanged> changed(0);
    if (!body.Read(target) || !body.Read(changed.msg.propertyID) || !body.Read(changed.msg.newStatus))
    {
        return;
    }
    changed.targetID = target;
    mTable.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &changed, KYN_MSG_SITE);
}

// The entry goes with its first receipt, so a repeated receipt, or one for a key that made room
// for another, finds nothing and is ignored.
void KynNetClient::Process_Chat_Receipt(BitStream& body)
{
    uint16_t key = 0;
    if (!body.Read(key))
    {
        return;
    }
    auto found = mChatReceipts.find(key);
    if (found != mChatReceipts.end())
    {
        GetKynLogger().LogF(1, u"Chat line %u reached the server after %u ms", uint32_t(key),
                            PlatformNetwork::NetPeer::GetTimeMs() - found->second);
        mChatReceipts.erase(found);
    }
}

// Lists the world server's address, monitor port and pages in the chat. The first of the five
// flags says whether the page can be opened, the other four which pages exist.
void KynNetClient::Process_World_HttpMonitorInfoResponse(BitStream& body)
{
    uint16_t port = 0;
    uint8_t flags[5] = {};
    if (!body.Read(port))
    {
        return;
    }
    for (uint8_t& flag : flags)
    {
        if (!body.Read(flag))
        {
            return;
        }
    }
    PlatformNetwork::NetAddress world;
    // If the host does not resolve, its name as stored at login is shown and used in its place.
    const std::u16string address = PlatformNetwork::NetAddress::Resolve(mWorldHost.c_str(), mWorldPort, world)
                                       ? UTF8ToWString(world.ToString())
                                       : UTF8ToWString(mWorldHost);
    KynChatLine::Show(mTable, u"Current World Server IP: " + address);
    KynChatLine::Show(mTable, u"Server Http Monitor Port: " + UTF8ToWString(std::to_string(port)));
    std::u16string pages = u"Supported pages: ";
    static const char16_t* const kPages[] = {u"sum, ", u"detail, ", u"who, ", u"objects"};
    for (int i = 0; i < 4; ++i)
    {
        // The first flag is not a page, hence the shift by one: flags 1, 1, 0, 1, 0 give the text
        // "sum, who, ".
        if (flags[1 + i] != 0)
        {
            pages += kPages[i];
        }
    }
    KynChatLine::Show(mTable, pages);
    // Only an answer to a request that asked for the page opens it, once.
    const bool pageAsked = mMonitorPageUntilMs != 0 && mClock->ReadMilliseconds() <= mMonitorPageUntilMs;
    mMonitorPageUntilMs = 0;
    if (flags[0] != 0 && pageAsked)
    {
        // Built from our own connection's address and a number: nothing of the server's text reaches the
        // opener.
        SystemDesktop::OpenWebPage(
            std::u16string_view(u"http://" + address + u":" + UTF8ToWString(std::to_string(port)) + u"/sum"));
    }
}

bool KynNetClient::SetEditorMode(bool on)
{
    OutgoingPacket packet(KYN_CONN_WORLD, MSG_WORLD_CLIENT_QUILLMARK_MODE_NOTIFY);
    packet.stream.Write(on);
    return SendOn(KYN_CONN_WORLD, packet.stream.GetData(), packet.stream.GetNumberOfBytesUsed(),
                  MSG_WORLD_CLIENT_QUILLMARK_MODE_NOTIFY);
}

// Ends the session and brings the login screens back. The connections close first, so no packet
// reaches the world while it is taken down, and ResetGameState does nothing if no zone was
// entered.
void KynNetClient::Logout(int32_t flag)
{
    GetKynLogger().LogF(2, u"Logging out (%d)", flag);
    ForgetSession();
    ResetGameState();
    // With any other flag the screens that are up and the loading screen are left alone, and only
    // the login scenes are queued.
    if (flag == 1)
    {
        // Out of the world or the selection: its screens go and the loading screen with them.
        for (const char* scene : {"CharacterSelection", "CharacterCreation", "FaceCreate", "LoginScreen"})
        {
            mTable.PostInterfaceMessage(KYN_INTERFACE_UI, kSceneQueuePriority,
                                        CreateUIQueueSceneUnloadMsg(scene), KYN_MSG_SITE);
        }
        auto hide = std::make_unique<UISendMessage>("ToggleLoadingScreen");
        hide->args.GetOrCreateMember("visible").SetBoolean(false);
        mTable.PostInterfaceMessage(KYN_INTERFACE_UI, kSceneQueuePriority, std::move(hide), KYN_MSG_SITE);
        ResMgrMsg11036 loadingScreen;
        loadingScreen.loadingScreenUp = false;
        mTable.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &loadingScreen, KYN_MSG_SITE);
    }
    // LoginScreen is also among the scenes unloaded for flag 1, and its load is posted after that
    // unload.
    for (const char* scene : {"LoginVignettes", "LoginScreen", "FEHelpScreen"})
    {
        QueueFrontEndScene(scene);
    }
    mTable.PostInterfaceMessage(KYN_INTERFACE_UI, kSceneQueuePriority,
                                std::make_unique<UIReleaseMannikPreview>(), KYN_MSG_SITE);
}

// Empties the current zone for a zone change as well as for leaving the world. The ghosts go
// before the objects, and the waiting ones with them, so RequestObjects cannot ask for objects of
// the old zone afterwards. The callers look after mWorldEntered and mZoneID.
void KynNetClient::LeaveZone()
{
    SoundMsg13004 flush;
    mTable.SendInterfaceMessage(KYN_INTERFACE_SOUND, &flush, KYN_MSG_SITE);
    mGhostManager->Clear();
    KYNDeleteAllGameObjects deleteAll;
    mTable.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &deleteAll, KYN_MSG_SITE);
    LevelUnloadCurrentZoneMsg unload;
    // Mode 2 unloads; the other modes leave the zone.
    unload.mode = 2;
    mTable.SendInterfaceMessage(KYN_INTERFACE_LEVEL, &unload, KYN_MSG_SITE);
}

void KynNetClient::ResetGameState()
{
    if (!mWorldEntered)
    {
        return;
    }
    // Cleared at the start, so a second call, such as a logout from the selection after the
    // character list has already reset the world, returns at once.
    mWorldEntered = false;
    GetKynLogger().Log(u"Leaving the world", 2);
    // Sent: build mode leaves while its character and its scene are still there.
    BBBDeactivateMsg leaveBuildMode;
    leaveBuildMode.leaveMode = kLeaveBuildForReset;
    mTable.SendInterfaceMessage(KYN_INTERFACE_BBB, &leaveBuildMode, KYN_MSG_SITE);
    mTable.PostInterfaceMessage(KYN_INTERFACE_LEVEL, kResetPriority, std::make_unique<DeactivateQMMsg>(),
                                KYN_MSG_SITE);
    // Comes after build mode has been left, since this deletes the character and the objects that
    // build mode still needs to leave properly.
    LeaveZone();
    LevelMsg7234 forgetZones;
    mTable.SendInterfaceMessage(KYN_INTERFACE_LEVEL, &forgetZones, KYN_MSG_SITE);
    mTable.PostInterfaceMessage(KYN_INTERFACE_LEVEL, kResetPriority,
                                std::make_unique<LevelResetEnvironmentMsg>(), KYN_MSG_SITE);
    mZoneID = KynZoneID();
}

// Unlike Logout this neither resets the game state nor queues any scene, as no login screen is
// going to follow.
void KynNetClient::Disconnect()
{
    GetKynLogger().Log(u"Logging out at the shut-down", 2);
    ForgetSession();
}

void KynNetClient::ForgetSession()
{
    CloseAll();
    mSecret.Clear();
    mCharacters.clear();
    // With 0 here, RequestObjects takes no object for the local character.
    mLocalCharacter = 0;
}

// Returns the client to Idle from any state. New logins, logouts and disconnect notices all pass
// through here, and the Idle state is what makes later drop events harmless.
void KynNetClient::CloseAll()
{
    mTransport.Close(KYN_CONN_AUTH);
    mTransport.Close(KYN_CONN_WORLD);
    mGhostManager->Clear();
    mState = State::Idle;
    mAwaitingCharacterList = false;
}

int32_t KynNetClient::GetPing() const
{
    return mTransport.GetPing(KYN_CONN_WORLD);
}

bool KynNetClient::GetStatistics(KynNameValue& out) const
{
    return mTransport.GetStatistics(KYN_CONN_WORLD, out);
}

void KynNetClient::SetDebugFlags(uint8_t recordStatistics, uint8_t detailedHistory)
{
    const bool record = recordStatistics != 0;
    const bool detailed = detailedHistory != 0;
    // The histories start afresh whenever a setting really changes, so entries recorded under
    // different settings do not mix. Any non-zero value counts as on, so going from 1 to 2 changes
    // nothing and keeps them.
    if (record != mRecordStatistics || detailed != mDetailedHistory)
    {
        mSentHistory.Clear();
        mReceivedHistory.Clear();
    }
    mRecordStatistics = record;
    mDetailedHistory = detailed;
}

// Posted, not sent, like the two error messages below; at the same priority they form one sequence
// of news for the login form.
void KynNetClient::ShowLoginFeedback(int32_t code)
{
    auto feedback = std::make_unique<UISetLoginFeedback>();
    feedback->code = code;
    mTable.PostInterfaceMessage(KYN_INTERFACE_UI, kFeedbackPriority, std::move(feedback), KYN_MSG_SITE);
}

void KynNetClient::showLoginError(int32_t code)
{
    auto error = std::make_unique<UISetLoginError>();
    error->code = code;
    mTable.PostInterfaceMessage(KYN_INTERFACE_UI, kFeedbackPriority, std::move(error), KYN_MSG_SITE);
}

void KynNetClient::showLoginErrorCustom(const std::u16string& text)
{
    auto error = std::make_unique<UISetLoginErrorCustom>();
    error->message = text;
    mTable.PostInterfaceMessage(KYN_INTERFACE_UI, kFeedbackPriority, std::move(error), KYN_MSG_SITE);
}

// Reports a failed step in three messages: the error code, the readable text with the address
// filled in, and last the form's instructions in place of the step that was showing.
void KynNetClient::ShowLoginFailure(int32_t code, const std::string& host, uint16_t port)
{
    showLoginError(code);
    KynNameValue params;
    // The address takes the place of "server" in the text: host "world" and port 2000 appear as
    // "world:2000".
    params.SetWString(u"server", UTF8ToWString(host + ":" + std::to_string(port)));
    const std::u16string text = GetKYNTranslator().TranslateWithParams(LoginErrorKey(code), &params, nullptr);
    GetKynLogger().LogF(3, u"Login failed: %s", text.c_str());
    showLoginErrorCustom(text);
    ShowLoginFeedback(kFeedbackInstructions);
}

// The button message is what the UI gets back when the box is confirmed; ShowWorldLost passes
// "logout" to lead back to the login screen.
void KynNetClient::ShowMessageBox(const std::u16string& text, const char* buttonMessage)
{
    UIShowMessageBoxMsg box;
    box.text = text;
    box.buttonLabel = u"Ok";
    box.buttonMessage = buttonMessage;
    mTable.SendInterfaceMessage(KYN_INTERFACE_UI, &box, KYN_MSG_SITE);
}
