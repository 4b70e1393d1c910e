#pragma once

#include "platform/network/NetAddress.h"
#include "platform/network/NetPeerPlugin.h"
#include "platform/network/Replica.h"

#include "gamemessages/BitStream.h"

#include <cstdint>
#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace PlatformNetwork
{
class NetworkIDManager;
class ReplicaConstructionHandler;

// Replicates objects over a peer. The sending side constructs a replica on a connection, serialises it there
// on every Update and destroys it there when it is dereplicated; the receiving side takes the construction,
// serialise and destruction packets off the peer and calls the replicas. Neither side owns the replicas.
class NetReplicaManager : public ReplicaManager, public NetPeerPlugin
{
public:
    // Replica packets: kind byte, wire id (32 bits), flags (bit 0: time stamp present), time stamp (32 bits),
    // then the replica's own data.
    static constexpr uint32_t kHeaderBytes = 10;

    NetReplicaManager(NetPeer& peer, NetworkIDManager& ids);
    ~NetReplicaManager() override;
    NetReplicaManager(const NetReplicaManager&) = delete;
    NetReplicaManager& operator=(const NetReplicaManager&) = delete;

    // Not owned; without one every construction received is refused.
    void SetConstructionHandler(ReplicaConstructionHandler* handler) { mHandler = handler; }

    // Sends the replica's construction to the accepted connection at that address and serialises it there
    // from then on. False without such a connection or when it is already constructed there.
    bool Construct(Replica* replica, const NetAddress& to);
    // Sending side: destruction to every connection the replica was constructed on. Receiving side: the
    // replica is forgotten. Either way the manager no longer calls it.
    void Dereplicate(Replica* replica) override;
    // Asks every constructed replica for its data for each of its connections and sends what it gives.
    void Update();

    size_t GetReceivedCount() const { return mReceived.size(); }
    size_t GetSentCount() const { return mSent.size(); }

    bool OnReceive(NetPeer& peer, const NetPacket& packet, NetConnection& sender) override;
    void OnClosedConnection(NetPeer& peer, NetConnection& connection) override;

private:
    struct Target
    {
        NetAddress address;
        uint32_t lastSendTime;
    };
    struct Sent
    {
        Replica* replica;
        int32_t wireID;
        std::vector<Target> targets;
    };
    struct Received
    {
        Replica* replica;
        uint32_t lastDeserializeTime;
    };
    using ReceivedKey = std::tuple<uint32_t, uint16_t, int32_t>;
    // Why a packet was dropped; each replica's drops are logged once per reason, not once per packet, since
    // a far end that goes on sending for a replica forgotten here would fill the log.
    enum class DropReason : uint8_t
    {
        kTooShort,
        kUnknownReplica,
        kConstructedTwice,
    };
    // True the first time for the replica (the wire id, or the sender alone for a packet too short to name
    // one) and the reason.
    bool FirstDrop(const NetAddress& from, int32_t wireID, DropReason reason);

    Sent* FindSent(const Replica* replica);
    void BeginPacket(uint8_t kind, int32_t wireID);
    bool SendPacket(bool withTimestamp, uint32_t timestamp, int32_t priority, int32_t reliability,
                    const NetAddress& to);
    void ReceiveConstruction(BitStream& in, const NetAddress& from, int32_t wireID, uint32_t timestamp,
                             NetConnection& sender);

    NetPeer& mPeer;
    NetworkIDManager& mIDs;
    ReplicaConstructionHandler* mHandler = nullptr;
    std::vector<Sent> mSent;
    std::map<ReceivedKey, Received> mReceived;
    std::set<std::pair<ReceivedKey, DropReason>> mLoggedDrops;
    // Reused for every packet so that a frame of serialising allocates nothing.
    BitStream mOut;
};
} // namespace PlatformNetwork
