/*
 * Runs NetPeer objects against each other over loopback and checks connecting, delivery,
 * statistics and closing. A test starts the server in LoopbackPeers, adds clients, sends, then
 * calls PumpUntil with a condition and reads serverPackets and clientPackets. Connection events
 * and game packets share those lists, which grow until a test clears them, so checks by index or
 * count depend on what arrived earlier. Numbered stamps a sequence number into a packet and
 * NumbersOf reads it back, which makes loss, order and duplicates visible. The timeout and
 * first-datagram tests use bare peers instead, because their far end must stay silent.
 */
#include "LoopbackPeers.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <set>

using namespace PlatformNetwork;

namespace
{
const std::string kPassword = "loopback-password";

// Packets of the test carry their sequence number in the first four bytes after a marker byte.
std::vector<uint8_t> Numbered(uint32_t number, size_t size)
{
    // Sizes under 5 are raised to 5 so that marker and number fit. The rest is filled with the
    // number's low byte: Numbered(3, 40) is the marker, the four bytes of 3 and 35 bytes of value
    // 3.
    std::vector<uint8_t> bytes(std::max<size_t>(size, 5), static_cast<uint8_t>(number));
    bytes[0] = kNetGamePacket;
    std::memcpy(bytes.data() + 1, &number, sizeof(number));
    return bytes;
}

// Connection events and packets too short to hold a number are skipped, so a test can compare the
// count with what it sent without first removing the acceptance event.
std::vector<uint32_t> NumbersOf(const LoopbackPeers::Packets& packets)
{
    std::vector<uint32_t> numbers;
    for (const auto& packet : packets)
    {
        if (packet->GetMessageId() == kNetGamePacket && packet->GetLength() >= 5)
        {
            uint32_t number;
            // Copied rather than cast, since the number starts at offset 1 and may not be aligned.
            std::memcpy(&number, packet->GetData() + 1, sizeof(number));
            numbers.push_back(number);
        }
    }
    return numbers;
}
} // namespace

TEST(NetPeerConnection, RightPasswordIsAcceptedOnBothEnds)
{
    LoopbackPeers peers;
    ASSERT_TRUE(peers.StartServer(kPassword));
    ASSERT_TRUE(peers.ConnectClient(kPassword));
    EXPECT_EQ(peers.server.GetNumberOfConnections(), 1);
    EXPECT_EQ(peers.clients[0]->GetNumberOfConnections(), 1);
    EXPECT_NE(peers.server.GetConnection(peers.ClientAddress(0)), nullptr);
    // The same connection is incoming only from the server's point of view; the client opened it.
    EXPECT_TRUE(peers.server.GetConnection(peers.ClientAddress(0))->IsIncoming());
    EXPECT_GE(peers.clients[0]->GetAveragePing(peers.ServerAddress()), 0);
}

TEST(NetPeerConnection, RefusalsReachTheConnectingSide)
{
    struct Case
    {
        const char* name;
        std::string password;
        uint16_t incoming;
        // Id of the first packet the client must receive.
        uint8_t expected;
    };
    // The longer-tail case would pass a comparison that stops at the end of the server's password;
    // the slot case uses the right password, so only the limit can refuse it.
    const Case cases[] = {
        {"wrong password", "not-the-password", 4, kNetInvalidPassword},
        {"empty password", "", 4, kNetInvalidPassword},
        {"password with a longer tail", kPassword + "x", 4, kNetInvalidPassword},
        {"no incoming slots", kPassword, 0, kNetNoFreeIncomingConnections},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LoopbackPeers peers;
        ASSERT_TRUE(peers.StartServer(kPassword, 4));
        // The server starts with four slots in each case and is lowered to the case's limit before
        // the client exists, so a limit of 0 is tested on a running server.
        peers.server.SetMaximumIncomingConnections(c.incoming);
        NetPeer& client = peers.AddClient(c.password);
        ASSERT_TRUE(peers.PumpUntil([&] { return !peers.clientPackets[0].empty(); }));
        EXPECT_EQ(peers.clientPackets[0][0]->GetMessageId(), c.expected);
        // The server's user must not hear of a client that was turned away.
        EXPECT_EQ(LoopbackPeers::Count(peers.serverPackets, kNetNewIncomingConnection), 0u);
        EXPECT_EQ(client.GetNumberOfConnections(), 0);
        // Nothing can be sent on a refused connection.
        const uint8_t byte = kNetGamePacket;
        EXPECT_FALSE(
            client.Send(&byte, 1, NetPriority::High, NetReliability::Reliable, 0, peers.ServerAddress()));
        // The result is ignored on purpose: the server may need some time to let go of the refused
        // peer, and the check below decides.
        peers.PumpUntil([&] { return peers.server.GetNumberOfConnections() == 0; }, 500);
        EXPECT_EQ(peers.server.GetNumberOfConnections(), 0);
    }
}

TEST(NetPeerConnection, SecondClientBeyondTheLimitIsRefused)
{
    LoopbackPeers peers;
    ASSERT_TRUE(peers.StartServer(kPassword, 1));
    ASSERT_TRUE(peers.ConnectClient(kPassword));
    // AddClient is used instead of ConnectClient because this attempt must fail. The first client
    // holds the single slot, so the new one is index 1.
    peers.AddClient(kPassword);
    ASSERT_TRUE(peers.PumpUntil([&] { return !peers.clientPackets[1].empty(); }));
    EXPECT_EQ(peers.clientPackets[1][0]->GetMessageId(), kNetNoFreeIncomingConnections);
    EXPECT_EQ(peers.server.GetNumberOfConnections(), 1);
}

TEST(NetPeerConnection, UnansweredAttemptFailsAfterTheTimeout)
{
    // A bound socket that never answers.
    NetPeer silent;
    ASSERT_TRUE(silent.Startup(1, 0, "127.0.0.1"));
    NetPeer client;
    ASSERT_TRUE(client.Startup(1, 0, "127.0.0.1"));
    // Set before Connect and far below the loop's limit of 5000, so the failure event has ample
    // time to appear.
    client.SetTimeoutTime(300);
    ASSERT_TRUE(client.Connect("127.0.0.1", silent.GetLocalAddress().port));
    // The port was already read for Connect, so the far end can go; from here nothing is left that
    // could reply.
    silent.Shutdown(0);
    std::unique_ptr<NetPacket> packet;
    const uint32_t start = NetPeer::GetTimeMs();
    // The unsigned difference stays right when the millisecond counter wraps. The time limit turns
    // a missing event into a failed assertion instead of an endless loop.
    while (packet == nullptr && NetPeer::GetTimeMs() - start < 5000)
    {
        packet = client.Receive();
    }
    ASSERT_NE(packet, nullptr);
    EXPECT_EQ(packet->GetMessageId(), kNetConnectionAttemptFailed);
}

TEST(NetPeerConnection, TheAttemptLeavesWithTheConnectCall)
{
    // A login waits on each leg of the handshake for the next frame's poll: the first leg must not wait
    // for one too. The far end is a plain socket, so only what the Connect call itself sent reaches it.
    const int far = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(far, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ASSERT_EQ(bind(far, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    // The address was bound with port 0, which lets the system choose a free port; getsockname
    // fetches the chosen one for the Connect call.
    ASSERT_EQ(getsockname(far, reinterpret_cast<sockaddr*>(&address), &length), 0);
    NetPeer client;
    ASSERT_TRUE(client.Startup(1, 0, "127.0.0.1"));
    // The client's Receive is not called after this, so a datagram reaching the socket can't come
    // from a later poll.
    ASSERT_TRUE(client.Connect("127.0.0.1", ntohs(address.sin_port)));
    pollfd waiting{far, POLLIN, 0};
    // Returns 1 once a datagram is waiting and 0 if three seconds pass without one.
    EXPECT_EQ(poll(&waiting, 1, 3000), 1);
    close(far);
}

TEST(NetPeerConnection, SecondConnectToTheSameAddressAnswersAlreadyConnected)
{
    LoopbackPeers peers;
    ASSERT_TRUE(peers.StartServer(kPassword));
    ASSERT_TRUE(peers.ConnectClient(kPassword));
    // The call itself succeeds; the answer comes later as a packet, and the existing connection
    // must survive it.
    ASSERT_TRUE(peers.clients[0]->Connect("127.0.0.1", peers.ServerPort()));
    ASSERT_TRUE(peers.PumpUntil(
        [&] { return LoopbackPeers::Count(peers.clientPackets[0], kNetAlreadyConnected) == 1; }));
    EXPECT_EQ(peers.clients[0]->GetNumberOfConnections(), 1);
}

TEST(NetPeerDelivery, EveryReliabilityKindDelivers)
{
    struct Case
    {
        NetReliability reliability;
        // Set when each of the sent numbers must arrive.
        bool everyPacket;
        // Set when numbers must rise strictly. The sequenced kinds may skip numbers but must not
        // step back, so they have this flag without everyPacket.
        bool inOrder;
    };
    // Loopback loses nothing, yet the unreliable kinds only promise what they promise.
    const Case cases[] = {
        {NetReliability::Unreliable, false, false},       {NetReliability::UnreliableSequenced, false, true},
        {NetReliability::Reliable, true, false},          {NetReliability::ReliableOrdered, true, true},
        {NetReliability::ReliableSequenced, false, true},
    };
    LoopbackPeers peers;
    ASSERT_TRUE(peers.StartServer(kPassword));
    ASSERT_TRUE(peers.ConnectClient(kPassword));
    constexpr uint32_t kCount = 50;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.reliability));
        // Removes the connection event and the previous kind's packets; otherwise the count and
        // front() below would look at the wrong packets.
        peers.serverPackets.clear();
        for (uint32_t i = 0; i < kCount; ++i)
        {
            // Lengths run from 40 to 383 bytes, each different, so a packet's number also tells
            // its expected length.
            const auto bytes = Numbered(i, 40 + i * 7);
            ASSERT_TRUE(peers.clients[0]->Send(bytes.data(), static_cast<uint32_t>(bytes.size()),
                                               NetPriority::Medium, c.reliability, 5, peers.ServerAddress()));
        }
        // Not asserted, as kinds without everyPacket may stop short of 50; the wait then ends by
        // its time limit and the flags decide what is required.
        peers.PumpUntil([&] { return NumbersOf(peers.serverPackets).size() == kCount; }, 1000);
        const auto numbers = NumbersOf(peers.serverPackets);
        ASSERT_FALSE(numbers.empty());
        if (c.everyPacket)
        {
            // Counting distinct numbers keeps a duplicate from hiding a loss: 50 packets with one
            // repeated give 49.
            EXPECT_EQ(std::set<uint32_t>(numbers.begin(), numbers.end()).size(), kCount);
        }
        if (c.inOrder)
        {
            EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()));
            // is_sorted accepts equal neighbours, so 1, 2, 2 would pass it; comparing with the
            // distinct count rules out repeats.
            EXPECT_EQ(std::set<uint32_t>(numbers.begin(), numbers.end()).size(), numbers.size());
        }
        // The packet's bytes come through whole.
        const auto& first = peers.serverPackets.front();
        uint32_t number;
        std::memcpy(&number, first->GetData() + 1, sizeof(number));
        // The first packet need not be number 0 for unordered kinds, so the length is worked out
        // from the number it carries: number 3 gives 40 + 21 = 61.
        EXPECT_EQ(first->GetLength(), Numbered(number, 40 + number * 7).size());
    }
}

TEST(NetPeerDelivery, OrderedPacketsLargerThanOneDatagramStayInOrder)
{
    LoopbackPeers peers;
    ASSERT_TRUE(peers.StartServer(kPassword));
    ASSERT_TRUE(peers.ConnectClient(kPassword));
    constexpr uint32_t kCount = 40;
    for (uint32_t i = 0; i < kCount; ++i)
    {
        // Numbers 0, 3, 6 and so on are 9000 bytes and must be split, while the short ones between
        // them fit in one datagram. A short packet would overtake its large predecessor if the
        // receiver did not hold it back.
        const auto bytes = Numbered(i, (i % 3 == 0) ? 9000 : 20);
        ASSERT_TRUE(peers.server.Send(bytes.data(), static_cast<uint32_t>(bytes.size()), NetPriority::High,
                                      NetReliability::ReliableOrdered, 31, peers.ClientAddress(0)));
    }
    ASSERT_TRUE(peers.PumpUntil([&] { return NumbersOf(peers.clientPackets[0]).size() == kCount; }));
    const auto numbers = NumbersOf(peers.clientPackets[0]);
    for (uint32_t i = 0; i < kCount; ++i)
    {
        EXPECT_EQ(numbers[i], i);
    }
    // The event of the accepted connection comes first.
    EXPECT_EQ(peers.clientPackets[0][1]->GetLength(), 9000u);
    // Index 2 is number 1, behind the event and number 0; 1 % 3 is not 0, so it was sent with 20
    // bytes.
    EXPECT_EQ(peers.clientPackets[0][2]->GetLength(), 20u);
}

TEST(NetPeerDelivery, HigherPriorityLeavesFirst)
{
    LoopbackPeers peers;
    ASSERT_TRUE(peers.StartServer(kPassword));
    ASSERT_TRUE(peers.ConnectClient(kPassword));
    // Different ordering channels, so that only the priority decides which arrives first.
    const auto low = Numbered(1, 8);
    const auto high = Numbered(2, 8);
    ASSERT_TRUE(peers.clients[0]->Send(low.data(), 8, NetPriority::Low, NetReliability::ReliableOrdered, 1,
                                       peers.ServerAddress()));
    NetStatistics waiting;
    ASSERT_TRUE(peers.clients[0]->GetStatistics(peers.ServerAddress(), waiting));
    // Proves that the low message is still waiting when the high one is queued. Had it left at
    // once, the arrival order would say nothing about priority.
    EXPECT_EQ(waiting.messagesQueued, 1u);
    ASSERT_TRUE(peers.clients[0]->Send(high.data(), 8, NetPriority::High, NetReliability::ReliableOrdered, 2,
                                       peers.ServerAddress()));
    ASSERT_TRUE(peers.PumpUntil([&] { return NumbersOf(peers.serverPackets).size() == 2; }));
    // Number 1 was queued first, so 2 before 1 can only come from the priority.
    EXPECT_EQ(NumbersOf(peers.serverPackets), (std::vector<uint32_t>{2, 1}));
}

// Connection events are the peer's own: a packet from the far end that begins with an event's id is dropped,
// so that nobody can make the other side believe its connection was accepted, refused or lost.
TEST(NetPeerDelivery, PacketsThatLookLikeConnectionEventsAreDropped)
{
    LoopbackPeers peers;
    ASSERT_TRUE(peers.StartServer(kPassword));
    ASSERT_TRUE(peers.ConnectClient(kPassword));
    // Drops the genuine acceptance event, so that the list's size can be checked exactly below.
    peers.clientPackets[0].clear();
    for (uint8_t id = kNetConnectionRequestAccepted; id <= kNetIncompatibleProtocol; ++id)
    {
        const uint8_t forged[] = {id, 0};
        // Send takes these ids without complaint; the filtering is done by the receiving peer.
        ASSERT_TRUE(peers.server.Send(forged, sizeof forged, NetPriority::High,
                                      NetReliability::ReliableOrdered, 0, peers.ClientAddress(0)));
    }
    // Travels on the same ordered channel as the forged packets, so once it arrives they have all
    // been processed and none can still turn up late.
    const auto last = Numbered(7, 5);
    ASSERT_TRUE(peers.server.Send(last.data(), static_cast<uint32_t>(last.size()), NetPriority::High,
                                  NetReliability::ReliableOrdered, 0, peers.ClientAddress(0)));
    ASSERT_TRUE(peers.PumpUntil([&] { return !NumbersOf(peers.clientPackets[0]).empty(); }));
    ASSERT_EQ(peers.clientPackets[0].size(), 1u);
    EXPECT_EQ(peers.clientPackets[0][0]->GetMessageId(), kNetGamePacket);
    // A forged disconnection that was believed would have removed this connection.
    EXPECT_NE(peers.clients[0]->GetConnection(peers.ServerAddress()), nullptr);
    NetStatistics statistics;
    ASSERT_TRUE(peers.clients[0]->GetStatistics(peers.ServerAddress(), statistics));
    // One drop for each id in the loop's range; the number changes if ids are added between its
    // two ends.
    EXPECT_EQ(statistics.messagesDropped, 9u);
}

TEST(NetPeerDelivery, SendRefusesWhatItCannotSend)
{
    LoopbackPeers peers;
    ASSERT_TRUE(peers.StartServer(kPassword));
    ASSERT_TRUE(peers.ConnectClient(kPassword));
    NetPeer& client = *peers.clients[0];
    const uint8_t bytes[2] = {kNetGamePacket, 1};
    const NetAddress server = peers.ServerAddress();
    NetAddress nobody = server;
    // The neighbouring port has no connection, while the host stays the same, so the lookup must
    // compare ports as well.
    nobody.port = static_cast<uint16_t>(server.port + 1);
    EXPECT_FALSE(client.Send(bytes, 2, NetPriority::High, NetReliability::Reliable, 0, nobody));
    // kNetOrderingChannels is a count, so used as a channel number it is the first one out of
    // range.
    EXPECT_FALSE(
        client.Send(bytes, 2, NetPriority::High, NetReliability::Reliable, kNetOrderingChannels, server));
    // The casts make values outside the enumerations, which must be refused before anything is
    // queued with them.
    EXPECT_FALSE(client.Send(bytes, 2, static_cast<NetPriority>(4), NetReliability::Reliable, 0, server));
    EXPECT_FALSE(client.Send(bytes, 2, NetPriority::High, static_cast<NetReliability>(5), 0, server));
    EXPECT_FALSE(client.Send(bytes, 0, NetPriority::High, NetReliability::Reliable, 0, server));
    // Differs from each refused call in one argument, which shows that the connection was usable
    // and that argument alone caused the refusal.
    EXPECT_TRUE(client.Send(bytes, 2, NetPriority::High, NetReliability::Reliable, 0, server));
}

TEST(NetPeerStatistics, CountWhatWasSentAndReceived)
{
    LoopbackPeers peers;
    ASSERT_TRUE(peers.StartServer(kPassword));
    ASSERT_TRUE(peers.ConnectClient(kPassword));
    for (uint32_t i = 0; i < 10; ++i)
    {
        const auto bytes = Numbered(i, 100);
        ASSERT_TRUE(peers.clients[0]->Send(bytes.data(), 100, NetPriority::High,
                                           NetReliability::ReliableOrdered, 0, peers.ServerAddress()));
    }
    // The single unreliable message separates the total counters from the reliable ones.
    const auto unreliable = Numbered(10, 50);
    ASSERT_TRUE(peers.clients[0]->Send(unreliable.data(), 50, NetPriority::High, NetReliability::Unreliable,
                                       0, peers.ServerAddress()));
    // Both ends' counters are read only after all 11 messages have arrived, since earlier values
    // would still be moving.
    ASSERT_TRUE(peers.PumpUntil([&] { return NumbersOf(peers.serverPackets).size() == 11; }));

    NetStatistics sent;
    ASSERT_TRUE(peers.clients[0]->GetStatistics(peers.ServerAddress(), sent));
    EXPECT_EQ(sent.messagesSent, 11u);
    EXPECT_EQ(sent.reliableMessagesSent, 10u);
    // Payload only, without headers or handshake: 10 × 100 + 50 = 1050 bytes, or 8400 bits. The
    // reliable bytes leave out the last 50.
    EXPECT_EQ(sent.bitsSent, 1050u * 8);
    EXPECT_EQ(sent.reliableBytesSent, 1000u);
    EXPECT_GT(sent.mtu, 0u);
    NetStatistics received;
    ASSERT_TRUE(peers.server.GetStatistics(peers.ClientAddress(0), received));
    EXPECT_EQ(received.messagesReceived, 11u);
    EXPECT_EQ(received.bitsReceived, 1050u * 8);
    EXPECT_EQ(received.reliableMessagesReceived, 10u);
    EXPECT_EQ(received.reliableBytesReceived, 1000u);
    // No connection has a default address, so there are no statistics to fill in.
    EXPECT_FALSE(peers.server.GetStatistics(NetAddress{}, received));

    // The keys and widths the statistics request reads.
    std::vector<std::pair<std::u16string, bool>> keys;
    received.ForEachKey([&](const char16_t* key, uint64_t, bool wide) { keys.emplace_back(key, wide); });
    const std::set<std::u16string> wideKeys = {u"be", u"cd", u"bb", u"dc"};
    const std::set<std::u16string> narrowKeys = {u"aa", u"cb", u"ab", u"db", u"da", u"ae", u"af",
                                                 u"bc", u"bd", u"bg", u"bh", u"ga", u"gb"};
    for (const auto& [key, wide] : keys)
    {
        // A key is wide exactly when it is in wideKeys; the failing key is narrowed to char just
        // for the message.
        EXPECT_EQ(wide, wideKeys.count(key) == 1) << std::string(key.begin(), key.end());
    }
    for (const auto& key : narrowKeys)
    {
        EXPECT_EQ(
            std::count_if(keys.begin(), keys.end(), [&](const auto& entry) { return entry.first == key; }),
            1);
    }
    // With the 13 narrow keys found once each, a total of 17 leaves room for four more entries.
    EXPECT_EQ(keys.size(), wideKeys.size() + narrowKeys.size());
}

TEST(NetPeerDisconnect, NotifiedCloseReachesBothEnds)
{
    LoopbackPeers peers;
    ASSERT_TRUE(peers.StartServer(kPassword));
    ASSERT_TRUE(peers.ConnectClient(kPassword));
    // The second argument asks for the far end to be told. The side that closes also gets the
    // notification as a packet.
    peers.clients[0]->CloseConnection(peers.ServerAddress(), true);
    ASSERT_TRUE(peers.PumpUntil(
        [&]
        {
            return LoopbackPeers::Count(peers.serverPackets, kNetDisconnectionNotification) == 1 &&
                   LoopbackPeers::Count(peers.clientPackets[0], kNetDisconnectionNotification) == 1;
        }));
    EXPECT_EQ(peers.server.GetNumberOfConnections(), 0);
    EXPECT_EQ(peers.clients[0]->GetNumberOfConnections(), 0);
}

TEST(NetPeerDisconnect, SilentCloseIsLostForTheFarEndOnly)
{
    LoopbackPeers peers;
    ASSERT_TRUE(peers.StartServer(kPassword));
    ASSERT_TRUE(peers.ConnectClient(kPassword));
    peers.server.CloseConnection(peers.ClientAddress(0), false);
    // Without notification the closing side forgets the connection within the call, before any
    // pumping.
    EXPECT_EQ(peers.server.GetNumberOfConnections(), 0);
    // Nobody told the client, so it must find out by itself and reports a loss, not a
    // disconnection.
    ASSERT_TRUE(peers.PumpUntil(
        [&] { return LoopbackPeers::Count(peers.clientPackets[0], kNetConnectionLost) == 1; }));
    EXPECT_TRUE(peers.serverPackets.size() == 1); // only the earlier acceptance
}

TEST(NetPeerDisconnect, ShutdownTellsTheFarEnd)
{
    LoopbackPeers peers;
    ASSERT_TRUE(peers.StartServer(kPassword));
    ASSERT_TRUE(peers.ConnectClient(kPassword));
    peers.clients[0]->Shutdown(100);
    // The peer is inactive as soon as Shutdown returns; the server learns of it in the pumping
    // below.
    EXPECT_FALSE(peers.clients[0]->IsActive());
    ASSERT_TRUE(peers.PumpUntil(
        [&] { return LoopbackPeers::Count(peers.serverPackets, kNetDisconnectionNotification) == 1; }));
}
