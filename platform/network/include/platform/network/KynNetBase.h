#pragma once

#include "platform/network/KynNetObjectMap.h"
#include "platform/network/KynNetPacket.h"
#include "platform/network/NetPeer.h"
#include "platform/network/NetworkIDManager.h"

#include <cstdint>
#include <string>
#include <unordered_map>

// The client's network base: owns a peer and its network ids, numbers the peer's connections, turns the
// peer's connection events into OnConnectionAcquired and OnConnectionDropped, and frames game packets with
// the kind byte 83. The database proxy link and the network client build on it.
class KynNetBase
{
public:
    // Why a connection ended or never started, as OnConnectionDropped reports it.
    enum DropReason : int32_t
    {
        kDropAttemptFailed = 1,
        kDropAlreadyConnected = 2,
        kDropNoFreeIncomingConnections = 3,
        kDropInvalidPassword = 4,
        kDropIncompatibleProtocol = 5,
        kDropDisconnectionNotification = 6,
        kDropConnectionLost = 7,
        // Closed here without notifying the far end.
        kDropClosedLocally = 8,
    };
    static constexpr int32_t kNoConnection = -1;

    // The connection password comes from the caller's settings; it is given when connecting and asked of
    // every incoming connection. timeoutMs bounds silent connections.
    explicit KynNetBase(std::string connectionPassword,
                        uint32_t timeoutMs = PlatformNetwork::NetPeer::kDefaultTimeoutMs);
    // Shuts the peer down, allowing 100 ms for pending sends.
    virtual ~KynNetBase();
    KynNetBase(const KynNetBase&) = delete;
    KynNetBase& operator=(const KynNetBase&) = delete;

    // Starts a connection attempt with the connection password; the outcome comes later as a connection
    // event.
    virtual bool Connect(const char* host, uint16_t port);
    virtual void OnConnectionAcquired(const PlatformNetwork::NetAddress& address, int32_t connectionId);
    // connectionId is kNoConnection for an attempt that never became a connection.
    virtual void OnConnectionDropped(const PlatformNetwork::NetAddress& address, int32_t connectionId,
                                     int32_t reason);
    // Turns a connection event into the calls above; false for every other packet.
    virtual bool PreprocessPacket(const PlatformNetwork::NetPacket& packet);
    // Handles what has arrived; true when something was handled. The base handles nothing.
    virtual bool Update();

    // (Re)starts the peer for that many connections on localPort (0: any), with the connection password,
    // that many incoming connections allowed, and the time-out.
    bool Startup(uint16_t maxConnections, uint16_t localPort);
    // Sends kind byte 83 and the data.
    bool Send(const uint8_t* data, uint32_t length, PlatformNetwork::NetPriority priority,
              PlatformNetwork::NetReliability reliability, uint8_t channel,
              const PlatformNetwork::NetAddress& to);
    // Nothing is sent for an unknown connection id.
    bool Send(const uint8_t* data, uint32_t length, PlatformNetwork::NetPriority priority,
              PlatformNetwork::NetReliability reliability, uint8_t channel, int32_t connectionId);
    // With notify the drop is reported once the far end acknowledged it; without, OnConnectionDropped
    // follows at once with kDropClosedLocally.
    void CloseConnection(int32_t connectionId, bool notify, uint8_t channel = 0);
    // The next packet after preprocessing (connection events included), or an empty holder.
    KynNetPacket Receive();

    // The port of the peer's own address (0 when not started).
    uint16_t GetOwnPort() const;
    // kNoConnection when the address has no connection.
    int32_t GetConnectionId(const PlatformNetwork::NetAddress& address) const;
    bool GetConnectionAddress(int32_t connectionId, PlatformNetwork::NetAddress& out) const;

    PlatformNetwork::NetPeer& GetPeer() { return mPeer; }
    PlatformNetwork::NetworkIDManager& GetNetworkIDManager() { return mNetworkIDs; }

private:
    int32_t TakeConnectionId(const PlatformNetwork::NetAddress& address);

    std::string mPassword;
    uint32_t mTimeoutMs;
    PlatformNetwork::NetPeer mPeer;
    PlatformNetwork::NetworkIDManager mNetworkIDs;
    KynNetObjectMap mObjects;
    std::unordered_map<PlatformNetwork::NetAddress, int32_t, PlatformNetwork::NetAddressHash> mConnectionIds;
    int32_t mNextConnectionId = 0;
};
