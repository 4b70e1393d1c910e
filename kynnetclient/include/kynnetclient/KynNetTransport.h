#pragma once

#include <cstdint>
#include <string>

class KynNameValue;

namespace PlatformNetwork
{
class NetConnection;
class ReplicaConstructionHandler;
} // namespace PlatformNetwork

// What the network client needs of the networking kit: one connection per server role, packets of the game
// with the packet-kind byte taken care of, connection events, ping and statistics.
class KynNetTransport
{
public:
    // The kit's reliability kinds, in the kit's numbering.
    enum Reliability : int32_t
    {
        UNRELIABLE = 0,
        UNRELIABLE_SEQUENCED = 1,
        RELIABLE = 2,
        RELIABLE_ORDERED = 3,
        RELIABLE_SEQUENCED = 4,
    };

    enum class EventKind
    {
        Connected,
        Dropped,
        Packet,
    };

    // One thing that happened on a connection; the bytes stay valid until the next Receive.
    struct Event
    {
        EventKind kind = EventKind::Packet;
        // The role the client connected with (the connection type of the server).
        int32_t connection = 0;
        // Why a connection dropped: the network base's reason (KynNetBase::DropReason).
        int32_t reason = 0;
        // The packet after its packet-kind byte.
        const uint8_t* data = nullptr;
        uint32_t length = 0;
        // The packet-kind byte was that of game packets.
        bool isGamePacket = false;
    };

    virtual ~KynNetTransport() = default;

    // Starts a connection attempt; the outcome arrives as a Connected or Dropped event.
    virtual bool Connect(int32_t connection, const std::string& host, uint16_t port,
                         const std::string& password) = 0;
    // Closes without an event.
    virtual void Close(int32_t connection) = 0;
    virtual bool IsConnected(int32_t connection) const = 0;
    // Puts the packet-kind byte in front of the bytes; false when the connection is not open.
    virtual bool Send(int32_t connection, const uint8_t* data, uint32_t length, int32_t priority,
                      int32_t reliability, int32_t channel) = 0;
    // False when nothing is waiting.
    virtual bool Receive(Event& event) = 0;
    // Milliseconds, or -1 without a connection.
    virtual int32_t GetPing(int32_t connection) const = 0;
    // Adds the connection's figures under their two-letter keys; false without a connection.
    virtual bool GetStatistics(int32_t connection, KynNameValue& out) const = 0;
    // Not owned; every replica a server constructs goes to it (null: constructions are refused).
    virtual void SetConstructionHandler(PlatformNetwork::ReplicaConstructionHandler* handler) = 0;
    // The role of the connection a replica arrived over, or -1.
    virtual int32_t GetConnectionRole(const PlatformNetwork::NetConnection* sender) const = 0;
};
