/*
 * Puts the test server behind two network listeners, one for the auth role and one for the world
 * role. Poll drives the work: it drains both listeners into mServer, advances the server's time,
 * then updates the world's replica manager. Outgoing data passes through SendToClient, which picks
 * the listener by role. Objects constructed for a client are kept as ghosts in mGhosts and
 * replicated through the world listener, which has a replica manager only after Start has
 * succeeded.
 */
#include "kyntestserver/KynTestServerHost.h"

#include "gamemessages/BitStream.h"
#include "kynutil/KynNameValue.h"
#include "platform/network/KynNetBase.h"
#include "platform/network/NetReplicaManager.h"
#include "platform/network/NetTypes.h"

#include <cstdio>
#include <vector>

namespace
{
// Used both as the peer's connection slots and as its incoming limit, so the two listeners
// together take up to sixteen clients.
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
        // Made only after Startup succeeds, so GetReplicas returns null until then and its callers
        // test for that.
        mReplicas = std::make_unique<PlatformNetwork::NetReplicaManager>(GetPeer(), GetNetworkIDManager());
        return true;
    }
    PlatformNetwork::NetReplicaManager* GetReplicas() { return mReplicas.get(); }
    void OnConnectionAcquired(const PlatformNetwork::NetAddress&, int32_t connectionId) override
    {
        mServer.OnConnected(mRole, connectionId);
    }
    void OnConnectionDropped(const PlatformNetwork::NetAddress&, int32_t connectionId, int32_t) override
    {
        // A drop without a connection ID names no client that mServer could look up, so it is not
        // passed on.
        if (connectionId != kNoConnection)
        {
            mServer.OnDisconnected(mRole, connectionId);
        }
    }
    void Poll()
    {
        // Drains everything waiting, until Receive gives a packet that tests false. Packets that
        // are not user packets, or that have no connection ID, are discarded.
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
    std::unique_ptr<PlatformNetwork::NetReplicaManager> mReplicas;
};

// The server's side of a constructed object: it sends the construction data it was given, then each update
// it is handed, once.
class KynTestServerHost::ServerGhost : public PlatformNetwork::Replica
{
public:
    ServerGhost(PlatformNetwork::ReplicaManager* manager, const uint8_t* data, uint32_t length)
        : Replica(nullptr, manager, -1), mData(data, data + length)
    {
    }
    // Replaces an update that has not gone out yet: after two calls between sends, only the second
    // one's bytes are written.
    void SetUpdate(const uint8_t* data, uint32_t length) { mUpdate.assign(data, data + length); }
    void SendConstruction(uint32_t, PlatformNetwork::NetConnection*, uint32_t&, BitStream& out,
                          bool&) override
    {
        // The bytes stay in mData afterwards, unlike those in mUpdate, so the construction can be
        // written again.
        out.WriteBytes(mData.data(), static_cast<uint32_t>(mData.size()));
    }
    void SendDestruction(BitStream&, PlatformNetwork::NetConnection*, bool&) override {}
    void ReceiveDestruction(BitStream&, PlatformNetwork::NetConnection*, uint32_t) override {}
    bool Serialize(bool&, uint32_t, BitStream& out, uint32_t, int32_t&, int32_t&, uint32_t,
                   PlatformNetwork::NetConnection*, uint32_t&) override
    {
        if (mUpdate.empty())
        {
            return false;
        }
        out.WriteBytes(mUpdate.data(), static_cast<uint32_t>(mUpdate.size()));
        mUpdate.clear();
        return true;
    }
    void Deserialize(BitStream&, uint32_t, uint32_t, PlatformNetwork::NetConnection*) override {}
    int32_t GetSortPriority(PlatformNetwork::Replica*, int32_t) override { return 0; }

private:
    std::vector<uint8_t> mData;
    std::vector<uint8_t> mUpdate;
};

// The listeners only bind a reference to mServer here; they first call it from Poll or a
// connection callback.
KynTestServerHost::KynTestServerHost(std::string connectionPassword)
    : mAuth(std::make_unique<Listener>(mServer, KynTestServer::kRoleAuth, connectionPassword)),
      mWorld(std::make_unique<Listener>(mServer, KynTestServer::kRoleWorld, connectionPassword)),
      mServer(*this)
{
}

KynTestServerHost::~KynTestServerHost()
{
    // Both listeners refer to mServer, so they are destroyed in the body, before any member's own
    // destructor runs.
    mAuth.reset();
    mWorld.reset();
}

bool KynTestServerHost::Start(uint16_t authPort, uint16_t worldPort, const char* bindHost)
{
    // The world port is tried only once the auth listener is up.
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

void KynTestServerHost::WriteClientSettings(KynNameValue& settings, const std::string& connectionPassword,
                                            const std::u16string& autoLoginCharacter) const
{
    // The port is asked of the listener, so Start has to come first. The world port is not among
    // the settings written.
    settings.SetUInt32(u"AUTHSERVERPORT", static_cast<uint32_t>(GetAuthPort()));
    settings.SetString(u"NET_CONNECTION_PASSWORD", connectionPassword);
    settings.SetWString(u"AUTOLOGIN_CHARACTERNAME", autoLoginCharacter);
}

void KynTestServerHost::Poll()
{
    mAuth->Poll();
    mWorld->Poll();
    const auto now = std::chrono::steady_clock::now();
    // Elapsed time is passed in seconds: 50 ms since the last poll gives 0.05.
    mServer.Advance(std::chrono::duration<float>(now - mLastPoll).count());
    mLastPoll = now;
    if (PlatformNetwork::NetReplicaManager* replicas = mWorld->GetReplicas())
    {
        // Comes last, so that ghosts constructed or updated during the steps above are in place
        // for this round.
        replicas->Update();
    }
}

void KynTestServerHost::SendToClient(int32_t role, int32_t connection, const uint8_t* data, uint32_t length)
{
    // Any role other than kRoleAuth goes to the world listener.
    Listener& listener = role == KynTestServer::kRoleAuth ? *mAuth : *mWorld;
    listener.Send(data, length, PlatformNetwork::NetPriority::High,
                  PlatformNetwork::NetReliability::ReliableOrdered, 0, connection);
}

void KynTestServerHost::CloseClient(int32_t role, int32_t connection)
{
    Listener& listener = role == KynTestServer::kRoleAuth ? *mAuth : *mWorld;
    listener.CloseConnection(connection, true);
}

void KynTestServerHost::ConstructGhost(int32_t connection, const uint8_t* construction, uint32_t length)
{
    PlatformNetwork::NetAddress address;
    PlatformNetwork::NetReplicaManager* replicas = mWorld->GetReplicas();
    // Without a replica manager or an address for the connection, nothing is constructed and no
    // ghost is stored.
    if (replicas == nullptr || !mWorld->GetConnectionAddress(connection, address))
    {
        return;
    }
    BitStream id(construction, length, false);
    KYNOBJID objectID = 0;
    // The construction data has to begin with the object's ID, which becomes the key in mGhosts.
    id.Read(objectID);
    // An earlier ghost with this ID is withdrawn first. Overwriting its entry would free it
    // without the manager being told.
    if (mGhosts.count(objectID) != 0)
    {
        DestroyGhost(objectID);
    }
    auto ghost = std::make_unique<ServerGhost>(replicas, construction, length);
    // The manager gets a plain pointer while mGhosts takes ownership in the next step.
    replicas->Construct(ghost.get(), address);
    mGhosts[objectID] = std::move(ghost);
}

void KynTestServerHost::SerializeGhost(KYNOBJID objectID, const uint8_t* data, uint32_t length)
{
    auto found = mGhosts.find(objectID);
    if (found != mGhosts.end())
    {
        found->second->SetUpdate(data, length);
    }
}

void KynTestServerHost::DestroyGhost(KYNOBJID objectID)
{
    auto found = mGhosts.find(objectID);
    if (found == mGhosts.end())
    {
        return;
    }
    if (PlatformNetwork::NetReplicaManager* replicas = mWorld->GetReplicas())
    {
        // Has to come before the erase, which frees the ghost.
        replicas->Dereplicate(found->second.get());
    }
    mGhosts.erase(found);
}
