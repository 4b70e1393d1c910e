#pragma once

#include <cstdint>

namespace PlatformNetwork
{
// Figures of one connection. ForEachKey gives those the statistics display reads, each under the two-letter
// key whose meaning the display's label states; the rest are further detail of this layer.
struct NetStatistics
{
    uint64_t bitsSent = 0;                   // "be": message bits handed to the transport
    uint64_t acknowledgementBitsSent = 0;    // "cd"
    uint64_t bitsReceived = 0;               // "bb": message bits handed out
    uint64_t bitsResent = 0;                 // "dc": transport commands sent again, with their headers
    uint32_t messagesSent = 0;               // "aa"
    uint32_t acknowledgementsSent = 0;       // "cb"
    uint32_t messagesReceived = 0;           // "ab"
    uint32_t messagesResent = 0;             // "db": reliable transport commands sent again
    uint32_t messagesQueued = 0;             // "da": held by priority, not yet handed to the transport
    uint32_t packetsSent = 0;                // "ae": datagrams
    uint32_t packetsReceived = 0;            // "af": datagrams
    uint32_t gameBitsPerSecondSent = 0;      // "bc": message bits, averaged over the connection's life
    uint32_t gameBitsPerSecondReceived = 0;  // "bd"
    uint32_t totalBitsPerSecondSent = 0;     // "bg": datagram bits, transport headers included
    uint32_t totalBitsPerSecondReceived = 0; // "bh"
    uint32_t averagePingMs = 0;              // "ga": smoothed round-trip time
    uint32_t lastPingMs = 0;                 // "gb": the latest round trip measured

    uint32_t reliableMessagesSent = 0;
    uint64_t reliableBytesSent = 0;
    uint32_t reliableMessagesReceived = 0;
    uint64_t reliableBytesReceived = 0;
    // Refused before the connection was accepted, or unreadable.
    uint32_t messagesDropped = 0;
    uint32_t mtu = 0;

    // Calls visit(key, value, is64Bit) once per keyed figure, in key order.
    template <typename Visitor> void ForEachKey(Visitor&& visit) const
    {
        visit(u"aa", messagesSent, false);
        visit(u"ab", messagesReceived, false);
        visit(u"ae", packetsSent, false);
        visit(u"af", packetsReceived, false);
        visit(u"bb", bitsReceived, true);
        visit(u"bc", gameBitsPerSecondSent, false);
        visit(u"bd", gameBitsPerSecondReceived, false);
        visit(u"be", bitsSent, true);
        visit(u"bg", totalBitsPerSecondSent, false);
        visit(u"bh", totalBitsPerSecondReceived, false);
        visit(u"cb", acknowledgementsSent, false);
        visit(u"cd", acknowledgementBitsSent, true);
        visit(u"da", messagesQueued, false);
        visit(u"db", messagesResent, false);
        visit(u"dc", bitsResent, true);
        visit(u"ga", averagePingMs, false);
        visit(u"gb", lastPingMs, false);
    }
};
} // namespace PlatformNetwork
