// A packet from a server as the networking kit hands it to the network client: the first byte chooses the
// connection it came over (authentication, chat or world), the rest is the packet after its packet-kind byte.
#include "kyninterface/KYNInterfaceTable.h"
#include "kynnetclient/KynNetClient.h"
#include "kynnetclient/KynNetSettings.h"
#include "kynnetclient/KynNetTransport.h"
#include "kynnetclient/KynPacketIds.h"
#include "kynutil/KynNameValue.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{

// A kit with every connection open that sends nothing anywhere, so answers the client makes go nowhere.
class SilentTransport : public KynNetTransport
{
public:
    bool Connect(int32_t, const std::string&, uint16_t, const std::string&) override { return true; }
    void Close(int32_t) override {}
    bool IsConnected(int32_t) const override { return true; }
    bool Send(int32_t, const uint8_t*, uint32_t, int32_t, int32_t, int32_t) override { return true; }
    bool Receive(Event&) override { return false; }
    int32_t GetPing(int32_t) const override { return 0; }
    bool GetStatistics(int32_t, KynNameValue&) const override { return false; }
    void SetConstructionHandler(PlatformNetwork::ReplicaConstructionHandler*) override {}
    int32_t GetConnectionRole(const PlatformNetwork::NetConnection*) const override { return -1; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
    {
        return 0;
    }
    static const int32_t kConnections[] = {KYN_CONN_AUTH, KYN_CONN_CHAT, KYN_CONN_WORLD};
    SilentTransport transport;
    KYNInterfaceTable table;
    KynNetClient client(transport, table, KynNetSettings{});
    client.HandlePacket(kConnections[data[0] % 3], data + 1, static_cast<uint32_t>(size - 1));
    table.Reset();
    return 0;
}
