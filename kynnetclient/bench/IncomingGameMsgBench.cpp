/*
 * Measures the cost of a game message at three depths: a ready packet handed straight to the
 * client, a round trip through a test server on the loopback address, and an echo between two bare
 * network bases. In the first two, a game-object interface is registered in a table and given one
 * object, whose component adds up the effect ids it receives; that sum is the proof of delivery.
 * EffectPacket supplies the bytes for the first and third. The second and third have no thread of
 * their own for either end: PumpUntil polls both ends until a condition holds.
 */
#include "gamemessages/AddObject.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/PlayFXEffect.h"
#include "kyngame/KYNComponent.h"
#include "kyngame/KYNDeleteAllGameObjects.h"
#include "kyngame/KYNGameObjInterface.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/NetworkSendGameMessageMsg.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynnetclient/KynNetClient.h"
#include "kynnetclient/KynNetPeerTransport.h"
#include "kynnetclient/KynNetTransport.h"
#include "kynnetclient/KynPacketIds.h"
#include "kynnetclient/NetworkConnectAuthMsg.h"
#include "kyntestserver/KynTestServerHost.h"
#include "platform/network/KynNetBase.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace
{
// The game-object interface without the process's game data.
class BenchGameObjInterface : public KYNGameObjInterface
{
public:
    using KYNGameObjInterface::KYNGameObjInterface;
    void CreateDataCache() override {}
};

// A component whose handler takes the effect's id.
class EffectComponent : public KYNComponent
{
public:
    void Startup(KYNGameObject* owner) override
    {
        KYNComponent::Startup(owner);
        RegisterMessage(PlayFXEffect(), &EffectComponent::OnPlayFXEffect);
    }
    bool OnPlayFXEffect(GameMessageBase& message)
    {
        // Adding the id instead of counting calls lets the caller notice a wrongly decoded message
        // as well as a lost one.
        handled += static_cast<PlayFXEffect&>(message).effectID;
        return true;
    }
    int64_t handled = 0;
};

// A transport with no server behind it: the benchmark hands packets to the client itself.
class NoTransport : public KynNetTransport
{
public:
    // Nothing comes in through Receive and nothing leaves through Send, so the client's only input
    // is what the benchmark passes to HandlePacket.
    bool Connect(int32_t, const std::string&, uint16_t, const std::string&) override { return false; }
    void Close(int32_t) override {}
    bool IsConnected(int32_t) const override { return false; }
    bool Send(int32_t, const uint8_t*, uint32_t, int32_t, int32_t, int32_t) override { return false; }
    bool Receive(Event&) override { return false; }
    int32_t GetPing(int32_t) const override { return -1; }
    bool GetStatistics(int32_t, KynNameValue&) const override { return false; }
    void SetConstructionHandler(PlatformNetwork::ReplicaConstructionHandler*) override {}
    int32_t GetConnectionRole(const PlatformNetwork::NetConnection*) const override { return -1; }
};

// Builds header, payload length, target object, message id and payload, in that order. The effect
// is serialised into its own stream first because its length has to be written ahead of it.
std::vector<uint8_t> EffectPacket(KYNOBJID target)
{
    PlayFXEffect effect;
    effect.effectID = 3;
    effect.name = "sparkle";
    BitStream payload;
    effect.serialize(payload);
    BitStream packet;
    PacketHeader header;
    header.connectionType = KYN_CONN_CLIENT;
    header.packetID = MSG_CLIENT_GAME_MSG;
    header.Write(packet);
    // The length covers the serialised effect alone, not the target or the message id that follow.
    packet.Write(payload.GetNumberOfBytesUsed());
    packet.Write(target);
    packet.Write(static_cast<int32_t>(PlayFXEffect::kID));
    packet.WriteBytes(payload.GetData(), payload.GetNumberOfBytesUsed());
    return std::vector<uint8_t>(packet.GetData(), packet.GetData() + packet.GetNumberOfBytesUsed());
}

void BM_IncomingGameMessageToComponentHandler(benchmark::State& state)
{
    KYNInterfaceTable table;
    BenchGameObjInterface objects(&table);
    table.RegisterInterface(&objects);
    objects.Startup();
    const KYNOBJID id = 4242;
    auto object = std::make_unique<KYNGameObject>(id, KynNameValue(), -1, 0, &table);
    auto component = std::make_unique<EffectComponent>();
    // Kept because the unique_ptr is moved away on the next line. It is last read before
    // KYNDeleteAllGameObjects is sent.
    EffectComponent* handler = component.get();
    object->AddComponent(std::move(component));
    object->StartComponent(handler);
    GameMsgWrapper<AddObject> add(id);
    // After the release nothing in this function owns the object; it is handed over through the
    // message.
    add.msg.object = object.release();
    objects.iSendMessage(&add);

    NoTransport transport;
    // The client holds references to the transport and the table, so both are declared before it
    // and destroyed after it.
    KynNetClient client(transport, table, KynNetSettings());
    // Built outside the timed loop, so that serialising is not part of the measurement.
    const std::vector<uint8_t> packet = EffectPacket(id);
    for (auto _ : state)
    {
        client.HandlePacket(KYN_CONN_WORLD, packet.data(), static_cast<uint32_t>(packet.size()));
    }
    // Each delivery adds the packet's effect id, 3, so 1000 iterations must leave exactly 3000. A
    // lost or repeated message changes the sum.
    if (handler->handled != 3 * static_cast<int64_t>(state.iterations()))
    {
        // This only marks the run as failed; control goes on, so the teardown below still happens.
        state.SkipWithError("a message did not reach its handler");
    }
    state.SetItemsProcessed(state.iterations());
    // The objects go while their interface is still running and registered; only then is it shut
    // down and taken out of the table.
    KYNDeleteAllGameObjects all;
    objects.iSendMessage(&all);
    objects.Shutdown();
    table.UnregisterInterface(&objects);
}
BENCHMARK(BM_IncomingGameMessageToComponentHandler);

// Polls without sleeping, so no sleep interval is added to the measured time, and gives up after
// five seconds. The condition is tested before the first poll and once more at the end, so it must
// be free of side effects. If the last poll starts at 4.9 seconds and meets the condition at 5.1,
// the result is still true.
bool PumpUntil(const std::function<void()>& poll, const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < end)
    {
        poll();
    }
    return done();
}

// A game message from the client to the test server and its echo back to the game-object interface, over
// the networking kit on 127.0.0.1.
void BM_LoopbackGameMessageRoundTrip(benchmark::State& state)
{
    KynTestServerHost host("bench");
    if (!host.Start(0, 0))
    {
        state.SkipWithError("the test server does not listen");
        return;
    }
    // The client's settings below carry only the authentication port, so the world server's
    // address must be known to the host before the login starts.
    host.GetServer().SetWorldAddress(u"127.0.0.1", host.GetWorldPort());
    KYNInterfaceTable table;
    BenchGameObjInterface objects(&table);
    table.RegisterInterface(&objects);
    objects.Startup();
    auto object = std::make_unique<KYNGameObject>(4242, KynNameValue(), -1, 0, &table);
    auto component = std::make_unique<EffectComponent>();
    EffectComponent* handler = component.get();
    object->AddComponent(std::move(component));
    object->StartComponent(handler);
    GameMsgWrapper<AddObject> add(4242);
    add.msg.object = object.release();
    objects.iSendMessage(&add);

    KynNetPeerTransport transport(2000);
    KynNetSettings settings;
    settings.authServerPort = host.GetAuthPort();
    settings.connectionPassword = "bench";
    KynNetClient client(transport, table, settings);
    client.ConnectAuth(u"tester", u"Secret-Pass");
    // Host and client advance in turn on this one thread, so neither may block waiting for the
    // other.
    auto poll = [&]
    {
        host.Poll();
        client.Update();
    };
    // The character list comes last in the login, after the world server's handshake, so its
    // arrival shows that the connection game messages use is up.
    if (!PumpUntil(poll, [&] { return client.GetCharacters().size() == 4; }))
    {
        state.SkipWithError("the client does not log in");
        return;
    }
    PlayFXEffect effect;
    // Must not be 0: the loop below recognises the echo by a change in the handler's sum, and an
    // id of 0 would leave it unchanged until the time limit.
    effect.effectID = 1;
    for (auto _ : state)
    {
        const int64_t before = handler->handled;
        client.SendGameMessage(effect, 4242);
        PumpUntil(poll, [&] { return handler->handled != before; });
    }
    KYNDeleteAllGameObjects all;
    objects.iSendMessage(&all);
    objects.Shutdown();
    table.UnregisterInterface(&objects);
}
BENCHMARK(BM_LoopbackGameMessageRoundTrip)->Unit(benchmark::kMicrosecond);

// The same round trip between two bare network bases: the kit's share of the time above.
void BM_LoopbackBareKitEcho(benchmark::State& state)
{
    KynNetBase server("bench");
    KynNetBase client("bench");
    // Evaluation stops at the first failure, so the server's port is read only after the server
    // has started.
    if (!server.Startup(2, 0) || !client.Startup(1, 0) || !client.Connect("127.0.0.1", server.GetOwnPort()))
    {
        state.SkipWithError("the peers do not start");
        return;
    }
    int32_t serverSide = KynNetBase::kNoConnection;
    int32_t clientSide = KynNetBase::kNoConnection;
    auto poll = [&]
    {
        while (KynNetPacket packet = server.Receive())
        {
            if (packet.IsUserPacket())
            {
                // Echoes the bytes undecoded to whichever connection sent them, with the same
                // priority, reliability and channel as the client's own send.
                server.Send(packet.GetData(), packet.GetLength(), PlatformNetwork::NetPriority::High,
                            PlatformNetwork::NetReliability::ReliableOrdered, 0, packet.GetConnectionId());
            }
            else
            {
                serverSide = packet.GetConnectionId();
            }
        }
    };
    bool echoed = false;
    auto pollBoth = [&]
    {
        poll();
        while (KynNetPacket packet = client.Receive())
        {
            if (packet.IsUserPacket())
            {
                echoed = true;
            }
            else
            {
                clientSide = packet.GetConnectionId();
            }
        }
    };
    // Either end may learn of the connection first, so both ids must be set before the timed loop
    // sends to clientSide.
    if (!PumpUntil(
            pollBoth, [&]
            { return serverSide != KynNetBase::kNoConnection && clientSide != KynNetBase::kNoConnection; }))
    {
        state.SkipWithError("the peers do not connect");
        return;
    }
    const std::vector<uint8_t> packet = EffectPacket(4242);
    for (auto _ : state)
    {
        // Cleared before the send; otherwise the previous iteration's true would end the wait at
        // once and nothing would be measured.
        echoed = false;
        client.Send(packet.data(), static_cast<uint32_t>(packet.size()), PlatformNetwork::NetPriority::High,
                    PlatformNetwork::NetReliability::ReliableOrdered, 0, clientSide);
        PumpUntil(pollBoth, [&] { return echoed; });
    }
}
BENCHMARK(BM_LoopbackBareKitEcho)->Unit(benchmark::kMicrosecond);
} // namespace
