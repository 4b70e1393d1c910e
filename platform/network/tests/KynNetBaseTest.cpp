#include "platform/network/KynNetBase.h"
#include "platform/network/KynNetObject.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

using namespace PlatformNetwork;

namespace
{
// A network base that records its connection events and the game packets it receives.
class RecordingNetBase : public KynNetBase
{
public:
    struct Drop
    {
        int32_t connectionId;
        int32_t reason;
    };

    using KynNetBase::KynNetBase;

    void OnConnectionAcquired(const NetAddress&, int32_t connectionId) override
    {
        acquired.push_back(connectionId);
    }
    void OnConnectionDropped(const NetAddress&, int32_t connectionId, int32_t reason) override
    {
        dropped.push_back(Drop{connectionId, reason});
    }
    bool Update() override
    {
        bool handled = false;
        // Drains everything that is waiting, and stops at the first packet that tests false.
        // Packets that are not user packets are consumed too, but they leave the result false.
        while (KynNetPacket packet = Receive())
        {
            if (packet.IsUserPacket())
            {
                // The bytes are copied because the packet is destroyed at the end of each pass.
                // The sender goes into a parallel vector, so received[i] came from senders[i].
                received.emplace_back(packet.GetData(), packet.GetData() + packet.GetLength());
                senders.push_back(packet.GetConnectionId());
                handled = true;
            }
        }
        return handled;
    }

    std::vector<int32_t> acquired;
    std::vector<Drop> dropped;
    std::vector<std::vector<uint8_t>> received;
    std::vector<int32_t> senders;
};

// Polls both ends in turn, since each needs its own Update to make progress. The condition is
// tested once more after the loop, so one met by the very last poll still counts as success. The
// steady clock keeps the limit independent of changes to the system time.
bool PumpUntil(RecordingNetBase& a, RecordingNetBase& b, const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!done() && std::chrono::steady_clock::now() < end)
    {
        a.Update();
        b.Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

// The server's password is fixed and the client's is chosen by the test, so passing a different
// one produces a refused connection.
struct Pair
{
    RecordingNetBase server{"base-password"};
    RecordingNetBase client;

    explicit Pair(const std::string& clientPassword) : client(clientPassword) {}

    bool Connect()
    {
        // Port 0 lets the system pick a free port, so the server must be started before GetOwnPort
        // is read; the && chain keeps that order. True means only that the attempt has begun: it
        // is returned for a wrong password as well, and the outcome arrives later as an event.
        return server.Startup(4, 0) && client.Startup(1, 0) &&
               client.Connect("127.0.0.1", server.GetOwnPort());
    }
};
} // namespace

TEST(KynNetBase, ConnectionEventsCarryIdsAndGamePacketsTheKindByte)
{
    Pair pair("base-password");
    ASSERT_TRUE(pair.Connect());
    ASSERT_TRUE(PumpUntil(pair.server, pair.client,
                          [&]
                          { return pair.server.acquired.size() == 1 && pair.client.acquired.size() == 1; }));
    // Each end has its own id for the connection. This one is the client's and is valid only in
    // calls on the client.
    const int32_t toServer = pair.client.acquired[0];
    NetAddress address;
    ASSERT_TRUE(pair.client.GetConnectionAddress(toServer, address));
    EXPECT_EQ(address.port, pair.server.GetOwnPort());
    EXPECT_NE(pair.client.GetOwnPort(), 0);

    const uint8_t body[] = {4, 0, 5, 0, 0, 0, 0, 42};
    ASSERT_TRUE(pair.client.Send(body, sizeof(body), NetPriority::High, NetReliability::ReliableOrdered, 0,
                                 toServer));
    // No connection has the id 99 here, so Send has to refuse it.
    EXPECT_FALSE(
        pair.client.Send(body, sizeof(body), NetPriority::High, NetReliability::ReliableOrdered, 0, 99));
    ASSERT_TRUE(PumpUntil(pair.server, pair.client, [&] { return pair.server.received.size() == 1; }));
    EXPECT_EQ(pair.server.received[0], std::vector<uint8_t>(body, body + sizeof(body)));
    EXPECT_EQ(pair.server.senders[0], pair.server.acquired[0]);

    // On the wire the kind byte stands in front.
    NetStatistics statistics;
    ASSERT_TRUE(pair.client.GetPeer().GetStatistics(address, statistics));
    // The eight body bytes and one kind byte give 9 * 8 = 72 bits. The comparison is exact, so the
    // refused send must not have been counted.
    EXPECT_EQ(statistics.bitsSent, (sizeof(body) + 1) * 8);
}

TEST(KynNetBase, DropReasons)
{
    {
        SCOPED_TRACE("wrong password");
        Pair pair("other-password");
        ASSERT_TRUE(pair.Connect());
        ASSERT_TRUE(PumpUntil(pair.server, pair.client, [&] { return !pair.client.dropped.empty(); }));
        EXPECT_EQ(pair.client.dropped[0].reason, KynNetBase::kDropInvalidPassword);
        // A refused attempt never got an id, so its drop carries kNoConnection, and the server
        // reports no connection at all.
        EXPECT_EQ(pair.client.dropped[0].connectionId, KynNetBase::kNoConnection);
        EXPECT_TRUE(pair.server.acquired.empty());
    }
    {
        SCOPED_TRACE("closed with notification");
        Pair pair("base-password");
        ASSERT_TRUE(pair.Connect());
        ASSERT_TRUE(PumpUntil(pair.server, pair.client, [&] { return pair.server.acquired.size() == 1; }));
        pair.server.CloseConnection(pair.server.acquired[0], true);
        // Closing with notification is not reported inside the call; the server's own drop event
        // comes only with later polling.
        EXPECT_TRUE(pair.server.dropped.empty());
        ASSERT_TRUE(
            PumpUntil(pair.server, pair.client,
                      [&] { return pair.client.dropped.size() == 1 && pair.server.dropped.size() == 1; }));
        EXPECT_EQ(pair.client.dropped[0].reason, KynNetBase::kDropDisconnectionNotification);
        // The earlier wait covered the server alone. The client's id is read only here, after its
        // drop has arrived.
        EXPECT_EQ(pair.client.dropped[0].connectionId, pair.client.acquired[0]);
        EXPECT_EQ(pair.server.dropped[0].reason, KynNetBase::kDropDisconnectionNotification);
    }
    {
        SCOPED_TRACE("closed without notification");
        Pair pair("base-password");
        ASSERT_TRUE(pair.Connect());
        ASSERT_TRUE(PumpUntil(pair.server, pair.client, [&] { return pair.client.acquired.size() == 1; }));
        pair.client.CloseConnection(pair.client.acquired[0], false);
        // Nothing is polled between the close and this check, so without notification the drop
        // must be recorded during the call itself. The id stops resolving to an address at the
        // same time.
        ASSERT_EQ(pair.client.dropped.size(), 1u);
        EXPECT_EQ(pair.client.dropped[0].reason, KynNetBase::kDropClosedLocally);
        NetAddress gone;
        EXPECT_FALSE(pair.client.GetConnectionAddress(pair.client.acquired[0], gone));
        // The server was not told about the close, so it has to notice the silence by itself,
        // within the pump's three seconds, and gives a different reason.
        ASSERT_TRUE(PumpUntil(pair.server, pair.client, [&] { return pair.server.dropped.size() == 1; }));
        EXPECT_EQ(pair.server.dropped[0].reason, KynNetBase::kDropConnectionLost);
    }
}

TEST(KynNetPacket, TimestampPrefixIsSkipped)
{
    Pair pair("base-password");
    ASSERT_TRUE(pair.Connect());
    ASSERT_TRUE(PumpUntil(pair.server, pair.client, [&] { return pair.client.acquired.size() == 1; }));
    NetAddress server;
    ASSERT_TRUE(pair.client.GetConnectionAddress(pair.client.acquired[0], server));
    const uint32_t stamp = 123456;
    // Byte 0 marks a timestamp, bytes 1 to 4 hold it, byte 5 is the kind byte and bytes 6 and 7
    // are the payload. Skipping the six leading bytes leaves a length of 2.
    uint8_t bytes[8] = {kNetTimestamp, 0, 0, 0, 0, kNetGamePacket, 7, 9};
    std::memcpy(bytes + 1, &stamp, sizeof(stamp));
    // Sending through the peer goes around KynNetBase::Send, which would put its own kind byte in
    // front of the timestamp. The peer is addressed by NetAddress, not by connection id.
    ASSERT_TRUE(pair.client.GetPeer().Send(bytes, sizeof(bytes), NetPriority::High, NetReliability::Reliable,
                                           0, server));
    KynNetPacket packet;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < end)
    {
        pair.client.Update();
        // The server is read with Receive because its Update would consume the packet and keep
        // only the payload, losing the timestamp. Packets of other kinds are overwritten by the
        // next pass.
        packet = pair.server.Receive();
        if (packet && packet.IsUserPacket())
        {
            break;
        }
    }
    ASSERT_TRUE(packet.IsUserPacket());
    EXPECT_TRUE(packet.HasTimestamp());
    EXPECT_EQ(packet.GetTimestamp(), stamp);
    ASSERT_EQ(packet.GetLength(), 2u);
    EXPECT_EQ(packet.GetData()[0], 7);
    EXPECT_EQ(packet.GetData()[1], 9);
}

TEST(KynNetObjectMap, ObjectsAreFoundWhileTheyLive)
{
    // The map is declared outside the block so that it outlives the objects, which are constructed
    // with a reference to it.
    KynNetObjectMap map;
    {
        KynNetObject first(map, 7);
        KynNetObject none(map, KynNetObject::kNoNumber);
        // The number 7 is already held, so this object ends up with kNoNumber and the first one
        // keeps its entry. Three objects therefore leave a count of 1.
        KynNetObject taken(map, 7);
        EXPECT_EQ(map.Find(7), &first);
        EXPECT_EQ(map.GetCount(), 1u);
        EXPECT_EQ(taken.GetNumber(), KynNetObject::kNoNumber);
        EXPECT_EQ(map.Find(KynNetObject::kNoNumber), nullptr);
    }
    // Leaving the block destroyed the objects, and that alone must have emptied the map.
    EXPECT_EQ(map.Find(7), nullptr);
    EXPECT_EQ(map.GetCount(), 0u);
}
