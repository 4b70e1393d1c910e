#pragma once

#include "platform/network/NetAddress.h"
#include "platform/network/NetConnection.h"
#include "platform/network/NetPacket.h"
#include "platform/network/NetStatistics.h"
#include "platform/network/NetTypes.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace PlatformNetwork
{
class NetPeerPlugin;

// One end of the game's UDP connections: opens and accepts connections guarded by a connection password,
// sends with a priority, a reliability kind and an ordering channel, and hands out received packets and
// connection events in arrival order. It is polled: nothing moves between calls of Receive.
class NetPeer
{
public:
    // Milliseconds before an unanswered connection is given up, unless SetTimeoutTime says otherwise.
    static constexpr uint32_t kDefaultTimeoutMs = 10000;

    NetPeer();
    ~NetPeer();
    NetPeer(const NetPeer&) = delete;
    NetPeer& operator=(const NetPeer&) = delete;

    // Opens the socket for at most maxConnections connections in both directions on localPort (0: any free
    // port); a running peer is shut down first. bindHost null or empty listens on every interface.
    bool Startup(uint16_t maxConnections, uint16_t localPort, const char* bindHost = nullptr);
    // Tells every connection that it ends and waits up to blockMs for pending sends, then closes the socket.
    void Shutdown(uint32_t blockMs);
    bool IsActive() const { return mHost != nullptr; }

    // The password a connecting peer must give, and gives when this peer connects. Never logged.
    void SetIncomingPassword(const std::string& password) { mPassword = password; }
    // Incoming connections beyond this many are refused (kNetNoFreeIncomingConnections); 0 accepts none.
    void SetMaximumIncomingConnections(uint16_t count) { mMaxIncoming = count; }
    void SetTimeoutTime(uint32_t milliseconds);

    // Starts a connection attempt; its outcome arrives later as kNetConnectionRequestAccepted or a refusal.
    bool Connect(const char* host, uint16_t port);
    // Closes the connection. With notification the far end learns of it at once and this side receives
    // kNetDisconnectionNotification once the far end acknowledged it; without, it is forgotten here at once.
    void CloseConnection(const NetAddress& address, bool sendNotification, uint8_t orderingChannel = 0);

    // False when the peer is not running, the address has no accepted connection, or the channel, priority
    // or reliability is out of range.
    bool Send(const uint8_t* data, uint32_t length, NetPriority priority, NetReliability reliability,
              uint8_t orderingChannel, const NetAddress& to);
    // As Send, with firstByte in front of the data (one copy, straight into the transport's buffer).
    bool SendPrefixed(uint8_t firstByte, const uint8_t* data, uint32_t length, NetPriority priority,
                      NetReliability reliability, uint8_t orderingChannel, const NetAddress& to);

    // The next packet or connection event, or null when nothing waits.
    std::unique_ptr<NetPacket> Receive();

    // The accepted connection to that address, or null.
    NetConnection* GetConnection(const NetAddress& address) const;
    // Every accepted connection.
    std::vector<NetConnection*> GetConnections() const;
    uint16_t GetNumberOfConnections() const;
    bool GetStatistics(const NetAddress& address, NetStatistics& out) const;
    // Smoothed round-trip time in milliseconds, or -1 without a connection.
    int32_t GetAveragePing(const NetAddress& address) const;
    // This peer's own address as the socket reports it (port 0 when not running).
    NetAddress GetLocalAddress() const;
    // The peer's millisecond clock (monotonic).
    static uint32_t GetTimeMs();

    // Plugins are not owned; they see packets before Receive hands them out.
    void AttachPlugin(NetPeerPlugin* plugin);
    void DetachPlugin(NetPeerPlugin* plugin);

    // Counts a datagram from the far end of the connection (the transport's call-back hands it over).
    static void CountDatagramIn(void* connection, size_t length);

private:
    struct HeldPacket
    {
        void* transportPeer;
        void* transportPacket;
        uint8_t channel;
        NetConnection* connection;
    };

    bool SendPacket(void* transportPacket, uint32_t length, NetPriority priority, NetReliability reliability,
                    uint8_t orderingChannel, const NetAddress& to);
    void FlushHeld();
    void DropHeldFor(NetConnection* connection);
    void HandleEvent(void* event);
    void HandleConnect(void* transportPeer, uint32_t data);
    void HandleDisconnect(void* transportPeer, uint32_t data);
    void HandleData(void* transportPeer, void* transportPacket, uint8_t channel);
    void HandleHandshake(NetConnection& connection, const uint8_t* data, uint32_t length);
    void Refuse(NetConnection& connection, uint32_t reason);
    void Accept(NetConnection& connection, uint8_t eventId);
    void Forget(NetConnection& connection);
    void PushEvent(const NetAddress& from, uint8_t eventId);
    void ExpireUnanswered();
    // The transport's poll and flush, each followed by gathering what it sent and received per connection.
    int ServiceTransport(void* event, uint32_t timeoutMs);
    void FlushTransport();
    void GatherTransportFigures();
    NetConnection* FindAny(const NetAddress& address) const;

    void* mHost = nullptr;
    std::string mPassword;
    uint16_t mMaxIncoming = 0;
    size_t mMaxConnections = 0;
    uint32_t mTimeoutMs = kDefaultTimeoutMs;
    uint32_t mLastExpiryCheckMs = 0;
    // The socket's sending totals at the last gathering.
    uint32_t mSeenDatagramsSent = 0;
    uint32_t mSeenBytesSent = 0;
    std::vector<std::unique_ptr<NetConnection>> mConnections;
    std::deque<std::unique_ptr<NetPacket>> mReady;
    std::vector<HeldPacket> mHeld;
    std::vector<NetPeerPlugin*> mPlugins;
};
} // namespace PlatformNetwork
