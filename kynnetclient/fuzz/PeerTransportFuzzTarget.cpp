// What a server sends over a real connection on 127.0.0.1 as the network client's transport receives it: the
// input is a run of packets, each a length byte, a byte that picks the reliability and ordering channel, and
// that many bytes, the first of them the packet's kind (a game packet, a replica's construction, update or
// destruction for the client's ghost manager, or anything else, such as what looks like one of the peer's own
// connection events). Whatever arrives, the transport hands each packet on with the connection it came over,
// and the connection stays open as long as the server keeps it.
#include "kyninterface/KYNInterfaceTable.h"
#include "kynnetclient/KynClientGhostManager.h"
#include "kynnetclient/KynNetPeerTransport.h"
#include "kynnetclient/KynPacketIds.h"
#include "kynnetclient/KynReplicaConstructionHandler.h"
#include "platform/network/NetPeer.h"
#include "platform/network/NetTypes.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

namespace
{
using PlatformNetwork::NetPeer;
using PlatformNetwork::NetPriority;
using PlatformNetwork::NetReliability;

const std::string kPassword = "fuzz-transport-password";
constexpr int32_t kRole = KYN_CONN_WORLD;
constexpr uint8_t kEndMark[] = {'E', 'N', 'D'};
constexpr auto kPatience = std::chrono::milliseconds(500);

// A server peer and the client's transport connected to it, with the client's ghost manager taking the
// replicas the server constructs.
class Link
{
public:
    Link() : transport(2000), ghosts(table), constructions(ghosts, transport)
    {
        transport.SetConstructionHandler(&constructions);
        if (!server.Startup(1, 0, "127.0.0.1"))
        {
            std::abort();
        }
        server.SetIncomingPassword(kPassword);
        server.SetMaximumIncomingConnections(1);
        Connect();
    }

    void Connect()
    {
        if (!transport.Connect(kRole, "127.0.0.1", server.GetLocalAddress().port, kPassword))
        {
            std::abort();
        }
        const auto end = std::chrono::steady_clock::now() + kPatience * 4;
        while (!transport.IsConnected(kRole) || server.GetConnections().empty())
        {
            if (std::chrono::steady_clock::now() > end)
            {
                std::abort();
            }
            Poll();
        }
    }

    // Both ends move: the server takes in what the client sent, the client hands out what arrived.
    void Poll()
    {
        while (server.Receive() != nullptr)
        {
        }
        KynNetTransport::Event event;
        while (transport.Receive(event))
        {
            if (event.kind == KynNetTransport::EventKind::Packet && event.connection != kRole)
            {
                std::abort();
            }
            if (event.kind == KynNetTransport::EventKind::Packet && event.isGamePacket &&
                event.length == sizeof kEndMark + sizeof serial &&
                std::memcmp(event.data, kEndMark, sizeof kEndMark) == 0)
            {
                uint32_t got = 0;
                std::memcpy(&got, event.data + sizeof kEndMark, sizeof got);
                endSeen = got == serial;
            }
        }
        std::this_thread::yield();
    }

    void Send(const uint8_t* data, uint32_t length, uint8_t how)
    {
        const auto reliability = static_cast<NetReliability>(how % 5);
        server.Send(data, length, NetPriority::High, reliability, static_cast<uint8_t>((how / 5) % 4),
                    server.GetConnections().front()->GetAddress());
    }

    // A reliable, ordered end mark after the input's packets; the client has read them once it arrives.
    void Drain()
    {
        ++serial;
        endSeen = false;
        uint8_t mark[1 + sizeof kEndMark + sizeof serial] = {PlatformNetwork::kNetGamePacket};
        std::memcpy(mark + 1, kEndMark, sizeof kEndMark);
        std::memcpy(mark + 1 + sizeof kEndMark, &serial, sizeof serial);
        server.Send(mark, sizeof mark, NetPriority::High, NetReliability::ReliableOrdered, 0,
                    server.GetConnections().front()->GetAddress());
        const auto end = std::chrono::steady_clock::now() + kPatience;
        while (!endSeen && std::chrono::steady_clock::now() < end)
        {
            Poll();
        }
        // The server never let the connection go: the client must not have either.
        if (!endSeen || !transport.IsConnected(kRole))
        {
            std::abort();
        }
        ghosts.Clear();
    }

    NetPeer server;
    KynNetPeerTransport transport;
    KYNInterfaceTable table;
    KynClientGhostManager ghosts;
    KynReplicaConstructionHandler constructions;
    uint32_t serial = 0;
    bool endSeen = false;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 8192)
    {
        return 0;
    }
    static Link link;
    size_t at = 0;
    while (size - at >= 2)
    {
        const size_t length = data[at];
        const uint8_t how = data[at + 1];
        at += 2;
        if (length == 0 || length > size - at)
        {
            break;
        }
        link.Send(data + at, static_cast<uint32_t>(length), how);
        at += length;
    }
    link.Drain();
    return 0;
}
