/*
 * Lets client network code be tested in one thread, with no sockets. The loopback transport hands
 * client packets straight to the test server, and turns what the server sends back into queued
 * events that the client collects through Receive. Ghost constructions skip that queue and reach
 * the construction handler at once. Recording interfaces stand beside the network interface and
 * note each message before a hook may answer it, while the login record hangs on the hook for
 * posted messages and copies out what the login screen was told.
 */
#pragma once

#include "gamemessages/BitStream.h"
#include "gamemessages/GameMsgWrapperBase.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kyninterface/KYNMainInterface.h"
#include "kynnetclient/KynNetTransport.h"
#include "kynnetclient/KynPacketIds.h"
#include "kyntestserver/KynTestServer.h"
#include "kyntestserver/KynTestServerLink.h"
#include "kynui/UICharacterList.h"
#include "kynui/UISetLoginError.h"
#include "kynui/UISetLoginFeedback.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynNameValue.h"
#include "kynutil/testing/KynLogTexts.h"
#include "platform/network/KynNetBase.h"
#include "platform/network/NetPeer.h"
#include "platform/network/NetReplicaManager.h"
#include "platform/network/NetworkIDManager.h"
#include "platform/network/ReplicaConstructionHandler.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Client and test server joined in memory: what one sends the other receives, in order, byte for byte.
class LoopbackNet : public KynNetTransport, public KynTestServerLink
{
public:
    LoopbackNet() : server(*this) {}

    bool Connect(int32_t connection, const std::string&, uint16_t, const std::string& password) override
    {
        Event event;
        event.connection = connection;
        if (refuseConnections || password != serverPassword)
        {
            // A refused connection still returns true; the failure reaches the client later as a
            // Dropped event. Refusal is tested first, so with both causes present the reason is
            // kDropAttemptFailed.
            event.kind = EventKind::Dropped;
            event.reason =
                refuseConnections ? KynNetBase::kDropAttemptFailed : KynNetBase::kDropInvalidPassword;
            Queue(event, nullptr, 0);
            return true;
        }
        // Marked open before the server is told, so the role already counts as connected during
        // OnConnected. Anything the server sends within that call is queued ahead of the Connected
        // event.
        open[connection] = true;
        server.OnConnected(connection, 1);
        event.kind = EventKind::Connected;
        Queue(event, nullptr, 0);
        return true;
    }
    // Closing from the client's side queues no Dropped event, unlike Drop, and events already
    // queued can still be received. Here and elsewhere the role indexes open directly, so it must
    // lie in 0 to 7.
    void Close(int32_t connection) override { open[connection] = false; }
    bool IsConnected(int32_t connection) const override { return open[connection]; }
    bool Send(int32_t connection, const uint8_t* data, uint32_t length, int32_t priority, int32_t reliability,
              int32_t channel) override
    {
        if (!open[connection])
        {
            return false;
        }
        // Only sends on an open role are recorded. The server handles the packet inside this call,
        // so an answer it gives at once is already queued when Send returns.
        sends.push_back({connection, priority, reliability, channel});
        server.OnPacket(connection, 1, data, length);
        return true;
    }
    bool Receive(Event& event) override
    {
        if (events.empty())
        {
            return false;
        }
        // The entry is moved into current because event.data points into its bytes. The pointer
        // therefore holds only until the next Receive that returns an event; a caller that needs
        // the data longer must copy it.
        current = std::move(events.front());
        events.pop_front();
        event = current.event;
        event.data = current.bytes.data();
        event.length = static_cast<uint32_t>(current.bytes.size());
        return true;
    }
    int32_t GetPing(int32_t connection) const override { return open[connection] ? 1 : -1; }
    bool GetStatistics(int32_t connection, KynNameValue& out) const override
    {
        if (!open[connection])
        {
            return false;
        }
        out.SetUInt32(u"aa", 1u);
        return true;
    }

    void SendToClient(int32_t role, int32_t, const uint8_t* data, uint32_t length) override
    {
        Event event;
        event.kind = EventKind::Packet;
        event.connection = role;
        event.isGamePacket = true;
        Queue(event, data, length);
    }
    void CloseClient(int32_t role, int32_t) override
    {
        Drop(role, KynNetBase::kDropDisconnectionNotification);
    }
    // As the kit's replica manager would on the client's side.
    void ConstructGhost(int32_t, const uint8_t* construction, uint32_t length) override
    {
        // Without a handler the construction is dropped, not kept for later. With one it runs
        // inside this call, even while answersTakeTime holds packets back, so a ghost can appear
        // before packets that were sent earlier.
        if (handler != nullptr)
        {
            BitStream stream(construction, length, false);
            handler->ReceiveConstruction(stream, 0, nullptr, replicas);
        }
    }
    void SetConstructionHandler(PlatformNetwork::ReplicaConstructionHandler* constructionHandler) override
    {
        // The handler is borrowed, so it must outlive its use here or be replaced by null.
        handler = constructionHandler;
    }
    // The connection is ignored, as ConstructGhost passes the handler a null one; every ghost
    // counts as coming from the world connection.
    int32_t GetConnectionRole(const PlatformNetwork::NetConnection*) const override { return KYN_CONN_WORLD; }

    void Drop(int32_t role, int32_t reason)
    {
        // IsConnected turns false at once, but the client learns the reason only when it receives
        // the event, after any events queued earlier.
        open[role] = false;
        Event event;
        event.kind = EventKind::Dropped;
        event.connection = role;
        event.reason = reason;
        Queue(event, nullptr, 0);
    }

    struct SendRecord
    {
        int32_t connection;
        int32_t priority;
        int32_t reliability;
        int32_t channel;
    };

    // A replica manager on a peer that never starts: the ghosts' kit side.
    PlatformNetwork::NetPeer peer;
    PlatformNetwork::NetworkIDManager ids;
    PlatformNetwork::NetReplicaManager replicas{peer, ids};
    PlatformNetwork::ReplicaConstructionHandler* handler = nullptr;
    // Hands the client what was held for it.
    void Arrive()
    {
        // Held events go behind those already waiting. If A is held, answersTakeTime is switched
        // off and B is then queued, the client receives B before A; call Arrive before switching
        // it off to keep the order.
        for (Held& held : inFlight)
        {
            events.push_back(std::move(held));
        }
        inFlight.clear();
    }

    // Built with a reference to this object before the event queues declared further down exist,
    // so the server's constructor may keep the link but must not send through it.
    KynTestServer server;
    std::string serverPassword = "kynnet";
    bool refuseConnections = false;
    // What comes to the client is held until Arrive, as from a far end that answers a moment later.
    bool answersTakeTime = false;
    std::vector<SendRecord> sends;

private:
    struct Held
    {
        Event event;
        std::vector<uint8_t> bytes;
    };
    // Copies the bytes, so the sender's buffer may go away after the call. Events without data
    // pass null and 0, which gives an empty vector.
    void Queue(const Event& event, const uint8_t* data, uint32_t length)
    {
        Held held{event, std::vector<uint8_t>(data, data + length)};
        (answersTakeTime ? inFlight : events).push_back(std::move(held));
    }

    mutable bool open[8] = {};
    std::deque<Held> events;
    std::deque<Held> inFlight;
    Held current;
};

// An interface that notes every message sent or posted to it; a hook may answer them.
class RecordingInterface : public KYNMainInterface
{
public:
    explicit RecordingInterface(int32_t id) : mID(id) {}

    struct Seen
    {
        uint32_t id;
        std::u16string text;
        // For game-message wrappers.
        int32_t gameMessageID = -1;
        uint64_t target = 0;
        uint32_t flags = 0;
    };

    bool iSendMessage(BaseMessage* message) override
    {
        Seen seen{message->msgID, {}};
        message->toString(seen.text);
        if (message->msgID == GameMsgWrapperBase::kMessageID)
        {
            auto* wrapper = static_cast<GameMsgWrapperBase*>(message);
            seen.gameMessageID = wrapper->GetGameMessage().messageID;
            seen.target = wrapper->targetID;
            seen.flags = wrapper->GetGameMessage().flags;
        }
        // Noted before the hook runs, so messages that the hook itself causes are listed after
        // this one. Without a hook the message is still noted and the answer is false.
        seenMessages.push_back(seen);
        return answer ? answer(*message) : false;
    }
    // The delay is ignored and the message is delivered within the call. It appears in both posted
    // and seenMessages, and passes through answer, whose result is dropped, before onPosted.
    void PostMessage(float, std::unique_ptr<BaseMessage>&& message) override
    {
        posted.push_back(message->msgID);
        iSendMessage(message.get());
        if (onPosted)
        {
            onPosted(*message);
        }
        // The message is destroyed here, so a hook must copy what it wants to keep.
        message.reset();
    }
    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t, float) override
    {
        if (onRun)
        {
            onRun();
        }
    }
    void Shutdown() override {}
    int32_t GetInterfaceID() override { return mID; }
    void ReloadFromDataCache(int64_t, int32_t) override {}

    std::vector<uint32_t> Ids() const
    {
        std::vector<uint32_t> ids;
        for (const Seen& seen : seenMessages)
        {
            ids.push_back(seen.id);
        }
        return ids;
    }

    std::vector<Seen> seenMessages;
    std::vector<uint32_t> posted;
    std::function<bool(BaseMessage&)> answer;
    std::function<void(BaseMessage&)> onPosted;
    std::function<void()> onRun;

private:
    int32_t mID;
};

// Every log line from the moment it is installed.
using LogCapture = KynLogTexts;

// What the login screen was told: feedback codes, error numbers and character lists, in order.
struct LoginRecord
{
    void Attach(RecordingInterface& ui)
    {
        // Replaces any earlier onPosted hook and captures this record's address, so the record
        // must not be moved or destroyed while the interface can still be posted to. Messages that
        // are sent and not posted do not reach it.
        ui.onPosted = [this](BaseMessage& message)
        {
            if (message.msgID == UISetLoginFeedback::kID)
            {
                feedback.push_back(static_cast<UISetLoginFeedback&>(message).code);
            }
            if (message.msgID == UISetLoginError::kID)
            {
                errors.push_back(static_cast<UISetLoginError&>(message).code);
            }
            if (message.msgID == UICharacterList::kID)
            {
                // Keeps a copy of the whole message, so each list stays as it was when posted.
                lists.push_back(static_cast<UICharacterList&>(message));
            }
        };
    }

    std::vector<int32_t> feedback;
    std::vector<int32_t> errors;
    std::vector<UICharacterList> lists;
};
