/*
 * Replicates objects over a NetPeer as one of its plugins. On the sending side Construct gives a
 * replica its wire id and records each address it was sent to, Update then asks the replica for
 * its state address by address, and Dereplicate announces its destruction and forgets it. On the
 * receiving side OnReceive takes the three replica kinds out of the packet flow, looks the replica
 * up by sender address and wire id, and gives it the rest of the stream. Outgoing packets are
 * built in the one shared stream mOut, so a packet begun must be sent or abandoned before the next
 * begins.
 */
#include "platform/network/NetReplicaManager.h"

#include "platform/network/NetPeer.h"
#include "platform/network/NetworkIDManager.h"
#include "platform/network/ReplicaConstructionHandler.h"

#include "kynutil/KynLogger.h"

#include <algorithm>
#include <cstring>

namespace PlatformNetwork
{
namespace
{
constexpr uint8_t kFlagTimestamp = 1;
// Header layout: kind at byte 0, wire id at 1 to 4, flags at 5, timestamp at 6 to 9. The offsets
// must follow the order of the writes in BeginPacket.
constexpr uint32_t kFlagsOffset = 5;
constexpr uint32_t kTimestampOffset = 6;

// A number outside the priorities becomes High; passed on as it is, the peer would refuse the
// packet.
NetPriority PriorityOf(int32_t value)
{
    return IsNetPriority(value) ? static_cast<NetPriority>(value) : NetPriority::High;
}

// Values the peer does not know are sent reliably and in order, the safe reading of a reliable wish.
NetReliability ReliabilityOf(int32_t value)
{
    return IsNetReliability(value) ? static_cast<NetReliability>(value) : NetReliability::ReliableOrdered;
}
} // namespace

NetReplicaManager::NetReplicaManager(NetPeer& peer, NetworkIDManager& ids) : mPeer(peer), mIDs(ids)
{
    // From here the peer calls OnReceive for packets of accepted connections. The peer must
    // outlive this object, since the destructor detaches from it.
    mPeer.AttachPlugin(this);
}

NetReplicaManager::~NetReplicaManager()
{
    mPeer.DetachPlugin(this);
}

// The pointer leads into mSent and holds only until an entry is added or erased.
NetReplicaManager::Sent* NetReplicaManager::FindSent(const Replica* replica)
{
    auto found = std::find_if(mSent.begin(), mSent.end(),
                              [replica](const Sent& sent) { return sent.replica == replica; });
    return found == mSent.end() ? nullptr : &*found;
}

// Flags and timestamp go in as zeros to hold their place: the replica decides on a timestamp only
// while it writes its data behind them, and SendPacket then fills them in.
void NetReplicaManager::BeginPacket(uint8_t kind, int32_t wireID)
{
    mOut.Reset();
    mOut.Write(kind);
    mOut.Write(wireID);
    mOut.Write(uint8_t{0});
    mOut.Write(uint32_t{0});
}

// Patches the header in place and sends on ordering channel 0. Because construction, destruction
// and ReliableOrdered updates share that channel, a replica's updates of that kind cannot overtake
// its construction.
bool NetReplicaManager::SendPacket(bool withTimestamp, uint32_t timestamp, int32_t priority,
                                   int32_t reliability, const NetAddress& to)
{
    uint8_t* bytes = mOut.GetData();
    if (withTimestamp)
    {
        bytes[kFlagsOffset] = kFlagTimestamp;
        std::memcpy(bytes + kTimestampOffset, &timestamp, sizeof(timestamp));
    }
    return mPeer.Send(bytes, mOut.GetNumberOfBytesUsed(), PriorityOf(priority), ReliabilityOf(reliability), 0,
                      to);
}

// False when the replica is null, the address has no accepted connection, the replica was already
// constructed there, or the send fails.
bool NetReplicaManager::Construct(Replica* replica, const NetAddress& to)
{
    NetConnection* connection = mPeer.GetConnection(to);
    if (replica == nullptr || connection == nullptr)
    {
        return false;
    }
    Sent* sent = FindSent(replica);
    if (sent == nullptr)
    {
        // One wire id serves all addresses of a replica. The entry stays even if the send below
        // fails, so a later attempt uses the same id.
        mSent.push_back(Sent{replica, mIDs.Allocate(replica), {}});
        sent = &mSent.back();
    }
    if (std::any_of(sent->targets.begin(), sent->targets.end(),
                    [&to](const Target& target) { return target.address == to; }))
    {
        return false;
    }
    const uint32_t now = NetPeer::GetTimeMs();
    uint32_t flags = 0;
    bool includeTimestamp = false;
    BeginPacket(kNetReplicaConstruction, sent->wireID);
    replica->SendConstruction(now, connection, flags, mOut, includeTimestamp);
    if (!SendPacket(includeTimestamp, now, static_cast<int32_t>(NetPriority::High),
                    static_cast<int32_t>(NetReliability::ReliableOrdered), to))
    {
        return false;
    }
    // Recorded only after a successful send, so Update never sends state to an address that was
    // not sent the construction. The construction time serves as the first last-send time.
    sent->targets.push_back(Target{to, now});
    return true;
}

// The replica must still be alive, since SendDestruction is called on it for each address that is
// still connected. Entries on the receiving side are dropped without calling the replica.
void NetReplicaManager::Dereplicate(Replica* replica)
{
    for (auto entry = mReceived.begin(); entry != mReceived.end();)
    {
        entry = entry->second.replica == replica ? mReceived.erase(entry) : std::next(entry);
    }
    Sent* sent = FindSent(replica);
    if (sent == nullptr)
    {
        return;
    }
    const uint32_t now = NetPeer::GetTimeMs();
    for (const Target& target : sent->targets)
    {
        NetConnection* connection = mPeer.GetConnection(target.address);
        if (connection == nullptr)
        {
            continue;
        }
        bool includeTimestamp = false;
        BeginPacket(kNetReplicaDestruction, sent->wireID);
        replica->SendDestruction(mOut, connection, includeTimestamp);
        SendPacket(includeTimestamp, now, static_cast<int32_t>(NetPriority::High),
                   static_cast<int32_t>(NetReliability::ReliableOrdered), target.address);
    }
    mIDs.Remove(sent->wireID);
    // The index comes from the pointer's distance to the start of mSent. The erase invalidates
    // sent, so the wire id is released before it.
    mSent.erase(mSent.begin() + (sent - mSent.data()));
}

// Serializes once per address rather than once per replica, because each address has its own
// last-send time.
void NetReplicaManager::Update()
{
    const uint32_t now = NetPeer::GetTimeMs();
    for (Sent& sent : mSent)
    {
        for (Target& target : sent.targets)
        {
            NetConnection* connection = mPeer.GetConnection(target.address);
            if (connection == nullptr)
            {
                continue;
            }
            bool sendTimestamp = false;
            int32_t priority = static_cast<int32_t>(NetPriority::High);
            int32_t reliability = static_cast<int32_t>(NetReliability::ReliableOrdered);
            uint32_t flags = 0;
            BeginPacket(kNetReplicaSerialize, sent.wireID);
            // Nothing goes out when the replica declines or has written nothing behind the header.
            // The last-send time then stays, so the next Update offers the replica the same
            // starting point again.
            if (!sent.replica->Serialize(sendTimestamp, 0, mOut, target.lastSendTime, priority, reliability,
                                         now, connection, flags) ||
                mOut.GetNumberOfBitsUsed() <= kHeaderBytes * 8)
            {
                continue;
            }
            if (SendPacket(sendTimestamp, now, priority, reliability, target.address))
            {
                target.lastSendTime = now;
            }
        }
    }
}

// True takes the packet away from later plugins and the receiver. That includes replica packets
// that are malformed or name an unknown replica.
bool NetReplicaManager::OnReceive(NetPeer&, const NetPacket& packet, NetConnection& sender)
{
    const uint8_t kind = packet.GetMessageId();
    if (kind != kNetReplicaConstruction && kind != kNetReplicaSerialize && kind != kNetReplicaDestruction)
    {
        return false;
    }
    const NetAddress from = packet.GetAddress();
    BitStream in(packet.GetData(), packet.GetLength(), false);
    uint8_t readKind = 0;
    int32_t wireID = 0;
    uint8_t flags = 0;
    uint32_t timestamp = 0;
    if (!in.Read(readKind) || !in.Read(wireID) || !in.Read(flags) || !in.Read(timestamp))
    {
        // The wire id may not have been readable, so -1 stands in for it and the log gets one such
        // line per sender.
        if (FirstDrop(from, -1, DropReason::kTooShort))
        {
            GetKynLogger().LogF(3,
                                u"Replica packet of %u bytes from %S is too short; such packets are dropped",
                                packet.GetLength(), from.ToString().c_str());
        }
        return true;
    }
    // The timestamp field is always on the wire; without the flag it is replaced by 0, which tells
    // the replica that none was sent.
    if ((flags & kFlagTimestamp) == 0)
    {
        timestamp = 0;
    }
    if (kind == kNetReplicaConstruction)
    {
        ReceiveConstruction(in, from, wireID, timestamp, sender);
        return true;
    }
    // Sender address and wire id form the key together, as two senders may use the same number for
    // different replicas.
    auto found = mReceived.find(ReceivedKey{from.host, from.port, wireID});
    if (found == mReceived.end())
    {
        if (FirstDrop(from, wireID, DropReason::kUnknownReplica))
        {
            GetKynLogger().LogF(3,
                                u"Replica packet for unknown replica %d from %S dropped, and its later ones",
                                wireID, from.ToString().c_str());
        }
        return true;
    }
    if (kind == kNetReplicaSerialize)
    {
        Received& received = found->second;
        // The old time is read before it is overwritten; for the first update it is the time of
        // construction. The entry is not touched after Deserialize, so a replica may call
        // Dereplicate from there.
        const uint32_t last = received.lastDeserializeTime;
        received.lastDeserializeTime = NetPeer::GetTimeMs();
        received.replica->Deserialize(in, timestamp, last, &sender);
        return true;
    }
    // The replica may delete itself here; it is forgotten first.
    Replica* replica = found->second.replica;
    mReceived.erase(found);
    replica->ReceiveDestruction(in, &sender, timestamp);
    return true;
}

// A wire id already in use by this sender is dropped before the handler sees it, so an existing
// replica is never replaced. Without a handler, or when the handler returns null, nothing is
// entered.
void NetReplicaManager::ReceiveConstruction(BitStream& in, const NetAddress& from, int32_t wireID,
                                            uint32_t timestamp, NetConnection& sender)
{
    const ReceivedKey key{from.host, from.port, wireID};
    if (mReceived.count(key) != 0)
    {
        if (FirstDrop(from, wireID, DropReason::kConstructedTwice))
        {
            GetKynLogger().LogF(3, u"Replica %d from %S constructed twice; the second is dropped", wireID,
                                from.ToString().c_str());
        }
        return;
    }
    if (mHandler == nullptr)
    {
        return;
    }
    Replica* replica = mHandler->ReceiveConstruction(in, timestamp, &sender, *this);
    if (replica != nullptr)
    {
        mReceived[key] = Received{replica, NetPeer::GetTimeMs()};
        // A new replica under the wire id: its own drops are logged again.
        for (DropReason reason : {DropReason::kUnknownReplica, DropReason::kConstructedTwice})
        {
            mLoggedDrops.erase({key, reason});
        }
    }
}

// The insert succeeds only for a new combination of sender, wire id and reason, so a repeated
// fault is logged once and not per packet.
bool NetReplicaManager::FirstDrop(const NetAddress& from, int32_t wireID, DropReason reason)
{
    return mLoggedDrops.insert({ReceivedKey{from.host, from.port, wireID}, reason}).second;
}

// Only the closed address goes from each sent replica; the replica keeps its entry and wire id and
// can be constructed there again after a reconnect. Received entries of that address are dropped
// without calling their replicas.
void NetReplicaManager::OnClosedConnection(NetPeer&, NetConnection& connection)
{
    const NetAddress& address = connection.GetAddress();
    for (Sent& sent : mSent)
    {
        auto& targets = sent.targets;
        targets.erase(std::remove_if(targets.begin(), targets.end(),
                                     [&address](const Target& target) { return target.address == address; }),
                      targets.end());
    }
    for (auto entry = mReceived.begin(); entry != mReceived.end();)
    {
        const bool fromThere =
            std::get<0>(entry->first) == address.host && std::get<1>(entry->first) == address.port;
        entry = fromThere ? mReceived.erase(entry) : std::next(entry);
    }
}
} // namespace PlatformNetwork
