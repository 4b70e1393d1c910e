/*
 * Gives each connection of a NetPeer a number, so that callers can name it without its address.
 * Receive polls the peer and runs each packet through PreprocessPacket, which keeps the table of
 * numbers and turns connection events into the OnConnectionAcquired and OnConnectionDropped hooks;
 * the packet is then returned with its connection's number. Startup must succeed before Connect,
 * and connection changes are noticed only while Receive is being called.
 */
#include "platform/network/KynNetBase.h"

#include "kynutil/KynLogger.h"

using PlatformNetwork::NetAddress;
using PlatformNetwork::NetPacket;

namespace
{
// The longest the destructor waits for the far ends to confirm the disconnect.
constexpr uint32_t kShutdownBlockMs = 100;
} // namespace

KynNetBase::KynNetBase(std::string connectionPassword, uint32_t timeoutMs)
    : mPassword(std::move(connectionPassword)), mTimeoutMs(timeoutMs)
{
}

KynNetBase::~KynNetBase()
{
    mPeer.Shutdown(kShutdownBlockMs);
}

bool KynNetBase::Startup(uint16_t maxConnections, uint16_t localPort)
{
    // The peer's own start-up closes connections of an earlier run without events, so their
    // numbers are cleared here. The counter runs on, and old numbers are not handed out again at
    // once.
    mConnectionIds.clear();
    if (!mPeer.Startup(maxConnections, localPort))
    {
        return false;
    }
    // These settings may follow the start-up because no connection is handled before the first
    // Receive.
    mPeer.SetIncomingPassword(mPassword);
    mPeer.SetMaximumIncomingConnections(maxConnections);
    mPeer.SetTimeoutTime(mTimeoutMs);
    return true;
}

bool KynNetBase::Connect(const char* host, uint16_t port)
{
    return mPeer.Connect(host, port);
}

void KynNetBase::OnConnectionAcquired(const NetAddress&, int32_t) {}

void KynNetBase::OnConnectionDropped(const NetAddress&, int32_t, int32_t) {}

bool KynNetBase::Update()
{
    return false;
}

// True for a connection event, false for a packet that is left to the caller.
bool KynNetBase::PreprocessPacket(const NetPacket& packet)
{
    using namespace PlatformNetwork;
    const NetAddress& from = packet.GetAddress();
    int32_t reason = 0;
    switch (packet.GetMessageId())
    {
    case kNetConnectionRequestAccepted:
    case kNetNewIncomingConnection:
        // The number is entered before the hook runs, so the hook can already send by it.
        OnConnectionAcquired(from, TakeConnectionId(from));
        return true;
    case kNetConnectionAttemptFailed:
        reason = kDropAttemptFailed;
        break;
    case kNetAlreadyConnected:
        reason = kDropAlreadyConnected;
        break;
    case kNetNoFreeIncomingConnections:
        reason = kDropNoFreeIncomingConnections;
        break;
    case kNetInvalidPassword:
        reason = kDropInvalidPassword;
        break;
    case kNetIncompatibleProtocol:
        reason = kDropIncompatibleProtocol;
        break;
    case kNetDisconnectionNotification:
        reason = kDropDisconnectionNotification;
        break;
    case kNetConnectionLost:
        reason = kDropConnectionLost;
        break;
    default:
        return false;
    }
    // Stays kNoConnection for an attempt that failed or was refused before it had a number.
    int32_t connectionId = kNoConnection;
    // An "already connected" answer leaves the existing connection as it is.
    if (reason != kDropAlreadyConnected)
    {
        auto found = mConnectionIds.find(from);
        if (found != mConnectionIds.end())
        {
            connectionId = found->second;
            // Erased before the hook runs, so a lookup from inside the hook no longer finds the
            // connection.
            mConnectionIds.erase(found);
        }
    }
    OnConnectionDropped(from, connectionId, reason);
    return true;
}

KynNetPacket KynNetBase::Receive()
{
    std::unique_ptr<NetPacket> packet = mPeer.Receive();
    if (packet == nullptr)
    {
        return KynNetPacket();
    }
    // The id is read before preprocessing, which forgets the id of a dropped connection and gives an
    // accepted one its id.
    const NetAddress from = packet->GetAddress();
    int32_t connectionId = GetConnectionId(from);
    if (PreprocessPacket(*packet) && connectionId == kNoConnection)
    {
        connectionId = GetConnectionId(from);
    }
    return KynNetPacket(std::move(packet), connectionId);
}

// Puts kNetGamePacket in front of the data, the byte by which IsUserPacket knows a game packet at
// the far end.
bool KynNetBase::Send(const uint8_t* data, uint32_t length, PlatformNetwork::NetPriority priority,
                      PlatformNetwork::NetReliability reliability, uint8_t channel, const NetAddress& to)
{
    return mPeer.SendPrefixed(PlatformNetwork::kNetGamePacket, data, length, priority, reliability, channel,
                              to);
}

bool KynNetBase::Send(const uint8_t* data, uint32_t length, PlatformNetwork::NetPriority priority,
                      PlatformNetwork::NetReliability reliability, uint8_t channel, int32_t connectionId)
{
    NetAddress to;
    return GetConnectionAddress(connectionId, to) && Send(data, length, priority, reliability, channel, to);
}

// With notify the number stays until the peer's disconnection event comes through Receive, and the
// hook runs then. Without it the peer reports nothing, so the number is dropped and the hook
// called right here.
void KynNetBase::CloseConnection(int32_t connectionId, bool notify, uint8_t channel)
{
    NetAddress address;
    if (!GetConnectionAddress(connectionId, address))
    {
        return;
    }
    mPeer.CloseConnection(address, notify, channel);
    if (!notify)
    {
        mConnectionIds.erase(address);
        OnConnectionDropped(address, connectionId, kDropClosedLocally);
    }
}

// Asks the socket, so it also gives the port the system chose when Startup was given 0.
uint16_t KynNetBase::GetOwnPort() const
{
    return mPeer.GetLocalAddress().port;
}

int32_t KynNetBase::GetConnectionId(const NetAddress& address) const
{
    auto found = mConnectionIds.find(address);
    return found == mConnectionIds.end() ? kNoConnection : found->second;
}

// The table is keyed by address, so this searches it entry by entry; out is untouched when the
// number is unknown.
bool KynNetBase::GetConnectionAddress(int32_t connectionId, NetAddress& out) const
{
    for (const auto& [address, id] : mConnectionIds)
    {
        if (id == connectionId)
        {
            out = address;
            return true;
        }
    }
    return false;
}

// An address that already has a number keeps it, so a second accept event would not change it.
int32_t KynNetBase::TakeConnectionId(const NetAddress& address)
{
    auto found = mConnectionIds.find(address);
    if (found != mConnectionIds.end())
    {
        return found->second;
    }
    const int32_t id = mNextConnectionId;
    // After 2147483647 comes 0, which avoids signed overflow.
    mNextConnectionId = mNextConnectionId == INT32_MAX ? 0 : mNextConnectionId + 1;
    mConnectionIds[address] = id;
    return id;
}
