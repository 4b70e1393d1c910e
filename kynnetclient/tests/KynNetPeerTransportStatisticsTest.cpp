#include "kynnetclient/KynNetPeerTransport.h"
#include "kynnetclient/KynPacketIds.h"
#include "kynutil/KynNameValue.h"
#include "platform/network/KynNetBase.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

using namespace PlatformNetwork;

namespace
{
constexpr char kPassword[] = "statistics-pass";

// The far end: accepts the client, keeps what it receives and can answer.
class EchoServer : public KynNetBase
{
public:
    EchoServer() : KynNetBase(kPassword, 2000) {}
    void OnConnectionAcquired(const NetAddress&, int32_t connectionId) override { client = connectionId; }
    void OnConnectionDropped(const NetAddress&, int32_t, int32_t) override { client = kNoConnection; }
    bool Update() override
    {
        while (KynNetPacket packet = Receive())
        {
            if (packet.IsUserPacket())
            {
                ++received;
            }
        }
        return true;
    }

    int32_t client = kNoConnection;
    int received = 0;
};

// A client transport connected to the server over 127.0.0.1, both polled on this thread.
class TransportStatistics : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setUpAt = std::chrono::steady_clock::now();
        ASSERT_TRUE(server.Startup(4, 0));
        ASSERT_TRUE(transport.Connect(KYN_CONN_WORLD, "127.0.0.1", server.GetOwnPort(), kPassword));
        ASSERT_TRUE(
            PumpUntil([this] { return transport.IsConnected(KYN_CONN_WORLD) && server.client >= 0; }));
    }

    // Polls the client, and the server unless it is told to stay silent, until done or a generous limit.
    bool PumpUntil(const std::function<bool()>& done, bool pollServer = true)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < end)
        {
            if (pollServer)
            {
                server.Update();
            }
            KynNetTransport::Event event;
            while (transport.Receive(event))
            {
                if (event.kind == KynNetTransport::EventKind::Packet)
                {
                    ++packetsIn;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    KynNameValue Figures()
    {
        KynNameValue figures;
        EXPECT_TRUE(transport.GetStatistics(KYN_CONN_WORLD, figures));
        return figures;
    }

    EchoServer server;
    KynNetPeerTransport transport{2000};
    int packetsIn = 0;
    // Before the connection began: its life is never longer than the time since.
    std::chrono::steady_clock::time_point setUpAt;
};

// What each key holds is what the statistics page's label says of it.
TEST_F(TransportStatistics, KeysHoldTheFiguresTheirLabelsName)
{
    const std::vector<uint8_t> message(100, 7);
    for (int i = 0; i < 10; ++i)
    {
        ASSERT_TRUE(
            transport.Send(KYN_CONN_WORLD, message.data(), 100, 1, KynNetTransport::RELIABLE_ORDERED, 0));
    }
    const std::vector<uint8_t> answer(40, 9);
    ASSERT_TRUE(PumpUntil([this] { return server.received == 10; }));
    for (int i = 0; i < 5; ++i)
    {
        ASSERT_TRUE(server.Send(answer.data(), 40, NetPriority::High, NetReliability::ReliableOrdered, 0,
                                server.client));
    }
    ASSERT_TRUE(PumpUntil([this] { return packetsIn == 5; }));
    const KynNameValue figures = Figures();
    const auto elapsedMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - setUpAt).count();

    // Each message goes with its packet-kind byte in front.
    EXPECT_EQ(figures.GetInt64(u"be"), 10 * 101 * 8) << "bits sent";
    EXPECT_EQ(figures.GetInt64(u"bb"), 5 * 41 * 8) << "bits received";
    EXPECT_EQ(figures.GetInt32(u"aa"), 10) << "messages sent";
    EXPECT_EQ(figures.GetInt32(u"ab"), 5) << "messages received";
    // One acknowledgement per reliable message received, the server's answer to the password among them.
    EXPECT_EQ(figures.GetInt32(u"cb"), 6) << "acknowledgements sent";
    EXPECT_EQ(figures.GetInt64(u"cd"), 6 * 8 * 8) << "acknowledgement bits sent";
    EXPECT_EQ(figures.GetInt32(u"da"), 0) << "nothing waits";
    EXPECT_EQ(figures.GetInt32(u"db"), 0) << "nothing was lost on the loopback";
    EXPECT_EQ(figures.GetInt64(u"dc"), 0);
    // Datagrams: at least one carried the messages each way, and each carries at most one message here.
    EXPECT_GE(figures.GetInt32(u"ae"), 1);
    EXPECT_GE(figures.GetInt32(u"af"), 5);
    // Rates average over the connection's life, which began after setUpAt: the rate is at least the bits over
    // the time since (whole milliseconds on both sides, so two more of them at most).
    EXPECT_GT(figures.GetInt32(u"bc"), 0);
    EXPECT_GE(figures.GetInt32(u"bc"), 10 * 101 * 8 * 1000 / (elapsedMs + 2));
    EXPECT_GT(figures.GetInt32(u"bd"), 0);
    EXPECT_LE(figures.GetInt32(u"bd"), figures.GetInt32(u"bc"));
    // Transport headers and acknowledgements ride on top of the messages.
    EXPECT_GE(figures.GetInt32(u"bg"), figures.GetInt32(u"bc"));
    EXPECT_GE(figures.GetInt32(u"bh"), figures.GetInt32(u"bd"));
    EXPECT_EQ(figures.GetInt32(u"ga"), transport.GetPing(KYN_CONN_WORLD)) << "average ping";
    EXPECT_GT(figures.GetInt32(u"ga"), 0);
    EXPECT_GT(figures.GetInt32(u"gb"), 0) << "last ping";
}

// A far end that does not answer makes the transport send its reliable commands again; the resent figures
// count them, and bits resent stay in bits like bits sent.
TEST_F(TransportStatistics, UnansweredReliableMessagesCountAsResent)
{
    const std::vector<uint8_t> message(200, 3);
    ASSERT_TRUE(transport.Send(KYN_CONN_WORLD, message.data(), 200, 1, KynNetTransport::RELIABLE_ORDERED, 0));
    ASSERT_TRUE(PumpUntil([this] { return Figures().GetInt32(u"db") >= 1; }, false));
    const KynNameValue figures = Figures();
    const int32_t resent = figures.GetInt32(u"db");
    // The message with its kind byte and the transport's command header, each time it went again.
    EXPECT_GE(figures.GetInt64(u"dc"), int64_t{resent} * 201 * 8);
    EXPECT_LE(figures.GetInt64(u"dc"), int64_t{resent} * (201 + 32) * 8);
    EXPECT_EQ(figures.GetInt64(u"be"), 201 * 8);
}
} // namespace
