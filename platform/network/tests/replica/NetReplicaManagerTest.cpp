/*
 * Tests NetReplicaManager with a server and a client over loopback, each with its own manager and
 * id manager. NumberReplica is the replicated object on both sides: the server's original writes
 * its number into construction and serialise packets, and NumberHandler builds the client's copy
 * from them. The copy and the handler record what happened, and the tests pump the peers until
 * those records change. Other tests send raw packets to the client, followed by a game packet on
 * the same ordered channel that shows when they have been handled.
 */
#include "platform/network/NetReplicaManager.h"

#include "../LoopbackPeers.h"

#include "platform/network/NetworkIDManager.h"
#include "platform/network/ReplicaConstructionHandler.h"

#include "kynutil/testing/KynLogCapture.h"

#include <gtest/gtest.h>

using namespace PlatformNetwork;

namespace
{
// A replica of one number: constructed with it, serialised when it changed, and a word on destruction.
class NumberReplica : public Replica
{
public:
    // The copy made on the client passes no id manager. deleted is borrowed and written by the
    // destructor, so its target must outlive the replica.
    NumberReplica(NetworkIDManager* ids, ReplicaManager* manager, int32_t value, bool* deleted = nullptr)
        : Replica(ids, manager, -1), value(value), deleted(deleted)
    {
    }
    ~NumberReplica() override
    {
        if (deleted != nullptr)
        {
            *deleted = true;
        }
    }

    void SendConstruction(uint32_t, NetConnection*, uint32_t&, BitStream& out,
                          bool& includeTimestamp) override
    {
        out.Write(value);
        // Asks for a timestamp to travel along; the handler stores it and the test expects it not
        // to be 0.
        includeTimestamp = true;
    }
    void SendDestruction(BitStream& out, NetConnection*, bool&) override { out.Write(uint16_t{0xBEEF}); }
    // Takes the replica out of its manager before freeing it, so the manager keeps no pointer to
    // freed memory. No member may be touched after the delete. lastWord must be set beforehand,
    // which the handler does right after construction.
    void ReceiveDestruction(BitStream& in, NetConnection*, uint32_t) override
    {
        uint16_t word = 0;
        in.Read(word);
        *lastWord = word;
        DereplicateSelf();
        delete this;
    }
    bool Serialize(bool&, uint32_t, BitStream& out, uint32_t, int32_t& priority, int32_t& reliability,
                   uint32_t, NetConnection*, uint32_t&) override
    {
        if (value == sentValue)
        {
            // False means nothing to send, so an Update without a change produces no packet.
            return false;
        }
        priority = 3;
        // Outside the peer's kinds: must still arrive, reliably.
        reliability = 5;
        out.Write(value);
        // Without this each Update would send the same number again. SendConstruction doesn't set
        // it, so the first Update sends the number even if construction already carried it.
        sentValue = value;
        return true;
    }
    void Deserialize(BitStream& in, uint32_t, uint32_t, NetConnection*) override
    {
        in.Read(value);
        ++deserialized;
    }
    int32_t GetSortPriority(Replica*, int32_t) override { return 0; }

    int32_t value;
    // Stands for nothing sent yet, so a first value such as 42 counts as a change.
    int32_t sentValue = INT32_MIN;
    int deserialized = 0;
    bool* deleted;
    uint16_t* lastWord = nullptr;
};

// Builds copies for non-negative numbers and refuses the rest by returning null. The copies aren't
// owned here: they delete themselves on a destruction packet, or the test deletes them.
class NumberHandler : public ReplicaConstructionHandler
{
public:
    Replica* ReceiveConstruction(BitStream& in, uint32_t timestamp, NetConnection*,
                                 NetReplicaManager& manager) override
    {
        int32_t value = 0;
        // Covers two refusals: a packet that ends before the number, and a negative number such as
        // four 0xFF bytes, which read as -1.
        if (!in.Read(value) || value < 0)
        {
            return nullptr;
        }
        lastTimestamp = timestamp;
        auto* replica = new NumberReplica(nullptr, &manager, value, &deleted);
        replica->lastWord = &lastWord;
        made.push_back(replica);
        return replica;
    }
    // Entries stay after their replica is deleted, so check deleted before following a pointer.
    std::vector<NumberReplica*> made;
    uint32_t lastTimestamp = 0;
    bool deleted = false;
    uint16_t lastWord = 0;
};

struct ReplicaFixture : ::testing::Test
{
    LoopbackPeers peers;
    NetworkIDManager serverIDs;
    NetworkIDManager clientIDs;
    // Members are destroyed in reverse order, so the managers go before the id managers and peers
    // they were built on.
    std::unique_ptr<NetReplicaManager> serverReplicas;
    std::unique_ptr<NetReplicaManager> clientReplicas;
    NumberHandler handler;

    void SetUp() override
    {
        ASSERT_TRUE(peers.StartServer("replica-password"));
        // Created before the client connects, so the server's manager is present for the new
        // connection; the client's manager has to wait until its peer exists.
        serverReplicas = std::make_unique<NetReplicaManager>(peers.server, serverIDs);
        ASSERT_TRUE(peers.ConnectClient("replica-password"));
        clientReplicas = std::make_unique<NetReplicaManager>(*peers.clients[0], clientIDs);
        clientReplicas->SetConstructionHandler(&handler);
    }
};
} // namespace

TEST_F(ReplicaFixture, ConstructionSerialiseAndDestructionReachTheReceiver)
{
    NumberReplica original(&serverIDs, serverReplicas.get(), 41);
    ASSERT_TRUE(serverReplicas->Construct(&original, peers.ClientAddress(0)));
    // A replica is constructed at most once for the same address.
    EXPECT_FALSE(serverReplicas->Construct(&original, peers.ClientAddress(0)));
    ASSERT_TRUE(peers.PumpUntil([&] { return handler.made.size() == 1; }));
    NumberReplica* copy = handler.made[0];
    EXPECT_EQ(copy->value, 41);
    EXPECT_NE(handler.lastTimestamp, 0u);
    EXPECT_EQ(clientReplicas->GetReceivedCount(), 1u);

    original.value = 42;
    serverReplicas->Update();
    // Nothing changed: nothing is sent.
    serverReplicas->Update();
    ASSERT_TRUE(peers.PumpUntil([&] { return copy->deserialized >= 1; }));
    EXPECT_EQ(copy->value, 42);
    // The condition is never true, so this pumps for the whole time and gives an unwanted second
    // serialise the chance to arrive.
    peers.PumpUntil([] { return false; }, 50);
    EXPECT_EQ(copy->deserialized, 1);

    serverReplicas->Dereplicate(&original);
    EXPECT_EQ(serverReplicas->GetSentCount(), 0u);
    // Waits on the handler's flag, because copy may already be freed and must not be read here.
    ASSERT_TRUE(peers.PumpUntil([&] { return handler.deleted; }));
    EXPECT_EQ(handler.lastWord, 0xBEEF);
    EXPECT_EQ(clientReplicas->GetReceivedCount(), 0u);
    // Game packets pass by the manager untouched.
    EXPECT_EQ(LoopbackPeers::Count(peers.clientPackets[0], kNetReplicaConstruction), 0u);
}

TEST_F(ReplicaFixture, HostilePacketsAreDropped)
{
    const NetAddress server = peers.ServerAddress();
    const NetAddress client = peers.ClientAddress(0);
    // Short header, serialise of an unknown replica, construction the handler refuses.
    const uint8_t shortPacket[] = {kNetReplicaConstruction, 1, 0};
    const uint8_t unknown[] = {kNetReplicaSerialize, 9, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4};
    // The final four bytes are the number -1, which the handler refuses; the packet after this one
    // has a full header but no number at all.
    const uint8_t refused[] = {kNetReplicaConstruction, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    const uint8_t noData[] = {kNetReplicaConstruction, 4, 0, 0, 0, 0, 0, 0, 0, 0};
    // The pairs hold a pointer and a length, as arrays of different sizes could not share one
    // list.
    for (const auto& [bytes, size] :
         {std::pair{shortPacket, sizeof(shortPacket)}, std::pair{unknown, sizeof(unknown)},
          std::pair{refused, sizeof(refused)}, std::pair{noData, sizeof(noData)}})
    {
        ASSERT_TRUE(peers.server.Send(bytes, static_cast<uint32_t>(size), NetPriority::High,
                                      NetReliability::ReliableOrdered, 0, client));
    }
    // Sent last on the same ordered channel, so its arrival means that the four bad packets have
    // been handled.
    const uint8_t marker[] = {kNetGamePacket, 1};
    ASSERT_TRUE(peers.server.Send(marker, 2, NetPriority::High, NetReliability::ReliableOrdered, 0, client));
    ASSERT_TRUE(
        peers.PumpUntil([&] { return LoopbackPeers::Count(peers.clientPackets[0], kNetGamePacket) == 1; }));
    EXPECT_TRUE(handler.made.empty());
    // A refused construction must not leave an entry in the manager.
    EXPECT_EQ(clientReplicas->GetReceivedCount(), 0u);
    EXPECT_EQ(LoopbackPeers::Count(peers.clientPackets[0], kNetReplicaConstruction), 0u);
    EXPECT_EQ(LoopbackPeers::Count(peers.clientPackets[0], kNetReplicaSerialize), 0u);
    (void)server;
}

// A far end that goes on sending for replicas this side forgot (a zone unloaded under them) is logged once
// per replica and reason, however many packets come; a replica made again under the wire id is logged anew.
TEST_F(ReplicaFixture, DropsAreLoggedOncePerReplicaAndReason)
{
    const NetAddress client = peers.ClientAddress(0);
    auto send = [&](std::vector<uint8_t> bytes)
    {
        ASSERT_TRUE(peers.server.Send(bytes.data(), static_cast<uint32_t>(bytes.size()), NetPriority::High,
                                      NetReliability::ReliableOrdered, 0, client));
    };
    // A full header followed by four bytes that a construction reads as a non-negative number, so
    // the handler accepts it.
    auto header = [](uint8_t kind, uint8_t wireID)
    { return std::vector<uint8_t>{kind, wireID, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}; };
    // Waits until everything sent earlier has been handled. The target is the present marker count
    // plus one, so it can be called repeatedly without clearing the list.
    auto settle = [&](uint8_t value)
    {
        const uint8_t marker[] = {kNetGamePacket, value};
        ASSERT_TRUE(
            peers.server.Send(marker, 2, NetPriority::High, NetReliability::ReliableOrdered, 0, client));
        const size_t want = LoopbackPeers::Count(peers.clientPackets[0], kNetGamePacket) + 1;
        ASSERT_TRUE(peers.PumpUntil(
            [&] { return LoopbackPeers::Count(peers.clientPackets[0], kNetGamePacket) == want; }));
    };
    // Counts log lines containing the text. The space after a number in the search text ends it,
    // so a search for replica 1 would not match replica 10.
    auto lines = [](const std::u16string& part)
    {
        size_t count = 0;
        for (const auto& line : KynLogCapture::Get().lines)
            count += line.second.find(part) != std::u16string::npos ? 1 : 0;
        return count;
    };
    // The capture is shared by the whole process, so lines from earlier tests have to go first.
    KynLogCapture::Get().Clear();
    for (int i = 0; i < 5; ++i)
    {
        send(header(kNetReplicaSerialize, 9));
        send(header(kNetReplicaDestruction, 9));
        send(header(kNetReplicaSerialize, 10));
        send({kNetReplicaSerialize, 1, 0});
    }
    // Constructed twice: the second and every later one.
    for (int i = 0; i < 3; ++i)
        send(header(kNetReplicaConstruction, 11));
    settle(1);
    // Five serialise and five destruction packets named replica 9, yet they share one reason and
    // so one line.
    EXPECT_EQ(lines(u"unknown replica 9 "), 1u);
    EXPECT_EQ(lines(u"unknown replica 10 "), 1u);
    EXPECT_EQ(lines(u"too short"), 1u);
    // The first construction is accepted; the second logs the line and the third stays quiet.
    EXPECT_EQ(lines(u"Replica 11 from"), 1u);
    ASSERT_EQ(handler.made.size(), 1u);

    // Replica 11 destroyed and sent to again: a new line for it.
    send(header(kNetReplicaDestruction, 11));
    send(header(kNetReplicaSerialize, 11));
    send(header(kNetReplicaSerialize, 11));
    send(header(kNetReplicaConstruction, 11));
    send(header(kNetReplicaConstruction, 11));
    settle(2);
    EXPECT_EQ(lines(u"unknown replica 11 "), 1u);
    // One line from before the destruction and one for the replica made anew: destroying it also
    // cleared the memory of what had been logged.
    EXPECT_EQ(lines(u"Replica 11 from"), 2u);
    // The replica made anew goes as the server ends it.
    ASSERT_EQ(handler.made.size(), 2u);
    send(header(kNetReplicaDestruction, 11));
    settle(3);
}

TEST_F(ReplicaFixture, ClosedConnectionIsForgottenOnBothSides)
{
    NumberReplica original(&serverIDs, serverReplicas.get(), 7);
    ASSERT_TRUE(serverReplicas->Construct(&original, peers.ClientAddress(0)));
    ASSERT_TRUE(peers.PumpUntil([&] { return handler.made.size() == 1; }));
    peers.clients[0]->CloseConnection(peers.ServerAddress(), true);
    ASSERT_TRUE(peers.PumpUntil([&] { return peers.server.GetNumberOfConnections() == 0; }));
    EXPECT_EQ(clientReplicas->GetReceivedCount(), 0u);
    // The replica stays known to its sender, with nobody to serialise to.
    original.value = 8;
    serverReplicas->Update();
    // Losing the connection, unlike Dereplicate, leaves the original registered.
    EXPECT_EQ(serverReplicas->GetSentCount(), 1u);
    // The client's manager forgot the copy without deleting it, and no destruction packet came, so
    // the test must free it.
    delete handler.made[0];
}
