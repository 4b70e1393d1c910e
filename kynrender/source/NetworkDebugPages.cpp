/*
 * Draws network debug pages as screen text. The statistics page requests a set of named figures
 * from the network interface, converts them to bytes, kilobytes or percentages and prints them in
 * one column, with the sent and received packet histories beside it. The detailed page prints just
 * the two histories. Both pages fetch the histories by message and share PrintHistory, and a RECT
 * cursor is passed from print to print to carry the text position.
 */
#include "kynrender/NetworkDebugPages.h"

#include "kynrender/DebugTextWindow.h"

#include "kyninterface/KYNInterfaceTable.h"
#include "kynnetclient/KynPacketHistory.h"
#include "kynnetclient/NetworkMsg8016.h"
#include "kynnetclient/NetworkMsg8040.h"
#include "kynnetclient/NetworkMsg8041.h"
#include "kynutil/KynFormat.h"

#include <cstdint>
#include <string>

namespace
{
constexpr DebugColour kStatistics{1.0f, 1.0f, 0.5f, 1.0f};
constexpr float kSent[3] = {1.0f, 0.5f, 0.5f};
constexpr float kReceived[3] = {0.7f, 0.2f, 1.0f};
// Eight bits a byte times 1024 bytes a kilobyte, for rates that arrive in bits: 16384 prints as 2.
constexpr double kBitsPerKilobyte = 8192.0;

// A value of 3000000000 therefore prints as -1294967296.
void Integer(const char16_t* label, uint64_t value, RECT* cursor)
{
    // Shown as the kit's figures are shown elsewhere: the low 32 bits as a signed number.
    PrintDebugInteger(label, static_cast<int32_t>(static_cast<uint32_t>(value)), cursor, kStatistics.r,
                      kStatistics.g, kStatistics.b, kStatistics.a);
}

// Values are computed as double and narrowed to float just for printing.
void Float(const char16_t* label, double value, RECT* cursor)
{
    PrintDebugFloat(label, static_cast<float>(value), cursor, kStatistics.r, kStatistics.g, kStatistics.b,
                    kStatistics.a);
}
} // namespace

void NetworkDebugPages::RenderNetworkingStats()
{
    NetworkMsg8016 request;
    request.everyKey = 1;
    m_table.SendInterfaceMessage(KYN_INTERFACE_NETWORK, &request, KYN_MSG_SITE);
    // This refers into the request, which must stay alive until the last figure has been read.
    const KynNameValue& statistics = request.statistics;

    RECT cursor;
    SetRect(&cursor, 0, 0, 0, 0);
    // The byte totals arrive as bits, hence the division by 8. The result is kept because the
    // packet loss line divides by it.
    const uint64_t bytesSent = statistics.GetUInt64(u"be") / 8;
    Integer(u"Bytes Sent", bytesSent, &cursor);
    Integer(u"Ack Bytes Sent", statistics.GetUInt64(u"cd") / 8, &cursor);
    Integer(u"Bytes Received", statistics.GetUInt64(u"bb") / 8, &cursor);
    Integer(u"Msgs Sent", statistics.GetUInt32(u"aa"), &cursor);
    Integer(u"Acks Sent", statistics.GetUInt32(u"cb"), &cursor);
    Integer(u"Msgs Received", statistics.GetUInt32(u"ab"), &cursor);
    Integer(u"Msgs Re-Sent", statistics.GetUInt32(u"db"), &cursor);
    Integer(u"Msgs Queued", statistics.GetUInt32(u"da"), &cursor);
    Integer(u"Packets Sent", statistics.GetUInt32(u"ae"), &cursor);
    Integer(u"Packets Recv", statistics.GetUInt32(u"af"), &cursor);
    // Fewer than eight bits sent are no whole byte to divide by: the line is left out as without a
    // connection.
    if (bytesSent != 0)
    {
        const uint64_t bytesResent = statistics.GetUInt64(u"dc") / 8;
        // Loss is estimated as bytes sent again per bytes sent: 250 out of 10000 gives 2.5. The
        // multiplication is done in double, so large totals cannot overflow.
        Float(u"Packet Loss %", static_cast<double>(bytesResent) * 100.0 / static_cast<double>(bytesSent),
              &cursor);
    }
    Float(u"Avg Game KB/s Sent", statistics.GetUInt32(u"bc") / kBitsPerKilobyte, &cursor);
    Float(u"Avg Game KB/s Recv", statistics.GetUInt32(u"bd") / kBitsPerKilobyte, &cursor);
    Float(u"Avg Total KB/s Sent", statistics.GetUInt32(u"bg") / kBitsPerKilobyte, &cursor);
    Float(u"Avg Total KB/s Recv", statistics.GetUInt32(u"bh") / kBitsPerKilobyte, &cursor);
    Integer(u"Avg Ping", statistics.GetUInt32(u"ga"), &cursor);
    Integer(u"Last Ping", statistics.GetUInt32(u"gb"), &cursor);

    // The histories start at x = 200 and x = 700, each from the top, so that they stand beside the
    // figures and not below them.
    SetRect(&cursor, 200, 0, 0, 0);
    PrintSentPackets(&cursor);
    SetRect(&cursor, 700, 0, 0, 0);
    PrintReceivedPackets(&cursor);
}

void NetworkDebugPages::RenderDetailedNetworkPackets()
{
    RECT cursor;
    SetRect(&cursor, 0, 0, 0, 0);
    // One cursor serves both lists here, so the received packets carry on from wherever the sent
    // ones left it.
    PrintSentPackets(&cursor);
    PrintReceivedPackets(&cursor);
}

void NetworkDebugPages::PrintSentPackets(RECT* cursor)
{
    NetworkMsg8040 sent;
    m_table.SendInterfaceMessage(KYN_INTERFACE_NETWORK, &sent, KYN_MSG_SITE);
    // The history pointer comes from the reply, so it is used while the message is still in scope.
    PrintHistory(u"--SENT PACKETS--", sent.history, cursor, kSent[0], kSent[1], kSent[2]);
}

void NetworkDebugPages::PrintReceivedPackets(RECT* cursor)
{
    NetworkMsg8041 received;
    m_table.SendInterfaceMessage(KYN_INTERFACE_NETWORK, &received, KYN_MSG_SITE);
    PrintHistory(u"--RECIEVED PACKETS--", received.history, cursor, kReceived[0], kReceived[1], kReceived[2]);
}

void NetworkDebugPages::PrintHistory(const char16_t* header, const KynPacketHistory* history, RECT* cursor,
                                     float r, float g, float b)
{
    // The header goes out before the null check, so a page without a history still shows which
    // list is empty.
    printScreenDebug(u"", header, cursor, r, g, b, 1.0f);
    if (history == nullptr)
    {
        return;
    }
    for (const KynPacketHistory::Entry& entry : history->GetEntries())
    {
        // The line is a local string, and its pointer is valid just until the end of this pass of
        // the loop.
        const std::u16string line = KynFormat(u"SvcID:%u MsgID:%u NAME: %s", entry.connectionType,
                                              entry.packetID, entry.packetName.c_str());
        printScreenDebug(line.c_str(), u"", cursor, r, g, b, 1.0f);
    }
}
