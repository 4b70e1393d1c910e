#pragma once

#include <cstdint>

namespace PlatformNetwork
{
// How soon a packet leaves: system and high go out at once, medium with the next poll of the peer, low after
// every medium packet of that poll.
enum class NetPriority : int32_t
{
    System = 0,
    High = 1,
    Medium = 2,
    Low = 3,
};

// What the peer promises about a packet's arrival. Sequenced kinds never deliver a packet older than one
// already delivered on the same ordering channel; ordered kinds deliver every packet in sending order.
enum class NetReliability : int32_t
{
    Unreliable = 0,
    UnreliableSequenced = 1,
    Reliable = 2,
    ReliableOrdered = 3,
    ReliableSequenced = 4,
};

// Ordering channels 0 to 31 are independent: a late packet on one never holds back another.
constexpr uint8_t kNetOrderingChannels = 32;

// The first byte of every packet the peer hands out. Connection events come as packets of their own whose
// single byte names the event; game packets begin with kNetGamePacket.
enum NetMessageId : uint8_t
{
    kNetConnectionRequestAccepted = 16,
    kNetConnectionAttemptFailed = 17,
    kNetAlreadyConnected = 18,
    kNetNewIncomingConnection = 19,
    kNetNoFreeIncomingConnections = 20,
    kNetDisconnectionNotification = 21,
    kNetConnectionLost = 22,
    kNetInvalidPassword = 23,
    kNetIncompatibleProtocol = 24,
    // Followed by the sender's 32-bit millisecond time and then the packet's own first byte.
    kNetTimestamp = 25,
    // Replica events; the replica manager takes these before they reach the receiver.
    kNetReplicaConstruction = 60,
    kNetReplicaSerialize = 61,
    kNetReplicaDestruction = 62,
    kNetGamePacket = 83,
};

// True for a value that names one of the priorities or reliability kinds.
inline bool IsNetPriority(int32_t value)
{
    return value >= 0 && value <= static_cast<int32_t>(NetPriority::Low);
}
inline bool IsNetReliability(int32_t value)
{
    return value >= 0 && value <= static_cast<int32_t>(NetReliability::ReliableSequenced);
}
} // namespace PlatformNetwork
