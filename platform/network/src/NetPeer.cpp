/*
 * Runs connections with a password handshake over ENet and hands out data and connection events as
 * packets. Receive drives it: it releases held low-priority packets, expires unanswered attempts
 * and polls ENet until a packet is ready. A connection is open only after Accept; before that
 * FindAny sees it but GetConnection does not. mConnections owns the connections, each ENet peer's
 * data pointer leads back to its connection, and Forget deletes it. Startup must come before
 * connecting, and polls and flushes go through ServiceTransport and FlushTransport, except in
 * Shutdown, so that the traffic figures stay right.
 */
#include "platform/network/NetPeer.h"

#include "platform/network/NetPeerPlugin.h"

#include "kynutil/KynLogger.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <enet/enet.h>
#include <mutex>
#include <utility>

namespace PlatformNetwork
{
namespace
{
// Told to the far end in the transport's connect request; a peer of another protocol is refused.
constexpr uint32_t kProtocolVersion = 0x4B4E0001u;

// Channel 0 carries the handshake, unreliable and plain reliable packets; every ordering channel has three
// transport channels of its own so that sequenced and ordered traffic never wait for one another.
constexpr uint8_t kSystemChannel = 0;
// 1 + 3 * 32 = 97 channels, used both for the host and for the connect request.
constexpr size_t kTransportChannels = 1 + 3 * kNetOrderingChannels;

// Why the transport connection ended, as the disconnect carries it.
enum DisconnectCode : uint32_t
{
    // ENet reports a timeout with the value 0, so 0 has to mean a lost connection. The codes
    // travel to the far end, so both ends must number them alike.
    kCodeLost = 0,
    kCodeNotification = 1,
    kCodeInvalidPassword = 2,
    kCodeNoFreeIncoming = 3,
    kCodeIncompatible = 4,
};

// Handshake packets, read only before a connection is accepted.
constexpr uint8_t kHandshakeOffer = 1;
constexpr uint8_t kHandshakeAccepted = 2;

constexpr uint32_t kExpiryCheckMs = 100;
constexpr size_t kRefusalSlots = 4;

// Starts ENet once per process, however many peers exist. The result is kept: after a failure
// later calls return false without trying again.
bool InitialiseTransport()
{
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once,
                   []
                   {
                       ready = enet_initialize() == 0;
                       if (ready)
                       {
                           std::atexit(enet_deinitialize);
                       }
                   });
    return ready;
}

ENetPeer* AsPeer(void* peer)
{
    return static_cast<ENetPeer*>(peer);
}

NetAddress AddressOf(const ENetPeer* peer)
{
    return NetAddress{peer->address.host, peer->address.port};
}

// Ordering channel 2 has base 7 and uses 7, 8 and 9; channel 31 uses 94 to 96, the last of the 97.
// The caller must have checked that the ordering channel is below 32, or the result would lie
// outside the channels opened.
uint8_t TransportChannel(NetReliability reliability, uint8_t orderingChannel)
{
    const uint8_t base = static_cast<uint8_t>(1 + 3 * orderingChannel);
    switch (reliability)
    {
    case NetReliability::UnreliableSequenced:
        return base;
    case NetReliability::ReliableOrdered:
        return static_cast<uint8_t>(base + 1);
    case NetReliability::ReliableSequenced:
        return static_cast<uint8_t>(base + 2);
    case NetReliability::Unreliable:
    case NetReliability::Reliable:
        break;
    }
    return kSystemChannel;
}

// ENet itself drops late packets sent without a flag, which gives UnreliableSequenced. The three
// reliable kinds share one flag and differ only in their transport channel; within a channel ENet
// delivers reliable packets in order.
uint32_t TransportFlags(NetReliability reliability)
{
    switch (reliability)
    {
    case NetReliability::Unreliable:
        return ENET_PACKET_FLAG_UNSEQUENCED;
    case NetReliability::UnreliableSequenced:
        return 0;
    case NetReliability::Reliable:
    case NetReliability::ReliableOrdered:
    case NetReliability::ReliableSequenced:
        break;
    }
    return ENET_PACKET_FLAG_RELIABLE;
}

// Sees every datagram before the transport reads it, to count it for the connection of its sender.
int ENET_CALLBACK CountIncomingDatagram(ENetHost* host, ENetEvent*)
{
    for (size_t i = 0; i < host->peerCount; ++i)
    {
        const ENetPeer& peer = host->peers[i];
        // A slot without a connection has null data, so the datagram that first brings an incoming
        // attempt is not counted.
        if (peer.state != ENET_PEER_STATE_DISCONNECTED && peer.data != nullptr &&
            peer.address.host == host->receivedAddress.host &&
            peer.address.port == host->receivedAddress.port)
        {
            NetPeer::CountDatagramIn(peer.data, host->receivedDataLength);
            break;
        }
    }
    // 0 lets ENet go on to read the datagram; 1 would tell it that the datagram was dealt with
    // here.
    return 0;
}

// The transport sends a reliable packet longer than one fragment as several commands, each acknowledged.
uint32_t ReliableCommandsOf(const ENetPeer& peer, size_t length)
{
    const size_t overhead = sizeof(ENetProtocolHeader) + sizeof(ENetProtocolSendFragment);
    // What one datagram can carry after the headers, and at least 1 so that the division below is
    // defined. With room for 1000 bytes, a packet of 1000 is 1 command and one of 1001 is (1001 +
    // 999) / 1000 = 2.
    const size_t fragment = peer.mtu > overhead ? peer.mtu - overhead : 1;
    return length <= fragment ? 1u : static_cast<uint32_t>((length + fragment - 1) / fragment);
}

// Average rate over the connection's life so far, in bits per second.
uint32_t BitsPerSecond(uint64_t bits, uint32_t elapsedMs)
{
    // 16000 bits in 2000 ms give 8000. A span of 0 ms counts as 1, and a rate beyond 32 bits is
    // capped instead of wrapping.
    const uint64_t rate = bits * 1000 / std::max<uint32_t>(elapsedMs, 1);
    return static_cast<uint32_t>(std::min<uint64_t>(rate, UINT32_MAX));
}

// Compares without stopping at the first difference, so the time taken tells nothing of the password.
bool SamePassword(const std::string& expected, const uint8_t* given, uint32_t length)
{
    // The length has to count by itself: past the end of the expected password the loop compares
    // with 0, so "ab" followed by a zero byte would otherwise match "ab", and so would a given
    // password that is merely its beginning.
    uint8_t difference = expected.size() == length ? 0 : 1;
    for (uint32_t i = 0; i < length; ++i)
    {
        difference |= static_cast<uint8_t>(given[i] ^ (i < expected.size() ? expected[i] : 0));
    }
    return difference == 0;
}
} // namespace

NetPeer::NetPeer() = default;

// A wait of 0 still sends the disconnects, but does not stay for the answers.
NetPeer::~NetPeer()
{
    Shutdown(0);
}

// Wraps to 0 after about 49.7 days. Callers subtract two times as unsigned values, which stays
// right across the wrap: 5 - 4294967290 gives 11.
uint32_t NetPeer::GetTimeMs()
{
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

// Closes an earlier run first, so it also serves as a restart; attached plugins stay attached. A
// localPort of 0 lets the system choose the port, and without bindHost the socket listens on every
// local address. On failure the peer is left shut down.
bool NetPeer::Startup(uint16_t maxConnections, uint16_t localPort, const char* bindHost)
{
    Shutdown(0);
    if (!InitialiseTransport())
    {
        GetKynLogger().LogF(4, u"Network: the transport could not be initialised");
        return false;
    }
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = localPort;
    if (bindHost != nullptr && bindHost[0] != '\0' && enet_address_set_host(&address, bindHost) != 0)
    {
        GetKynLogger().LogF(4, u"Network: cannot resolve the local address %S", bindHost);
        return false;
    }
    // Spare transport slots let an attempt beyond the limit hear that it was refused instead of timing out.
    ENetHost* host =
        enet_host_create(&address, size_t{maxConnections} + kRefusalSlots, kTransportChannels, 0, 0);
    if (host == nullptr)
    {
        GetKynLogger().LogF(4, u"Network: cannot open a socket on port %u", static_cast<unsigned>(localPort));
        return false;
    }
    mHost = host;
    mMaxConnections = maxConnections;
    // A new host counts its traffic from zero, so the totals seen so far must start there too; the
    // differences taken in GatherTransportFigures would otherwise be meaningless.
    mSeenDatagramsSent = mSeenBytesSent = 0;
    host->intercept = CountIncomingDatagram;
    mLastExpiryCheckMs = GetTimeMs();
    return true;
}

// Tells the far ends, waits up to blockMs for their confirmations and then forgets the connections
// that remain. Plugins hear of each accepted connection that closes, but the receiver does not:
// packets and events not yet taken are thrown away. Does nothing when the peer is not started.
void NetPeer::Shutdown(uint32_t blockMs)
{
    if (mHost == nullptr)
    {
        return;
    }
    auto* host = static_cast<ENetHost*>(mHost);
    for (auto& connection : mConnections)
    {
        enet_peer_disconnect(AsPeer(connection->mTransportPeer), kCodeNotification);
    }
    FlushHeld();
    const uint32_t start = GetTimeMs();
    ENetEvent event;
    // With blockMs 0 the condition fails at once, since no elapsed time is below 0. Otherwise each
    // poll waits at most 5 ms, so the deadline is not overrun by much.
    while (!mConnections.empty() && GetTimeMs() - start < blockMs)
    {
        const int result = enet_host_service(host, &event, 5);
        if (result < 0)
        {
            break;
        }
        if (result > 0 && event.type == ENET_EVENT_TYPE_RECEIVE)
        {
            enet_packet_destroy(event.packet);
        }
        else if (result > 0 && event.type == ENET_EVENT_TYPE_DISCONNECT && event.peer->data != nullptr)
        {
            Forget(*static_cast<NetConnection*>(event.peer->data));
        }
    }
    // Forget removes the connection from mConnections, which is what ends this loop.
    while (!mConnections.empty())
    {
        Forget(*mConnections.back());
    }
    // Disconnects still queued leave now; after a wait of 0 this is the first time they can.
    enet_host_flush(host);
    enet_host_destroy(host);
    mHost = nullptr;
    mReady.clear();
}

void NetPeer::SetTimeoutTime(uint32_t milliseconds)
{
    mTimeoutMs = milliseconds;
    for (auto& connection : mConnections)
    {
        // 0 keeps ENet's own retry limit. With minimum and maximum equal, a silent connection is
        // dropped after that one span, whatever the round-trip time.
        enet_peer_timeout(AsPeer(connection->mTransportPeer), 0, milliseconds, milliseconds);
    }
}

// True means only that an attempt is under way or that the address already has a connection; the
// outcome comes later as an event from Receive. An attempt still in its handshake also counts as
// already connected.
bool NetPeer::Connect(const char* host, uint16_t port)
{
    if (mHost == nullptr)
    {
        GetKynLogger().LogF(3, u"Network: connect before start-up");
        return false;
    }
    NetAddress to;
    if (!NetAddress::Resolve(host, port, to))
    {
        GetKynLogger().LogF(3, u"Network: cannot resolve %S", host != nullptr ? host : "");
        return false;
    }
    if (FindAny(to) != nullptr)
    {
        PushEvent(to, kNetAlreadyConnected);
        return true;
    }
    // Checked here because the host has spare slots and ENet would let the attempt through.
    if (mConnections.size() >= mMaxConnections)
    {
        GetKynLogger().LogF(3, u"Network: every connection slot is in use");
        return false;
    }
    ENetAddress address{to.host, to.port};
    ENetPeer* peer =
        enet_host_connect(static_cast<ENetHost*>(mHost), &address, kTransportChannels, kProtocolVersion);
    if (peer == nullptr)
    {
        GetKynLogger().LogF(3, u"Network: no free connection slot for %S:%u", to.ToString().c_str(),
                            static_cast<unsigned>(port));
        return false;
    }
    enet_peer_timeout(peer, 0, mTimeoutMs, mTimeoutMs);
    auto connection = std::make_unique<NetConnection>(to, false, GetTimeMs());
    connection->mTransportPeer = peer;
    // HandleConnect tells our own attempts from incoming ones by this pointer, so it must be set
    // before the next poll.
    peer->data = connection.get();
    mConnections.push_back(std::move(connection));
    // The request leaves now, not at the next poll: each leg of the handshake waits for a poll of the
    // far end already, and a client polls once a frame.
    FlushTransport();
    return true;
}

// With a notification the connection stays listed until ENet reports the disconnect, and an
// accepted one then gives a disconnection event. Without one it is gone on return and no event
// follows here.
void NetPeer::CloseConnection(const NetAddress& address, bool sendNotification, uint8_t)
{
    NetConnection* connection = FindAny(address);
    if (connection == nullptr)
    {
        return;
    }
    ENetPeer* peer = AsPeer(connection->mTransportPeer);
    if (sendNotification)
    {
        // Held packets are queued first, because enet_peer_disconnect_later lets what is already
        // queued go out before it disconnects.
        FlushHeld();
        // Makes SendPacket refuse further packets, and HandleDisconnect report a notified end
        // whatever code arrives.
        connection->mClosing = true;
        enet_peer_disconnect_later(peer, kCodeNotification);
        return;
    }
    // The pointer is cleared before Forget deletes the connection it leads to. ENet owns the peer,
    // so it can still be used below; it raises no event for this kind of disconnect.
    peer->data = nullptr;
    Forget(*connection);
    enet_peer_disconnect_now(peer, kCodeLost);
}

// An empty packet is refused, as it would have no first byte to name it. ENet copies the data, so
// the caller may reuse the buffer on return.
bool NetPeer::Send(const uint8_t* data, uint32_t length, NetPriority priority, NetReliability reliability,
                   uint8_t orderingChannel, const NetAddress& to)
{
    if (length == 0 || data == nullptr)
    {
        return false;
    }
    ENetPacket* packet = enet_packet_create(data, length, TransportFlags(reliability));
    return packet != nullptr && SendPacket(packet, length, priority, reliability, orderingChannel, to);
}

bool NetPeer::SendPrefixed(uint8_t firstByte, const uint8_t* data, uint32_t length, NetPriority priority,
                           NetReliability reliability, uint8_t orderingChannel, const NetAddress& to)
{
    if (length > 0 && data == nullptr)
    {
        return false;
    }
    // Given null data, ENet only allocates the room, and the first byte and the data are written
    // straight into it: 4 bytes of data make a packet of 5. A length of 0 is allowed and sends the
    // first byte alone.
    ENetPacket* packet = enet_packet_create(nullptr, length + 1u, TransportFlags(reliability));
    if (packet == nullptr)
    {
        return false;
    }
    packet->data[0] = firstByte;
    if (length > 0)
    {
        std::memcpy(packet->data + 1, data, length);
    }
    return SendPacket(packet, length + 1u, priority, reliability, orderingChannel, to);
}

// Takes over the packet whatever the result, so callers must not free it after a false. Refuses
// connections that are not accepted or already closing, and channel, priority or reliability
// values out of range.
bool NetPeer::SendPacket(void* transportPacket, uint32_t length, NetPriority priority,
                         NetReliability reliability, uint8_t orderingChannel, const NetAddress& to)
{
    auto* packet = static_cast<ENetPacket*>(transportPacket);
    NetConnection* connection = GetConnection(to);
    if (connection == nullptr || connection->mClosing || orderingChannel >= kNetOrderingChannels ||
        !IsNetPriority(static_cast<int32_t>(priority)) ||
        !IsNetReliability(static_cast<int32_t>(reliability)))
    {
        enet_packet_destroy(packet);
        return false;
    }
    const uint8_t channel = TransportChannel(reliability, orderingChannel);
    const bool reliable = (packet->flags & ENET_PACKET_FLAG_RELIABLE) != 0;
    ++connection->mMessagesSent;
    connection->mBytesSent += length;
    if (reliable)
    {
        ++connection->mReliableMessagesSent;
        connection->mReliableBytesSent += length;
    }
    if (priority == NetPriority::Low)
    {
        ++connection->mMessagesWaiting;
        // Low packets wait here for the next FlushHeld. True therefore means accepted for sending;
        // a failure at that later time is not reported.
        mHeld.push_back(HeldPacket{connection->mTransportPeer, packet, channel, connection});
        return true;
    }
    if (enet_peer_send(AsPeer(connection->mTransportPeer), channel, packet) != 0)
    {
        // ENet takes the packet over only when the send succeeds.
        enet_packet_destroy(packet);
        return false;
    }
    // A medium packet stays in ENet's queue until the next poll or until another flush carries it
    // along.
    if (priority == NetPriority::System || priority == NetPriority::High)
    {
        FlushTransport();
    }
    return true;
}

// Medium packets sent since the last poll are already in ENet's queue, so the held ones line up
// behind them. The connection pointers must still be valid here, which DropHeldFor sees to.
void NetPeer::FlushHeld()
{
    for (const HeldPacket& held : mHeld)
    {
        --held.connection->mMessagesWaiting;
        auto* packet = static_cast<ENetPacket*>(held.transportPacket);
        if (enet_peer_send(AsPeer(held.transportPeer), held.channel, packet) != 0)
        {
            enet_packet_destroy(packet);
        }
    }
    mHeld.clear();
}

// Must run before the connection is deleted, since the held entries point at it. remove_if tests
// each entry exactly once, so freeing the packet inside the test frees it once.
void NetPeer::DropHeldFor(NetConnection* connection)
{
    auto kept = std::remove_if(mHeld.begin(), mHeld.end(),
                               [connection](const HeldPacket& held)
                               {
                                   if (held.connection != connection)
                                   {
                                       return false;
                                   }
                                   enet_packet_destroy(static_cast<ENetPacket*>(held.transportPacket));
                                   return true;
                               });
    mHeld.erase(kept, mHeld.end());
}

// Never waits; null means that nothing is ready now. To drain the peer, call it until it returns
// null.
std::unique_ptr<NetPacket> NetPeer::Receive()
{
    if (mHost == nullptr)
    {
        return nullptr;
    }
    // Done before the poll, so the low packets leave in it together with the medium ones.
    FlushHeld();
    ExpireUnanswered();
    ENetEvent event;
    // An event need not produce a packet: handshakes and packets taken by a plugin leave mReady
    // empty, so the polling goes on until there is a packet or ENet has no more events.
    while (mReady.empty())
    {
        if (ServiceTransport(&event, 0) <= 0)
        {
            return nullptr;
        }
        HandleEvent(&event);
    }
    std::unique_ptr<NetPacket> packet = std::move(mReady.front());
    mReady.pop_front();
    return packet;
}

void NetPeer::HandleEvent(void* eventPointer)
{
    auto* event = static_cast<ENetEvent*>(eventPointer);
    switch (event->type)
    {
    case ENET_EVENT_TYPE_CONNECT:
        HandleConnect(event->peer, event->data);
        break;
    case ENET_EVENT_TYPE_DISCONNECT:
        HandleDisconnect(event->peer, event->data);
        break;
    case ENET_EVENT_TYPE_RECEIVE:
        HandleData(event->peer, event->packet, event->channelID);
        break;
    case ENET_EVENT_TYPE_NONE:
        break;
    }
}

// Non-null data marks an attempt started by Connect; null data marks a newcomer. A newcomer is
// entered here but stays unaccepted until its password offer has been checked.
void NetPeer::HandleConnect(void* transportPeer, uint32_t data)
{
    ENetPeer* peer = AsPeer(transportPeer);
    if (peer->data != nullptr)
    {
        // Our own attempt reached the far end: offer the password.
        ENetPacket* offer = enet_packet_create(nullptr, mPassword.size() + 1, ENET_PACKET_FLAG_RELIABLE);
        if (offer != nullptr)
        {
            // The offer is this byte followed by the bare password, so a password of 3 characters
            // makes a packet of 4 bytes and an empty one a packet of 1.
            offer->data[0] = kHandshakeOffer;
            std::memcpy(offer->data + 1, mPassword.data(), mPassword.size());
            if (enet_peer_send(peer, kSystemChannel, offer) != 0)
            {
                enet_packet_destroy(offer);
            }
            FlushTransport();
        }
        return;
    }
    const NetAddress from = AddressOf(peer);
    if (data != kProtocolVersion)
    {
        GetKynLogger().LogF(3, u"Network: refused %S:%u, another protocol", from.ToString().c_str(),
                            static_cast<unsigned>(from.port));
        // The peer's data stays null, so the disconnect event that follows is ignored by
        // HandleDisconnect.
        enet_peer_disconnect(peer, kCodeIncompatible);
        return;
    }
    const auto incoming = std::count_if(mConnections.begin(), mConnections.end(),
                                        [](const auto& connection) { return connection->mIncoming; });
    // With maxConnections 8 the host has 8 + 4 = 12 slots: a ninth attempt still connects to the
    // transport and is told here that there is no room.
    if (incoming >= mMaxIncoming || mConnections.size() >= mMaxConnections)
    {
        enet_peer_disconnect(peer, kCodeNoFreeIncoming);
        return;
    }
    enet_peer_timeout(peer, 0, mTimeoutMs, mTimeoutMs);
    auto connection = std::make_unique<NetConnection>(from, true, GetTimeMs());
    connection->mTransportPeer = peer;
    peer->data = connection.get();
    mConnections.push_back(std::move(connection));
}

// An accepted connection ends with a notification or a loss, and our own unanswered attempt with
// the reason the far end gave. An incoming attempt that was never accepted ends without an event,
// as the receiver never heard of it.
void NetPeer::HandleDisconnect(void* transportPeer, uint32_t data)
{
    ENetPeer* peer = AsPeer(transportPeer);
    auto* connection = static_cast<NetConnection*>(peer->data);
    if (connection == nullptr)
    {
        return;
    }
    // ENet uses the slot again; a pointer left behind would make the next newcomer in it look like
    // an attempt of our own.
    peer->data = nullptr;
    if (connection->mAccepted)
    {
        // When this side asked for the close, the confirmation does not carry the notification
        // code, so mClosing has to be looked at as well.
        const bool notified = connection->mClosing || data == kCodeNotification;
        PushEvent(connection->mAddress, notified ? kNetDisconnectionNotification : kNetConnectionLost);
    }
    else if (!connection->mIncoming && !connection->mOutcomeReported)
    {
        uint8_t eventId = kNetConnectionAttemptFailed;
        if (data == kCodeInvalidPassword)
        {
            eventId = kNetInvalidPassword;
        }
        else if (data == kCodeNoFreeIncoming)
        {
            eventId = kNetNoFreeIncomingConnections;
        }
        else if (data == kCodeIncompatible)
        {
            eventId = kNetIncompatibleProtocol;
        }
        PushEvent(connection->mAddress, eventId);
    }
    Forget(*connection);
}

// Owns the ENet packet: each early return destroys it, until the NetPacket built further down
// takes it over.
void NetPeer::HandleData(void* transportPeer, void* transportPacket, uint8_t channel)
{
    auto* packet = static_cast<ENetPacket*>(transportPacket);
    auto* connection = static_cast<NetConnection*>(AsPeer(transportPeer)->data);
    if (connection == nullptr)
    {
        enet_packet_destroy(packet);
        return;
    }
    // The transport acknowledged every reliable command of the packet, whatever becomes of it here.
    if ((packet->flags & ENET_PACKET_FLAG_RELIABLE) != 0)
    {
        connection->mAcknowledgementsSent += ReliableCommandsOf(*AsPeer(transportPeer), packet->dataLength);
    }
    // Until acceptance whatever arrives is read as handshake, so no game data reaches plugins or
    // the receiver from a connection whose password has not been checked.
    if (!connection->mAccepted)
    {
        HandleHandshake(*connection, packet->data, static_cast<uint32_t>(packet->dataLength));
        enet_packet_destroy(packet);
        return;
    }
    // An empty packet has no first byte, which the check below reads.
    if (packet->dataLength == 0)
    {
        ++connection->mMessagesDropped;
        enet_packet_destroy(packet);
        return;
    }
    // Connection events are this peer's own word: a packet of the far end that began like one would read
    // as an event of its connection (accepted, refused, lost) to whoever takes the packets.
    if (packet->data[0] >= kNetConnectionRequestAccepted && packet->data[0] <= kNetIncompatibleProtocol)
    {
        ++connection->mMessagesDropped;
        // The exchange sets the flag and returns its old value, so each connection is logged once.
        if (!std::exchange(connection->mForgedEventLogged, true))
        {
            GetKynLogger().LogF(3, u"Network: %S:%u sent a packet in the form of a connection event; dropped",
                                connection->mAddress.ToString().c_str(),
                                static_cast<unsigned>(connection->mAddress.port));
        }
        enet_packet_destroy(packet);
        return;
    }
    const auto length = static_cast<uint32_t>(packet->dataLength);
    ++connection->mMessagesReceived;
    connection->mBytesReceived += length;
    if ((packet->flags & ENET_PACKET_FLAG_RELIABLE) != 0)
    {
        ++connection->mReliableMessagesReceived;
        connection->mReliableBytesReceived += length;
    }
    // From here the NetPacket frees the transport packet, also when a plugin takes it. A plugin
    // must therefore be done with the data when it returns.
    std::unique_ptr<NetPacket> received(new NetPacket(connection->mAddress, packet, packet->data, length));
    // Plugins are asked in the order they were attached, and the first to return true ends the
    // search. They must not attach or detach from within the call, as the loop runs over mPlugins
    // itself.
    for (NetPeerPlugin* plugin : mPlugins)
    {
        if (plugin->OnReceive(*this, *received, *connection))
        {
            return;
        }
    }
    mReady.push_back(std::move(received));
}

// Accepts an offer only on an incoming connection and an answer only on one of our own. Anything
// else is counted as dropped and leaves the connection waiting, until ExpireUnanswered ends it.
void NetPeer::HandleHandshake(NetConnection& connection, const uint8_t* data, uint32_t length)
{
    if (connection.mIncoming && length >= 1 && data[0] == kHandshakeOffer)
    {
        if (!SamePassword(mPassword, data + 1, length - 1))
        {
            GetKynLogger().LogF(3, u"Network: refused %S:%u, wrong connection password",
                                connection.mAddress.ToString().c_str(),
                                static_cast<unsigned>(connection.mAddress.port));
            Refuse(connection, kCodeInvalidPassword);
            return;
        }
        ENetPacket* answer = enet_packet_create(&kHandshakeAccepted, 1, ENET_PACKET_FLAG_RELIABLE);
        if (answer == nullptr ||
            enet_peer_send(AsPeer(connection.mTransportPeer), kSystemChannel, answer) != 0)
        {
            if (answer != nullptr)
            {
                enet_packet_destroy(answer);
            }
            Refuse(connection, kCodeLost);
            return;
        }
        // The answer is sent before Accept runs, so it is under way before anything a plugin sends
        // from OnNewConnection.
        FlushTransport();
        Accept(connection, kNetNewIncomingConnection);
        return;
    }
    if (!connection.mIncoming && length == 1 && data[0] == kHandshakeAccepted)
    {
        Accept(connection, kNetConnectionRequestAccepted);
        return;
    }
    ++connection.mMessagesDropped;
}

// May delete the connection, so callers must not touch it afterwards. When ENet has still to
// finish the disconnect, HandleDisconnect forgets it later.
void NetPeer::Refuse(NetConnection& connection, uint32_t reason)
{
    // Keeps HandleDisconnect from reporting a second outcome and ExpireUnanswered from picking the
    // connection up again.
    connection.mOutcomeReported = true;
    ENetPeer* peer = AsPeer(connection.mTransportPeer);
    enet_peer_disconnect(peer, reason);
    // A connection that never completed is dropped by the transport at once, without an event of its own.
    if (peer->state == ENET_PEER_STATE_DISCONNECTED)
    {
        peer->data = nullptr;
        Forget(connection);
    }
}

void NetPeer::Accept(NetConnection& connection, uint8_t eventId)
{
    // Set before the plugins are called, so that GetConnection finds the connection and they can
    // send on it.
    connection.mAccepted = true;
    // Starts the time again, so that the average rates leave out the handshake.
    connection.mOpenedMs = GetTimeMs();
    for (NetPeerPlugin* plugin : mPlugins)
    {
        plugin->OnNewConnection(*this, connection);
    }
    PushEvent(connection.mAddress, eventId);
}

// Plugins hear of an accepted connection while it is still listed and alive; then its held packets
// go, and the erase deletes it, leaving the reference invalid. Except in Shutdown, callers first
// clear the ENet peer's data pointer, which would otherwise lead to the deleted object.
void NetPeer::Forget(NetConnection& connection)
{
    if (connection.mAccepted)
    {
        for (NetPeerPlugin* plugin : mPlugins)
        {
            plugin->OnClosedConnection(*this, connection);
        }
    }
    DropHeldFor(&connection);
    auto found = std::find_if(mConnections.begin(), mConnections.end(),
                              [&connection](const auto& owned) { return owned.get() == &connection; });
    if (found != mConnections.end())
    {
        mConnections.erase(found);
    }
}

void NetPeer::PushEvent(const NetAddress& from, uint8_t eventId)
{
    mReady.push_back(std::unique_ptr<NetPacket>(new NetPacket(from, eventId)));
}

// Ends handshakes that take longer than the timeout. ENet's own timeout does not cover a far end
// that keeps the transport alive but never offers a password or never answers.
void NetPeer::ExpireUnanswered()
{
    const uint32_t now = GetTimeMs();
    if (now - mLastExpiryCheckMs < kExpiryCheckMs)
    {
        return;
    }
    mLastExpiryCheckMs = now;
    // Collected first, because Refuse can erase from mConnections, which would upset a loop over
    // it.
    std::vector<NetConnection*> expired;
    for (auto& connection : mConnections)
    {
        if (!connection->mAccepted && !connection->mOutcomeReported &&
            now - connection->mOpenedMs > mTimeoutMs)
        {
            expired.push_back(connection.get());
        }
    }
    for (NetConnection* connection : expired)
    {
        // Only our own attempt is reported, and before Refuse, which may delete the connection and
        // its address.
        if (!connection->mIncoming)
        {
            PushEvent(connection->mAddress, kNetConnectionAttemptFailed);
        }
        Refuse(*connection, kCodeLost);
    }
}

// Also finds connections that are still in their handshake or already closing.
NetConnection* NetPeer::FindAny(const NetAddress& address) const
{
    for (const auto& connection : mConnections)
    {
        if (connection->mAddress == address)
        {
            return connection.get();
        }
    }
    return nullptr;
}

// Null until the handshake is complete. The pointer holds only until the connection is forgotten,
// which a call to Receive can bring about.
NetConnection* NetPeer::GetConnection(const NetAddress& address) const
{
    NetConnection* connection = FindAny(address);
    return connection != nullptr && connection->mAccepted ? connection : nullptr;
}

std::vector<NetConnection*> NetPeer::GetConnections() const
{
    std::vector<NetConnection*> accepted;
    for (const auto& connection : mConnections)
    {
        if (connection->mAccepted)
        {
            accepted.push_back(connection.get());
        }
    }
    return accepted;
}

uint16_t NetPeer::GetNumberOfConnections() const
{
    return static_cast<uint16_t>(std::count_if(mConnections.begin(), mConnections.end(),
                                               [](const auto& connection) { return connection->mAccepted; }));
}

// False, with out left alone, when the address has no accepted connection.
bool NetPeer::GetStatistics(const NetAddress& address, NetStatistics& out) const
{
    NetConnection* connection = GetConnection(address);
    if (connection == nullptr)
    {
        return false;
    }
    const ENetPeer* peer = AsPeer(connection->mTransportPeer);
    const uint32_t elapsedMs = GetTimeMs() - connection->mOpenedMs;
    out = NetStatistics{};
    out.bitsSent = connection->mBytesSent * 8;
    // Worked out from the count, not measured: an acknowledgement command is 8 bytes, so 10 of
    // them give 640 bits. Widening first keeps a large count from overflowing.
    out.acknowledgementBitsSent =
        uint64_t{connection->mAcknowledgementsSent} * sizeof(ENetProtocolAcknowledge) * 8;
    out.bitsReceived = connection->mBytesReceived * 8;
    out.bitsResent = connection->mBytesResent * 8;
    out.messagesSent = connection->mMessagesSent;
    out.acknowledgementsSent = connection->mAcknowledgementsSent;
    out.messagesReceived = connection->mMessagesReceived;
    out.messagesResent = connection->mCommandsResent;
    out.messagesQueued = connection->mMessagesWaiting;
    out.packetsSent = connection->mDatagramsSent;
    out.packetsReceived = connection->mDatagramsReceived;
    // The game rates cover the packets' own bytes; the total rates cover whole datagrams, with
    // ENet's headers, acknowledgements and repeats.
    out.gameBitsPerSecondSent = BitsPerSecond(out.bitsSent, elapsedMs);
    out.gameBitsPerSecondReceived = BitsPerSecond(out.bitsReceived, elapsedMs);
    out.totalBitsPerSecondSent = BitsPerSecond(connection->mDatagramBytesSent * 8, elapsedMs);
    out.totalBitsPerSecondReceived = BitsPerSecond(connection->mDatagramBytesReceived * 8, elapsedMs);
    out.averagePingMs = peer->roundTripTime;
    out.lastPingMs = peer->lastRoundTripTime;
    out.reliableMessagesSent = connection->mReliableMessagesSent;
    out.reliableBytesSent = connection->mReliableBytesSent;
    out.reliableMessagesReceived = connection->mReliableMessagesReceived;
    out.reliableBytesReceived = connection->mReliableBytesReceived;
    out.messagesDropped = connection->mMessagesDropped;
    out.mtu = peer->mtu;
    return true;
}

int NetPeer::ServiceTransport(void* event, uint32_t timeoutMs)
{
    const int result =
        enet_host_service(static_cast<ENetHost*>(mHost), static_cast<ENetEvent*>(event), timeoutMs);
    // Must follow each poll directly: the test of who was sent a datagram compares with the time
    // of this poll, which the next one overwrites.
    GatherTransportFigures();
    return result;
}

void NetPeer::FlushTransport()
{
    enet_host_flush(static_cast<ENetHost*>(mHost));
    GatherTransportFigures();
}

namespace
{
// Shares a socket total among the connections the transport served in the poll, evenly; exact while one
// connection at a time is busy, which is the client's usual case.
template <typename Field> void Share(const std::vector<NetConnection*>& among, uint64_t amount, Field field)
{
    // Nobody to charge, as when the datagrams went to peers without a connection; the amount is
    // then left out of the figures.
    if (among.empty())
    {
        return;
    }
    // 10 among 3 connections gives 4, 3 and 3: the first takes the remainder, so the shares add up
    // to the amount.
    const uint64_t each = amount / among.size();
    for (size_t i = 0; i < among.size(); ++i)
    {
        field(*among[i], each + (i == 0 ? amount % among.size() : 0));
    }
}
} // namespace

// Works out per connection what ENet does not count that way: datagrams and bytes sent, from the
// growth of the socket totals, and repeated commands, by comparing each command's attempts with
// the mark left by the previous pass.
void NetPeer::GatherTransportFigures()
{
    const auto* host = static_cast<const ENetHost*>(mHost);
    // The socket's sending totals are counted over all connections; the transport marks each of its peers
    // with the time of the poll that last sent it a datagram, which tells whose they were.
    std::vector<NetConnection*> sentTo;
    for (auto& owned : mConnections)
    {
        NetConnection& connection = *owned;
        ENetPeer* peer = AsPeer(connection.mTransportPeer);
        if (peer == nullptr)
        {
            continue;
        }
        if (peer->lastSendTime == host->serviceTime)
        {
            sentTo.push_back(&connection);
        }
        // A reliable command still in flight with more than one attempt was sent again; the attempts already
        // counted stay with it until it is acknowledged and leaves the lists.
        std::vector<NetConnection::ResendMark> marks;
        auto visit = [&](ENetList& list)
        {
            for (ENetListIterator it = enet_list_begin(&list); it != enet_list_end(&list);
                 it = enet_list_next(it))
            {
                const auto* command = reinterpret_cast<const ENetOutgoingCommand*>(it);
                // Only commands that ask for an acknowledgement are repeated, and the first
                // attempt is no repeat.
                if ((command->command.header.command & ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE) == 0 ||
                    command->sendAttempts < 2)
                {
                    continue;
                }
                // Without a mark only the first attempt counts as known. A command marked at 2
                // attempts and now at 4 adds 2 repeats and is marked at 4.
                uint16_t counted = 1;
                for (const NetConnection::ResendMark& mark : connection.mResendMarks)
                {
                    // The address alone does not identify a command, since its memory can be used
                    // again for a new one; sequence number and channel must match too.
                    if (mark.command == command && mark.sequence == command->reliableSequenceNumber &&
                        mark.channel == command->command.header.channelID)
                    {
                        counted = mark.attempts;
                    }
                }
                if (command->sendAttempts > counted)
                {
                    const uint32_t again = command->sendAttempts - counted;
                    connection.mCommandsResent += again;
                    // Each repeat costs the command's header and the data it carries.
                    connection.mBytesResent +=
                        uint64_t{again} * (enet_protocol_command_size(command->command.header.command) +
                                           command->fragmentLength);
                }
                marks.push_back(NetConnection::ResendMark{command, command->reliableSequenceNumber,
                                                          command->command.header.channelID,
                                                          std::max(counted, command->sendAttempts)});
            }
        };
        // Marks survive only for commands met in this pass, so both lists are read; a command
        // passed over while it waits would have its earlier attempts counted again.
        visit(peer->sentReliableCommands);
        visit(peer->outgoingCommands);
        // Replacing the whole list drops the marks of acknowledged commands, so it does not grow
        // with the connection's age.
        connection.mResendMarks = std::move(marks);
    }
    Share(sentTo, host->totalSentPackets - mSeenDatagramsSent,
          [](NetConnection& c, uint64_t n) { c.mDatagramsSent += static_cast<uint32_t>(n); });
    Share(sentTo, host->totalSentData - mSeenBytesSent,
          [](NetConnection& c, uint64_t n) { c.mDatagramBytesSent += n; });
    // Remembered only after both shares are taken, so the next pass hands out just the growth
    // since this one.
    mSeenDatagramsSent = host->totalSentPackets;
    mSeenBytesSent = host->totalSentData;
}

// CountIncomingDatagram passes the ENet peer's data pointer, which must be null or a NetConnection
// for this cast to hold; null is filtered out there. The length is that of the whole datagram.
void NetPeer::CountDatagramIn(void* connection, size_t length)
{
    auto* counted = static_cast<NetConnection*>(connection);
    ++counted->mDatagramsReceived;
    counted->mDatagramBytesReceived += length;
}

// ENet's smoothed round-trip time in milliseconds, or -1 when the address has no accepted
// connection.
int32_t NetPeer::GetAveragePing(const NetAddress& address) const
{
    NetConnection* connection = GetConnection(address);
    return connection == nullptr ? -1
                                 : static_cast<int32_t>(AsPeer(connection->mTransportPeer)->roundTripTime);
}

// Read from the socket, so the port is the real one even when the system chose it. Without a bind
// address the host is ENET_HOST_ANY, which is no address to connect to.
NetAddress NetPeer::GetLocalAddress() const
{
    if (mHost == nullptr)
    {
        return NetAddress{};
    }
    ENetAddress address{};
    if (enet_socket_get_address(static_cast<ENetHost*>(mHost)->socket, &address) != 0)
    {
        return NetAddress{};
    }
    return NetAddress{address.host, address.port};
}

// The peer keeps the bare pointer, so a plugin must detach before it is destroyed. Attaching one
// twice has no effect; it would otherwise be called twice for each packet.
void NetPeer::AttachPlugin(NetPeerPlugin* plugin)
{
    if (plugin != nullptr && std::find(mPlugins.begin(), mPlugins.end(), plugin) == mPlugins.end())
    {
        mPlugins.push_back(plugin);
    }
}

void NetPeer::DetachPlugin(NetPeerPlugin* plugin)
{
    mPlugins.erase(std::remove(mPlugins.begin(), mPlugins.end(), plugin), mPlugins.end());
}
} // namespace PlatformNetwork
