#include "kyntestserver/KynTestServerHost.h"

#include "platform/network/KynNetBase.h"
#include "platform/network/NetTypes.h"

#include <cstdio>

namespace
{
constexpr uint16_t kClientsPerRole = 8;
} // namespace

// One role's listening network base; connection events and packets go to the test server.
class KynTestServerHost::Listener : public KynNetBase
{
public:
    Listener(KynTestServer& server, int32_t role, std::string password)
        : KynNetBase(password), mServer(server), mRole(role), mPassword(std::move(password))
    {
    }
    // Only on the given address, so that the test server is not reachable from outside the machine.
    bool Listen(uint16_t port, const char* bindHost)
    {
        if (!GetPeer().Startup(kClientsPerRole, port, bindHost))
        {
            return false;
        }
        GetPeer().SetIncomingPassword(mPassword);
        GetPeer().SetMaximumIncomingConnections(kClientsPerRole);
        return true;
    }
    void OnConnectionAcquired(const PlatformNetwork::NetAddress&, int32_t connectionId) override
    {
        mServer.OnConnected(mRole, connectionId);
    }
    void OnConnectionDropped(const PlatformNetwork::NetAddress&, int32_t connectionId, int32_t) override
    {
        if (connectionId != kNoConnection)
        {
            mServer.OnDisconnected(mRole, connectionId);
        }
    }
    void Poll()
    {
        while (KynNetPacket packet = Receive())
        {
            if (packet.IsUserPacket() && packet.GetConnectionId() != kNoConnection)
            {
                mServer.OnPacket(mRole, packet.GetConnectionId(), packet.GetData(), packet.GetLength());
            }
        }
    }

private:
    KynTestServer& mServer;
    int32_t mRole;
    std::string mPassword;
};

KynTestServerHost::KynTestServerHost(std::string connectionPassword)
    : mAuth(std::make_unique<Listener>(mServer, KynTestServer::kRoleAuth, connectionPassword)),
      mWorld(std::make_unique<Listener>(mServer, KynTestServer::kRoleWorld, connectionPassword)),
      mServer(*this)
{
}

KynTestServerHost::~KynTestServerHost() = default;

bool KynTestServerHost::Start(uint16_t authPort, uint16_t worldPort, const char* bindHost)
{
    if (!mAuth->Listen(authPort, bindHost) || !mWorld->Listen(worldPort, bindHost))
    {
        std::fprintf(stderr, "kyntestserver: cannot listen on %s ports %u and %u\n", bindHost,
                     static_cast<unsigned>(authPort), static_cast<unsigned>(worldPort));
        return false;
    }
    return true;
}

uint16_t KynTestServerHost::GetAuthPort() const
{
    return mAuth->GetOwnPort();
}

uint16_t KynTestServerHost::GetWorldPort() const
{
    return mWorld->GetOwnPort();
}

void KynTestServerHost::Poll()
{
    mAuth->Poll();
    mWorld->Poll();
}

void KynTestServerHost::SendToClient(int32_t role, int32_t connection, const uint8_t* data, uint32_t length)
{
    Listener& listener = role == KynTestServer::kRoleAuth ? *mAuth : *mWorld;
    listener.Send(data, length, PlatformNetwork::NetPriority::High,
                  PlatformNetwork::NetReliability::ReliableOrdered, 0, connection);
}

void KynTestServerHost::CloseClient(int32_t role, int32_t connection)
{
    Listener& listener = role == KynTestServer::kRoleAuth ? *mAuth : *mWorld;
    listener.CloseConnection(connection, true);
}
