#pragma once

class KYNInterfaceTable;
class KynPacketHistory;
struct RECT;

// The network pages of the debug overlay: the connection's statistics beside the recent sent and received
// packets (page 8), and the two packet histories alone (page 10).
class NetworkDebugPages
{
public:
    explicit NetworkDebugPages(KYNInterfaceTable& table) : m_table(table) {}

    void RenderNetworkingStats();
    void RenderDetailedNetworkPackets();

private:
    void PrintSentPackets(RECT* cursor);
    void PrintReceivedPackets(RECT* cursor);
    static void PrintHistory(const char16_t* header, const KynPacketHistory* history, RECT* cursor, float r,
                             float g, float b);

    KYNInterfaceTable& m_table;
};
