// A packet from a validated world client to the test server, after its packet-kind byte: every reader of the
// server's world and chat roles (the chat checks among them) sees bytes of the fuzzer's making.
#include "kyntestserver/KynTestServer.h"
#include "kyntestserver/KynTestServerLink.h"

#include "gamemessages/BitStream.h"
#include "kyngame/KYNReplicaWString.h"
#include "kynnetclient/KynPacketIds.h"
#include "kynnetclient/PacketHeader.h"

#include <cstddef>
#include <cstdint>

namespace
{
struct DiscardingLink : KynTestServerLink
{
    void SendToClient(int32_t, int32_t, const uint8_t*, uint32_t) override {}
    void CloseClient(int32_t, int32_t) override {}
    void ConstructGhost(int32_t, const uint8_t*, uint32_t) override {}
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DiscardingLink link;
    KynTestServer server(link);
    server.SetOtherPlayerLifetime(-1.0f);
    BitStream validation;
    PacketHeader header;
    header.InitWorldServer(MSG_WORLD_CLIENT_VALIDATION);
    header.Write(validation);
    KYNReplicaWString::Write(validation, u"tester");
    KYNReplicaWString::Write(validation, u"session-1");
    server.OnConnected(KynTestServer::kRoleWorld, 1);
    server.OnPacket(KynTestServer::kRoleWorld, 1, validation.GetData(), validation.GetNumberOfBytesUsed());
    server.OnPacket(KynTestServer::kRoleWorld, 1, data, static_cast<uint32_t>(size));
    return 0;
}
