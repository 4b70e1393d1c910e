#pragma once

#include <cstdint>

namespace PlatformNetwork
{
// Figures of one connection, as the interface that shows them reads them: each under a two-letter key.
struct NetStatistics
{
    uint32_t messagesWaiting = 0;          // "aa": held by priority, not yet handed to the transport
    uint32_t messagesSent = 0;             // "ab"
    uint32_t reliableMessagesSent = 0;     // "ae"
    uint32_t packetsLost = 0;              // "af": reliable transport packets that had to be sent again
    uint64_t bytesSent = 0;                // "bb": message bytes, without the transport's headers
    uint32_t reliableBytesInFlight = 0;    // "bc": sent reliably and not yet acknowledged
    uint32_t mtu = 0;                      // "bd"
    uint64_t reliableBytesSent = 0;        // "be"
    uint32_t roundTripMs = 0;              // "bg": smoothed round-trip time
    uint32_t roundTripVarianceMs = 0;      // "bh"
    uint32_t messagesReceived = 0;         // "cb"
    uint64_t bytesReceived = 0;            // "cd"
    uint32_t reliableMessagesReceived = 0; // "da"
    uint32_t messagesDropped = 0;          // "db": refused before the connection was accepted, or unreadable
    uint64_t reliableBytesReceived = 0;    // "dc"
    uint32_t secondsConnected = 0;         // "ga"
    uint32_t packetLossPerMille = 0;       // "gb"

    // Calls visit(key, value, is64Bit) once per figure, in key order.
    template <typename Visitor> void ForEachKey(Visitor&& visit) const
    {
        visit(u"aa", messagesWaiting, false);
        visit(u"ab", messagesSent, false);
        visit(u"ae", reliableMessagesSent, false);
        visit(u"af", packetsLost, false);
        visit(u"bb", bytesSent, true);
        visit(u"bc", reliableBytesInFlight, false);
        visit(u"bd", mtu, false);
        visit(u"be", reliableBytesSent, true);
        visit(u"bg", roundTripMs, false);
        visit(u"bh", roundTripVarianceMs, false);
        visit(u"cb", messagesReceived, false);
        visit(u"cd", bytesReceived, true);
        visit(u"da", reliableMessagesReceived, false);
        visit(u"db", messagesDropped, false);
        visit(u"dc", reliableBytesReceived, true);
        visit(u"ga", secondsConnected, false);
        visit(u"gb", packetLossPerMille, false);
    }
};
} // namespace PlatformNetwork
