/*
 * Turns interface messages into calls on the network client and writes the answers back into the
 * message's own fields. The message id picks the call in iSendMessage, and the result says whether
 * the request was taken. Run drives the client once per call, works through the queued messages
 * and then posts a loading check if a zone message asked for one. FinishFrame gives the client a
 * second update while a login is in progress. The client works over the transport owned here, so
 * the transport has to exist for as long as the client does.
 */
#include "kynnetclient/KYNNetworkInterface.h"

#include "kyngame/NetworkMsg8022.h"
#include "kyngame/NetworkObjectChangedMsg.h"
#include "kyngame/NetworkSendGameMessageMsg.h"
#include "kyngame/NetworkSendPacketMsg.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynnetclient/KynClientGhostManager.h"
#include "kynnetclient/KynNetClient.h"
#include "kynnetclient/KynNetSettings.h"
#include "kynnetclient/KynNetTransport.h"
#include "kynnetclient/NetworkAssignGhostObjectMsg.h"
#include "kynnetclient/NetworkCharacterLoginMsg.h"
#include "kynnetclient/NetworkConnectAuthMsg.h"
#include "kynnetclient/NetworkCreateCharacterMsg.h"
#include "kynnetclient/NetworkDeleteCharacterMsg.h"
#include "kynnetclient/NetworkLogoutMsg.h"
#include "kynnetclient/NetworkMsg8012.h"
#include "kynnetclient/NetworkMsg8016.h"
#include "kynnetclient/NetworkMsg8017.h"
#include "kynnetclient/NetworkMsg8018.h"
#include "kynnetclient/NetworkMsg8040.h"
#include "kynnetclient/NetworkMsg8041.h"
#include "kynnetclient/NetworkMsg8042.h"
#include "kynnetclient/NetworkQuitMsg.h"
#include "kynnetclient/NetworkRequestCharacterListMsg.h"
#include "kynnetclient/NetworkSendChatMsg.h"
#include "kynnetclient/NetworkSetEditorModeMsg.h"
#include "kynnetclient/NetworkZoneLoadedMsg.h"
#include "kynui/UICheckLoadingDone.h"
#include "kynutil/KynLogger.h"

#include <csignal>

// The client is built on *mTransport, so transport must not be null, and mTransport must be
// declared before mClient in the class: the declaration order decides which is initialised first,
// not this list. The parameter itself is already empty after the move.
KYNNetworkInterface::KYNNetworkInterface(KYNInterfaceTable& table, std::unique_ptr<KynNetTransport> transport)
    : mTable(table), mTransport(std::move(transport)),
      mClient(std::make_unique<KynNetClient>(*mTransport, table, KynNetSettings::FromConfiguration(table)))
{
}

// Defaulted here, where the client and transport types are complete, so the owning pointers can
// delete them.
KYNNetworkInterface::~KYNNetworkInterface() = default;

// The casts rest on msgID alone, which each message's constructor sets from its kID; a message
// carrying another type's id would be read as the wrong class. The message must not be null.
// Requests that only fetch a value return true even if there is nothing to report, so the sender
// has to look at the field: a ping of -1 still comes with true.
bool KYNNetworkInterface::iSendMessage(BaseMessage* message)
{
    switch (message->msgID)
    {
    case NetworkConnectAuthMsg::kID:
    {
        auto* connect = static_cast<NetworkConnectAuthMsg*>(message);
        // The result is held in a local so that the wipe below runs whether or not the login
        // started.
        const bool started = mClient->ConnectAuth(connect->loginName, connect->password);
        // The sender's copy goes too, so no later dump of the message can show it.
        connect->WipePassword();
        return started;
    }
    case NetworkSendChatMsg::kID:
    {
        auto* chat = static_cast<NetworkSendChatMsg*>(message);
        return mClient->SendChat(chat->channel, chat->value, chat->receiptKey, chat->recipient, chat->text);
    }
    case NetworkCreateCharacterMsg::kID:
    {
        auto* create = static_cast<NetworkCreateCharacterMsg*>(message);
        return mClient->CreateCharacter(create->name, create->values);
    }
    case NetworkCharacterLoginMsg::kID:
        return mClient->LoginCharacter(static_cast<NetworkCharacterLoginMsg*>(message)->characterID);
    case NetworkLogoutMsg::kID:
        mClient->Logout(static_cast<NetworkLogoutMsg*>(message)->flag);
        return true;
    case NetworkRequestCharacterListMsg::kID:
        return mClient->RequestCharacterList();
    case NetworkDeleteCharacterMsg::kID:
        return mClient->DeleteCharacter(static_cast<NetworkDeleteCharacterMsg*>(message)->characterID);
    case NetworkSendGameMessageMsg::kID:
    {
        auto* send = static_cast<NetworkSendGameMessageMsg*>(message);
        // A send without a message fails here, before the pointer is dereferenced.
        return send->message != nullptr && mClient->SendGameMessage(*send->message, send->objectID);
    }
    case NetworkSetEditorModeMsg::kID:
        return mClient->SetEditorMode(static_cast<NetworkSetEditorModeMsg*>(message)->editorOn);
    case NetworkMsg8012::kID:
        static_cast<NetworkMsg8012*>(message)->ping = mClient->GetPing();
        return true;
    case NetworkMsg8016::kID:
        mClient->GetStatistics(static_cast<NetworkMsg8016*>(message)->statistics);
        return true;
    case NetworkMsg8017::kID:
    {
        auto* check = static_cast<NetworkMsg8017*>(message);
        check->matches = mClient->PasswordMatches(check->text);
        return true;
    }
    case NetworkMsg8018::kID:
        static_cast<NetworkMsg8018*>(message)->loginName = mClient->GetLoginName();
        return true;
    case NetworkSendPacketMsg::kID:
    {
        auto* send = static_cast<NetworkSendPacketMsg*>(message);
        // The length is tested before the cast, because -1 cast to uint32_t would be 4294967295.
        return send->packet != nullptr && send->length > 0 &&
               mClient->SendPacket(send->packet, static_cast<uint32_t>(send->length));
    }
    case NetworkAssignGhostObjectMsg::kID:
        return mClient->GetGhostManager().AssignGhost(
            static_cast<NetworkAssignGhostObjectMsg*>(message)->objectID);
    case NetworkZoneLoadedMsg::kID:
    {
        auto* loaded = static_cast<NetworkZoneLoadedMsg*>(message);
        mClient->ZoneLoaded(loaded->zoneID, loaded->revision);
        // Only noted here; Run posts the check. Several zone messages before that still lead to a
        // single one.
        mLoadingCheckDue = true;
        return true;
    }
    case NetworkQuitMsg::kID:
        GetKynLogger().Log(u"Quit requested through the network interface", 2);
        // With the default handling of SIGTERM the process ends inside this call; the return is
        // reached only if the signal is handled or ignored.
        std::raise(SIGTERM);
        return true;
    case NetworkMsg8040::kID:
        // Points into the client, so the sender must not keep it beyond the client's life.
        static_cast<NetworkMsg8040*>(message)->history = &mClient->GetSentHistory();
        return true;
    case NetworkMsg8041::kID:
        static_cast<NetworkMsg8041*>(message)->history = &mClient->GetReceivedHistory();
        return true;
    case NetworkMsg8042::kID:
    {
        auto* flags = static_cast<NetworkMsg8042*>(message);
        mClient->SetDebugFlags(flags->recordStatistics, flags->detailedHistory);
        return true;
    }
    // Both ids are refused in the same way as an unknown one.
    case NetworkMsg8022::kID:
    case NetworkObjectChangedMsg::kID:
    default:
        return false;
    }
}

void KYNNetworkInterface::Run(uint32_t, float)
{
    mClient->Update();
    // Comes before the flag is tested, so a zone message handled from the queue gets its check
    // posted in the same Run.
    ProcessMessageQueue();
    if (mLoadingCheckDue)
    {
        // The UI's check repeats every frame until the local character exists, then tells it that its scene
        // is loaded, which lets its physics start.
        mLoadingCheckDue = false;
        mTable.PostInterfaceMessage(KYN_INTERFACE_UI, kLoadingCheckPriority,
                                    std::make_unique<UICheckLoadingDone>(), KYN_MSG_SITE);
    }
}

void KYNNetworkInterface::FinishFrame()
{
    // Outside a login, Run's update is the only one made from this class per frame.
    if (mClient->IsLoggingIn())
    {
        mClient->Update();
    }
}

void KYNNetworkInterface::Shutdown()
{
    mClient->Disconnect();
}

void KYNNetworkInterface::AppendStatusText(std::u16string& status)
{
    // Appends, so text already in status is kept. The parentheses are needed because + binds
    // tighter than the conditional. A login name of bob gives "Network: logged in as bob" and a
    // line break.
    status += u"Network: " + (mClient->GetLoginName().empty() ? std::u16string(u"not logged in")
                                                              : u"logged in as " + mClient->GetLoginName());
    status += u"\n";
}

int32_t KYNNetworkInterface::GetInterfaceID()
{
    return KYN_INTERFACE_NETWORK;
}
