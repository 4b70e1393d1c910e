#include "NetTestSupport.h"

#include "client/GetCfgDataMsg.h"
#include "gamemessages/PlayFXEffect.h"
#include "kyngame/NetworkSendGameMessageMsg.h"
#include "kynnetclient/KYNNetworkInterface.h"
#include "kynnetclient/KynClientGhostManager.h"
#include "kynnetclient/KynNetClient.h"
#include "kynnetclient/KynNetPeerTransport.h"
#include "kynnetclient/NetworkAssignGhostObjectMsg.h"
#include "kynnetclient/NetworkCharacterLoginMsg.h"
#include "kynnetclient/NetworkConnectAuthMsg.h"
#include "kynnetclient/NetworkMsg8012.h"
#include "kynnetclient/NetworkMsg8016.h"
#include "kynnetclient/NetworkSendChatMsg.h"
#include "kynnetclient/NetworkZoneLoadedMsg.h"
#include "kyntestserver/KynTestServerHost.h"
#include "kynui/UICharacterList.h"
#include "kynui/UISetLoginError.h"
#include "kynui/UISetLoginFeedback.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{
// The client over the networking kit against the test server on 127.0.0.1, both polled on this thread.
class NetClientLoopback : public ::testing::Test
{
protected:
    void Start(const std::string& clientPassword, const std::u16string& autoLoginCharacter = u"")
    {
        ASSERT_TRUE(host.Start(0, 0));
        host.GetServer().SetWorldAddress(u"127.0.0.1", host.GetWorldPort());
        config.answer = [this, clientPassword, autoLoginCharacter](BaseMessage& message)
        {
            if (message.msgID != GetCfgDataMsg::kID)
            {
                return false;
            }
            KynNameValue& values = static_cast<GetCfgDataMsg&>(message).cfgData;
            values.SetUInt32(u"AUTHSERVERPORT", static_cast<uint32_t>(host.GetAuthPort()));
            values.SetString(u"NET_CONNECTION_PASSWORD", clientPassword);
            values.SetWString(u"AUTOLOGIN_CHARACTERNAME", autoLoginCharacter);
            return true;
        };
        loginScreen.Attach(ui);
        for (RecordingInterface* iface : {&config, &ui, &level, &gameObjects, &resources})
        {
            table.RegisterInterface(iface);
        }
        network = std::make_unique<KYNNetworkInterface>(table, std::make_unique<KynNetPeerTransport>(2000));
        table.RegisterInterface(network.get());
    }
    ~NetClientLoopback() override { table.Reset(); }

    bool PumpUntil(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done() && std::chrono::steady_clock::now() < end)
        {
            host.Poll();
            network->Run(0, 0.016f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    bool Send(BaseMessage& message)
    {
        return table.SendInterfaceMessage(KYN_INTERFACE_NETWORK, &message, KYN_MSG_SITE);
    }
    void LogIn(const std::u16string& password)
    {
        NetworkConnectAuthMsg connect;
        connect.loginName = u"tester";
        connect.password = password;
        Send(connect);
    }
    bool SawGameMessage(int32_t id) const
    {
        for (const RecordingInterface::Seen& seen : gameObjects.seenMessages)
        {
            if (seen.gameMessageID == id)
            {
                return true;
            }
        }
        return false;
    }

    KynTestServerHost host{"loopback-pass"};
    KYNInterfaceTable table;
    RecordingInterface config{KYN_INTERFACE_CONFIG};
    RecordingInterface ui{KYN_INTERFACE_UI};
    RecordingInterface level{KYN_INTERFACE_LEVEL};
    RecordingInterface gameObjects{KYN_INTERFACE_GAMEOBJ};
    RecordingInterface resources{KYN_INTERFACE_RESMGR};
    std::unique_ptr<KYNNetworkInterface> network;
    LoginRecord loginScreen;
    std::vector<int32_t>& feedback = loginScreen.feedback;
    std::vector<int32_t>& errors = loginScreen.errors;
    std::vector<UICharacterList>& lists = loginScreen.lists;
};

TEST_F(NetClientLoopback, LogsInPlaysAndTalksOverTheKit)
{
    Start("loopback-pass");
    LogIn(u"wrong");
    ASSERT_TRUE(PumpUntil([this] { return !feedback.empty() && feedback.back() == 7; }));
    EXPECT_EQ(1u, host.GetServer().GetReceived().refusedLogins);

    feedback.clear();
    LogIn(u"Secret-Pass");
    ASSERT_TRUE(PumpUntil([this] { return !lists.empty(); }));
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3, 4, 5, 6}), feedback);
    ASSERT_EQ(4, lists[0].count);
    EXPECT_EQ(std::u16string(u"Charlie"), lists[0].records[2].name);
    NetworkMsg8016 statistics;
    Send(statistics);
    EXPECT_TRUE(statistics.statistics.HasKey(u"bb"));
    NetworkMsg8012 ping;
    Send(ping);
    EXPECT_GE(ping.ping, 0);

    NetworkCharacterLoginMsg login;
    login.characterID = lists[0].records[0].objectID;
    Send(login);
    ASSERT_TRUE(PumpUntil([this] { return !resources.seenMessages.empty(); }));
    NetworkZoneLoadedMsg loaded;
    loaded.zoneID = {1000, 0, 0};
    loaded.revision = 7;
    Send(loaded);
    KynClientGhostManager& ghosts = network->GetClient().GetGhostManager();
    ASSERT_TRUE(PumpUntil([&] { return ghosts.GetWaitingCount() == 1; }));
    NetworkAssignGhostObjectMsg assign;
    assign.objectID = login.characterID;
    EXPECT_TRUE(Send(assign));
    EXPECT_TRUE(SawGameMessage(138));
    EXPECT_TRUE(SawGameMessage(711));

    PlayFXEffect effect;
    effect.effectID = 9;
    NetworkSendGameMessageMsg game;
    game.message = &effect;
    game.objectID = login.characterID;
    Send(game);
    NetworkSendChatMsg chat;
    chat.text = u"over the wire";
    Send(chat);
    ASSERT_TRUE(PumpUntil([this] { return SawGameMessage(130) && SawGameMessage(436); }));
    for (const RecordingInterface::Seen& seen : gameObjects.seenMessages)
    {
        if (seen.gameMessageID == 130)
        {
            EXPECT_NE(0u, seen.flags & GameMessageBase::kFromNetwork);
        }
    }

    host.GetServer().SendDisconnectNotify(KYN_DISCONNECT_SERVER_SHUTDOWN);
    ASSERT_TRUE(
        PumpUntil([this] { return ui.seenMessages.size() > 0 && ui.seenMessages.back().id == 14071; }));
}

TEST_F(NetClientLoopback, AutomaticLoginPlaysTheNamedCharacterWithoutTheList)
{
    Start("loopback-pass", u"Charlie");
    LogIn(u"Secret-Pass");
    ASSERT_TRUE(PumpUntil([this] { return !resources.seenMessages.empty(); }));
    EXPECT_TRUE(lists.empty());
    EXPECT_EQ(host.GetServer().GetCharacters()[2].objectID, host.GetServer().GetReceived().loggedIn);
}

TEST_F(NetClientLoopback, ConnectionPasswordMismatchIsRefusedByTheKit)
{
    Start("not-the-servers");
    LogIn(u"Secret-Pass");
    ASSERT_TRUE(PumpUntil([this] { return !errors.empty(); }));
    EXPECT_EQ(KynNetClient::ERROR_AUTH_UNREACHABLE, errors[0]);
    EXPECT_EQ(0u, host.GetServer().GetReceived().loginAttempts);
}
} // namespace
