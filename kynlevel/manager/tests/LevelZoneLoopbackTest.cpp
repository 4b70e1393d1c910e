// The zone road as the local test server drives it: the network client over the networking kit on 127.0.0.1
// logs in, the server's zone order reaches the level interface and the resource manager, the shipped sample
// zone is read from its files, and the level's zone-loaded notice goes back to the server as the client's
// load completion, which the server answers with the player's ghost.
#include "ZoneLoadingSupport.h"

#include "client/GetCfgDataMsg.h"
#include "kynnetclient/KYNNetworkInterface.h"
#include "kynnetclient/KynClientGhostManager.h"
#include "kynnetclient/KynNetClient.h"
#include "kynnetclient/KynNetPeerTransport.h"
#include "kynnetclient/NetworkConnectAuthMsg.h"
#include "kyntestserver/KynTestServerHost.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace
{
// ZoneLoadingFixture with the real network interface in place of the journaling one, logged in to the test
// server on loopback ports of its own with the server's first character.
class ZoneLoopbackFixture : public ZoneLoadingFixture
{
public:
    ZoneLoopbackFixture()
    {
        table.UnregisterInterface(&network);
        config.answer = [this](BaseMessage& message)
        {
            if (message.msgID != GetCfgDataMsg::kID)
            {
                return false;
            }
            host.WriteClientSettings(static_cast<GetCfgDataMsg&>(message).cfgData, "loopback-pass", u"Alpha");
            return true;
        };
    }
    ~ZoneLoopbackFixture()
    {
        if (client)
        {
            table.UnregisterInterface(client.get());
            client.reset();
        }
    }

    // False when the server cannot listen.
    bool Connect()
    {
        if (!host.Start(0, 0))
        {
            return false;
        }
        host.GetServer().SetWorldAddress(u"127.0.0.1", host.GetWorldPort());
        // The player's avatar alone.
        host.GetServer().SetOtherPlayerLifetime(-1.0f);
        client = std::make_unique<KYNNetworkInterface>(table, std::make_unique<KynNetPeerTransport>(2000));
        table.RegisterInterface(client.get());
        NetworkConnectAuthMsg connect;
        connect.loginName = u"tester";
        connect.password = u"Secret-Pass";
        return table.SendInterfaceMessage(KYN_INTERFACE_NETWORK, &connect, KYN_MSG_SITE);
    }

    // Server, client and the loading frames in turn until done, for at most ten seconds.
    bool PumpUntil(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < end)
        {
            host.Poll();
            client->Run(0, 0.016f);
            LoadingFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    KynTestServerHost host{"loopback-pass"};
    std::unique_ptr<KYNNetworkInterface> client;
};
} // namespace

TEST(LevelZoneLoopback, TheTestServersZoneOrderEntersTheSampleZoneAndIsAnsweredWithTheGhost)
{
    ZoneLoopbackFixture fixture;
    fixture.ShipSampleZone();
    ASSERT_TRUE(fixture.Connect());
    const KynTestServer& server = fixture.host.GetServer();
    KynClientGhostManager& ghosts = fixture.client->GetClient().GetGhostManager();
    ASSERT_TRUE(fixture.PumpUntil([&] { return ghosts.GetWaitingCount() == 1; }))
        << "logged in " << server.GetReceived().loggedIn << ", loads complete "
        << server.GetReceived().levelLoadsComplete;

    // The order unloaded the old zone and asked for the new one; the road ran through to the scene record.
    EXPECT_EQ(server.GetReceived().loggedIn, server.GetCharacters()[0].objectID);
    const auto unload = std::find(fixture.journal.begin(), fixture.journal.end(), "send 8 7184");
    const auto zoneData = std::find(fixture.journal.begin(), fixture.journal.end(), "send 8 7187");
    ASSERT_NE(unload, fixture.journal.end());
    EXPECT_LT(unload, zoneData);
    EXPECT_EQ(fixture.RoadMessages(),
              (std::vector<std::string>{"7187", "7001", "7002", "7002", "7002", "7002", "7003", "7003",
                                        "7003", "7003", "7185"}));
    Zone* zone = fixture.Manager().GetCurrentZone();
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->GetZoneID().mapID, 1000);
    EXPECT_TRUE(fixture.Manager().GetTerrain().IsComplete());
    EXPECT_EQ(server.GetReceived().levelLoadsComplete, 1u);
    EXPECT_EQ(server.GetReceived().malformed, 0u);
}
