#include "kynnetclient/KynNetPeerTransport.h"
#include "kynutil/KynClientStats.h"

#include "kynutil/KynLogger.h"
#include "kynutil/KynNameValue.h"
#include "platform/network/KynNetBase.h"
#include "platform/network/NetConnection.h"
#include "platform/network/NetReplicaManager.h"
#include "platform/network/NetStatistics.h"
#include "platform/network/NetTypes.h"

// The network base with its connection events handed to the transport.
class KynNetPeerTransport::Base : public KynNetBase
{
public:
    Base(KynNetPeerTransport& owner, std::string password, uint32_t timeoutMs)
        : KynNetBase(std::move(password), timeoutMs), mOwner(owner)
    {
    }
    void OnConnectionAcquired(const PlatformNetwork::NetAddress& address, int32_t connectionId) override
    {
        mOwner.OnAcquired(address, connectionId);
    }
    void OnConnectionDropped(const PlatformNetwork::NetAddress& address, int32_t connectionId,
                             int32_t reason) override
    {
        mOwner.OnDropped(address, connectionId, reason);
    }

private:
    KynNetPeerTransport& mOwner;
};

namespace
{
// The client holds one connection per server role at most.
constexpr uint16_t kMaxConnections = 4;
} // namespace

KynNetPeerTransport::KynNetPeerTransport(uint32_t timeoutMs) : mTimeoutMs(timeoutMs) {}

KynNetPeerTransport::~KynNetPeerTransport()
{
    mReplicas.reset();
}

bool KynNetPeerTransport::Connect(int32_t connection, const std::string& host, uint16_t port,
                                  const std::string& password)
{
    PlatformNetwork::NetAddress address;
    if (!PlatformNetwork::NetAddress::Resolve(host.c_str(), port, address))
    {
        GetKynLogger().LogF(3, u"Server address %S cannot be resolved", host.c_str());
        return false;
    }
    Close(connection);
    // The password is fixed for the base's life; a new one needs a new base, which only happens between
    // sessions.
    if (mBase == nullptr || password != mPassword)
    {
        mLinks.clear();
        mReplicas.reset();
        mBase.reset();
        mPassword = password;
        mBase = std::make_unique<Base>(*this, password, mTimeoutMs);
        if (!mBase->Startup(kMaxConnections, 0))
        {
            GetKynLogger().Log(u"The network peer does not start", 4);
            mBase.reset();
            return false;
        }
        mReplicas = std::make_unique<PlatformNetwork::NetReplicaManager>(mBase->GetPeer(),
                                                                         mBase->GetNetworkIDManager());
        mReplicas->SetConstructionHandler(mConstructionHandler);
    }
    if (!mBase->Connect(host.c_str(), port))
    {
        return false;
    }
    Link& link = mLinks[connection];
    link = Link();
    link.address = address;
    link.pending = true;
    return true;
}

void KynNetPeerTransport::Close(int32_t connection)
{
    auto found = mLinks.find(connection);
    if (found == mLinks.end())
    {
        return;
    }
    const Link link = found->second;
    // Forgotten first, so that the base's drop report for it is not passed on.
    mLinks.erase(found);
    if (mBase != nullptr && link.open)
    {
        // Without notice, so that the same server can be connected again at once; it sees the connection
        // lost.
        mBase->CloseConnection(link.connectionId, false);
    }
}

bool KynNetPeerTransport::IsConnected(int32_t connection) const
{
    auto found = mLinks.find(connection);
    return found != mLinks.end() && found->second.open;
}

bool KynNetPeerTransport::Send(int32_t connection, const uint8_t* data, uint32_t length, int32_t priority,
                               int32_t reliability, int32_t channel)
{
    auto found = mLinks.find(connection);
    if (found == mLinks.end() || !found->second.open || !PlatformNetwork::IsNetPriority(priority) ||
        !PlatformNetwork::IsNetReliability(reliability) || channel < 0 ||
        channel >= PlatformNetwork::kNetOrderingChannels)
    {
        return false;
    }
    return mBase->Send(data, length, static_cast<PlatformNetwork::NetPriority>(priority),
                       static_cast<PlatformNetwork::NetReliability>(reliability),
                       static_cast<uint8_t>(channel), found->second.connectionId);
}

bool KynNetPeerTransport::Receive(Event& event)
{
    while (true)
    {
        if (!mEvents.empty())
        {
            event = mEvents.front();
            mEvents.pop_front();
            return true;
        }
        if (mBase == nullptr)
        {
            return false;
        }
        KynNetPacket packet = mBase->Receive();
        if (!packet)
        {
            return false;
        }
        if (!mEvents.empty())
        {
            // A connection event: the base has already reported it.
            continue;
        }
        int32_t role = 0;
        for (const auto& [candidate, link] : mLinks)
        {
            if (link.open && link.connectionId == packet.GetConnectionId())
            {
                role = candidate;
            }
        }
        if (role == 0)
        {
            continue;
        }
        mCurrent = std::move(packet);
        event = Event();
        event.kind = EventKind::Packet;
        event.connection = role;
        event.data = mCurrent.GetData();
        event.length = mCurrent.GetLength();
        event.isGamePacket = mCurrent.IsUserPacket();
        return true;
    }
}

int32_t KynNetPeerTransport::GetPing(int32_t connection) const
{
    auto found = mLinks.find(connection);
    if (found == mLinks.end() || !found->second.open)
    {
        return -1;
    }
    return mBase->GetPeer().GetAveragePing(found->second.address);
}

bool KynNetPeerTransport::GetStatistics(int32_t connection, KynNameValue& out) const
{
    auto found = mLinks.find(connection);
    PlatformNetwork::NetStatistics statistics;
    if (found == mLinks.end() || !found->second.open ||
        !mBase->GetPeer().GetStatistics(found->second.address, statistics))
    {
        return false;
    }
    // Each figure goes to the usage counter of the key that names its meaning; the fold adds them to what the
    // set holds.
    KynClientStats counters;
    counters.be = static_cast<int64_t>(statistics.bitsSent);
    counters.cd = static_cast<int64_t>(statistics.acknowledgementBitsSent);
    counters.bb = static_cast<int64_t>(statistics.bitsReceived);
    counters.dc = static_cast<int64_t>(statistics.bitsResent);
    counters.aa = static_cast<int32_t>(statistics.messagesSent);
    counters.cb = static_cast<int32_t>(statistics.acknowledgementsSent);
    counters.ab = static_cast<int32_t>(statistics.messagesReceived);
    counters.db = static_cast<int32_t>(statistics.messagesResent);
    counters.da = static_cast<int32_t>(statistics.messagesQueued);
    counters.ae = static_cast<int32_t>(statistics.packetsSent);
    counters.af = static_cast<int32_t>(statistics.packetsReceived);
    counters.bc = static_cast<float>(statistics.gameBitsPerSecondSent);
    counters.bd = static_cast<float>(statistics.gameBitsPerSecondReceived);
    counters.bg = static_cast<float>(statistics.totalBitsPerSecondSent);
    counters.bh = static_cast<float>(statistics.totalBitsPerSecondReceived);
    counters.ga = static_cast<int32_t>(statistics.averagePingMs);
    counters.gb = static_cast<int32_t>(statistics.lastPingMs);
    AddClientStatsToNameValue(counters, out, true);
    return true;
}

void KynNetPeerTransport::OnAcquired(const PlatformNetwork::NetAddress& address, int32_t connectionId)
{
    for (auto& [role, link] : mLinks)
    {
        if (link.pending && link.address == address)
        {
            link.pending = false;
            link.open = true;
            link.connectionId = connectionId;
            Event event;
            event.kind = EventKind::Connected;
            event.connection = role;
            mEvents.push_back(event);
            return;
        }
    }
    // Nobody asked for it: the client accepts no connections of its own.
    mBase->CloseConnection(connectionId, false);
}

void KynNetPeerTransport::OnDropped(const PlatformNetwork::NetAddress& address, int32_t connectionId,
                                    int32_t reason)
{
    for (auto it = mLinks.begin(); it != mLinks.end(); ++it)
    {
        Link& link = it->second;
        const bool same =
            link.open ? link.connectionId == connectionId : (link.pending && link.address == address);
        if (same)
        {
            Event event;
            event.kind = EventKind::Dropped;
            event.connection = it->first;
            event.reason = reason;
            mEvents.push_back(event);
            mLinks.erase(it);
            return;
        }
    }
}

void KynNetPeerTransport::SetConstructionHandler(PlatformNetwork::ReplicaConstructionHandler* handler)
{
    mConstructionHandler = handler;
    if (mReplicas != nullptr)
    {
        mReplicas->SetConstructionHandler(handler);
    }
}

int32_t KynNetPeerTransport::GetConnectionRole(const PlatformNetwork::NetConnection* sender) const
{
    if (sender == nullptr)
    {
        return -1;
    }
    for (const auto& [role, link] : mLinks)
    {
        if (link.open && link.address == sender->GetAddress())
        {
            return role;
        }
    }
    return -1;
}
