/*
 * Keeps one link per server role in a map, so a caller names a connection by its role number while
 * the kit works with addresses and connection ids. What the network base learns about a connection
 * comes in through OnAcquired and OnDropped, and what the caller is to see waits in an event queue
 * for Receive.
 */
#pragma once

#include "kynnetclient/KynNetTransport.h"
#include "platform/network/KynNetPacket.h"
#include "platform/network/NetAddress.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>

namespace PlatformNetwork
{
class NetReplicaManager;
} // namespace PlatformNetwork

// The network client's transport over the networking kit: one network base whose peer holds a connection per
// server role.
class KynNetPeerTransport : public KynNetTransport
{
public:
    explicit KynNetPeerTransport(uint32_t timeoutMs);
    // Defined out of line because Base and NetReplicaManager are incomplete here, and unique_ptr
    // needs the full types to delete them.
    ~KynNetPeerTransport() override;

    bool Connect(int32_t connection, const std::string& host, uint16_t port,
                 const std::string& password) override;
    void Close(int32_t connection) override;
    bool IsConnected(int32_t connection) const override;
    bool Send(int32_t connection, const uint8_t* data, uint32_t length, int32_t priority, int32_t reliability,
              int32_t channel) override;
    bool Receive(Event& event) override;
    int32_t GetPing(int32_t connection) const override;
    bool GetStatistics(int32_t connection, KynNameValue& out) const override;
    void SetConstructionHandler(PlatformNetwork::ReplicaConstructionHandler* handler) override;
    int32_t GetConnectionRole(const PlatformNetwork::NetConnection* sender) const override;

private:
    class Base;
    struct Link
    {
        PlatformNetwork::NetAddress address;
        int32_t connectionId = -1;
        bool pending = false;
        bool open = false;
    };

    void OnAcquired(const PlatformNetwork::NetAddress& address, int32_t connectionId);
    void OnDropped(const PlatformNetwork::NetAddress& address, int32_t connectionId, int32_t reason);

    uint32_t mTimeoutMs;
    std::string mPassword;
    // Must stay declared ahead of mReplicas: members are destroyed in reverse order, so the
    // replica manager goes first.
    std::unique_ptr<Base> mBase;
    // Goes before the base whose peer it is attached to.
    std::unique_ptr<PlatformNetwork::NetReplicaManager> mReplicas;
    PlatformNetwork::ReplicaConstructionHandler* mConstructionHandler = nullptr;
    std::map<int32_t, Link> mLinks;
    std::deque<Event> mEvents;
    // A member, not a local, since an Event only points at its bytes.
    KynNetPacket mCurrent;
};
