// Round-trip time of one reliable ordered packet over loopback: through the peer (handshake, channels,
// priorities, event packets) and through bare ENet with the same channel and flags, each against an echo
// thread of its own kind.
#include "kynutil/testing/KynBenchRatios.h"
#include "platform/network/NetPeer.h"

#include <benchmark/benchmark.h>
#include <enet/enet.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace PlatformNetwork;

namespace
{
const std::string kPassword = "bench-password";

// Sends one packet at a time and waits for its echo, so the figure is latency, not throughput.
// Connecting happens before the timed loop.
void PeerRoundTrip(benchmark::State& state)
{
    NetPeer server;
    server.Startup(1, 0, "127.0.0.1");
    server.SetIncomingPassword(kPassword);
    server.SetMaximumIncomingConnections(1);
    // Startup was given port 0, meaning any free port, so the client has to ask which one the
    // socket got.
    const uint16_t port = server.GetLocalAddress().port;
    // Shared by both threads, hence atomic: this thread clears it to end the echo loop.
    std::atomic<bool> running{true};
    std::thread echo(
        [&]
        {
            while (running)
            {
                while (auto packet = server.Receive())
                {
                    // Receive hands out connection events too; only game packets are echoed.
                    if (packet->GetMessageId() == kNetGamePacket)
                    {
                        server.Send(packet->GetData(), packet->GetLength(), NetPriority::High,
                                    NetReliability::ReliableOrdered, 0, packet->GetAddress());
                    }
                }
                std::this_thread::yield();
            }
        });

    NetPeer client;
    client.Startup(1, 0, "127.0.0.1");
    // The same password as the server's, since the peer gives it when connecting.
    client.SetIncomingPassword(kPassword);
    client.Connect("127.0.0.1", port);
    NetAddress to;
    NetAddress::Resolve("127.0.0.1", port, to);
    bool connected = false;
    // The peer moves nothing between calls of Receive, so the handshake advances only while both
    // sides keep polling.
    while (!connected)
    {
        auto packet = client.Receive();
        connected = packet != nullptr && packet->GetMessageId() == kNetConnectionRequestAccepted;
    }
    std::vector<uint8_t> payload(static_cast<size_t>(state.range(0)), 7);
    // The kind byte is part of the measured size: for 32 it is followed by 31 bytes of 7. Without
    // it the echo thread would not answer and the wait below would not end.
    payload[0] = kNetGamePacket;
    for (auto _ : state)
    {
        client.Send(payload.data(), static_cast<uint32_t>(payload.size()), NetPriority::High,
                    NetReliability::ReliableOrdered, 0, to);
        std::unique_ptr<NetPacket> answer;
        while (answer == nullptr)
        {
            answer = client.Receive();
        }
        benchmark::DoNotOptimize(answer->GetData());
    }
    // The echo thread uses the server by reference, so it has to be joined before the server goes
    // out of scope.
    running = false;
    echo.join();
}

void BareRoundTrip(benchmark::State& state)
{
    enet_initialize();
    ENetAddress address{};
    enet_address_set_host(&address, "127.0.0.1");
    address.port = 0;
    // Room for one peer and two channels, numbered 0 and 1, with no bandwidth limit either way.
    ENetHost* server = enet_host_create(&address, 1, 2, 0, 0);
    ENetAddress bound{};
    enet_socket_get_address(server->socket, &bound);
    std::atomic<bool> running{true};
    std::thread echo(
        [&]
        {
            ENetEvent event;
            while (running)
            {
                // A time-out of 0 makes this a poll; the inner loop drains what waits before the
                // thread yields.
                while (enet_host_service(server, &event, 0) > 0)
                {
                    if (event.type == ENET_EVENT_TYPE_RECEIVE)
                    {
                        // ENet copies the bytes into the new packet, so the received one can be
                        // destroyed below while the answer is still on its way.
                        ENetPacket* back = enet_packet_create(event.packet->data, event.packet->dataLength,
                                                              ENET_PACKET_FLAG_RELIABLE);
                        enet_peer_send(event.peer, 1, back);
                        // Puts the answer on the wire now instead of at the next service call,
                        // which would add to the round trip.
                        enet_host_flush(server);
                        enet_packet_destroy(event.packet);
                    }
                }
                std::this_thread::yield();
            }
        });

    ENetHost* client = enet_host_create(nullptr, 1, 2, 0, 0);
    ENetAddress to{};
    enet_address_set_host(&to, "127.0.0.1");
    to.port = bound.port;
    ENetPeer* peer = enet_host_connect(client, &to, 2, 0);
    ENetEvent event;
    // Servicing the host is what drives the handshake; each call waits up to 1 ms for an event.
    while (!(enet_host_service(client, &event, 1) > 0 && event.type == ENET_EVENT_TYPE_CONNECT))
    {
    }
    std::vector<uint8_t> payload(static_cast<size_t>(state.range(0)), 7);
    for (auto _ : state)
    {
        // A new packet for each round, because ENet takes ownership of a packet once it is queued
        // for sending.
        ENetPacket* packet = enet_packet_create(payload.data(), payload.size(), ENET_PACKET_FLAG_RELIABLE);
        enet_peer_send(peer, 1, packet);
        enet_host_flush(client);
        bool answered = false;
        while (!answered)
        {
            // Events other than a received packet do not end the round.
            if (enet_host_service(client, &event, 0) > 0 && event.type == ENET_EVENT_TYPE_RECEIVE)
            {
                benchmark::DoNotOptimize(event.packet->data);
                enet_packet_destroy(event.packet);
                answered = true;
            }
        }
    }
    running = false;
    echo.join();
    // The echo thread has ended and no longer services the server, so the connection is dropped
    // without a disconnect exchange. Both hosts are destroyed only after the join, as an ENet host
    // must not be used by two threads at once.
    enet_peer_reset(peer);
    enet_host_destroy(client);
    enet_host_destroy(server);
}
} // namespace

// A round trip waits on the echo thread being run again: on a loaded machine single runs scatter widely, so
// each case is timed several times and the two sides compared by their medians.
constexpr int kRepetitions = 7;
// Wall time is used because part of each round trip runs on the echo thread, which the CPU time of
// the benchmark's own thread leaves out.
BENCHMARK(PeerRoundTrip)
    ->Arg(32)
    ->Arg(1024)
    ->UseRealTime()
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(BareRoundTrip)
    ->Arg(32)
    ->Arg(1024)
    ->UseRealTime()
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);

// Each pair sets the peer against bare ENet at the same payload size, 32 with 32 and 1024 with
// 1024.
int main(int argc, char** argv)
{
    return KynBenchRatios::Main(
        argc, argv, {{"PeerRoundTrip/32", "BareRoundTrip/32"}, {"PeerRoundTrip/1024", "BareRoundTrip/1024"}});
}
