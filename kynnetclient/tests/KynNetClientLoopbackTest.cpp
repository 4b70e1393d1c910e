/*
 * Runs the real network client against a test server on this machine and follows whole sessions:
 * login, character list, world, game messages, chat, blueprints and disconnect. Recording
 * interfaces registered in an interface table stand where the rest of the game would, and the
 * tests read what the client sent them. Server and client advance only while a test pumps them on
 * its own thread, so a reply that crosses the network has to be waited for with a condition. One
 * test replaces the recorded game objects with the real game-object interface to follow a message
 * out and back.
 */
#include "NetTestSupport.h"

#include "client/GetCfgDataMsg.h"
#include "gamemessages/PlayFXEffect.h"
#include "kyngame/NetworkSendGameMessageMsg.h"
#include "kyngame/NetworkSendPacketMsg.h"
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
#include "kynruzadezoreru/BBBBlueprintAnswerMsg.h"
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
    // Brings up the server, then the recorders, then the client. The client's password is a
    // parameter so that a test can make it differ from the host's, and a character name makes the
    // login skip the list.
    void Start(const std::string& clientPassword, const std::u16string& autoLoginCharacter = u"")
    {
        ASSERT_TRUE(host.Start(0, 0));
        // The world port can be asked for only once the host is running, and the login server has
        // to know it before the first login.
        host.GetServer().SetWorldAddress(u"127.0.0.1", host.GetWorldPort());
        // The player's avatar alone.
        host.GetServer().SetOtherPlayerLifetime(-1.0f);
        // The client's settings come through the config interface. Other messages are answered
        // with false, as not handled. The lambda copies the password and the name because it
        // outlives this call.
        config.answer = [this, clientPassword, autoLoginCharacter](BaseMessage& message)
        {
            if (message.msgID != GetCfgDataMsg::kID)
            {
                return false;
            }
            host.WriteClientSettings(static_cast<GetCfgDataMsg&>(message).cfgData, clientPassword,
                                     autoLoginCharacter);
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
    // The table is emptied while the registered interfaces still exist, before the members are
    // destroyed.
    ~NetClientLoopback() override { table.Reset(); }

    // Lets server and client take turns until the condition holds or five seconds have passed. The
    // condition is asked once more at the end, so one met by the very last step still counts.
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
    // The login name is fixed; the tests vary the password, which the server accepts or refuses.
    void LogIn(const std::u16string& password)
    {
        NetworkConnectAuthMsg connect;
        connect.loginName = u"tester";
        connect.password = password;
        Send(connect);
    }
    // Searches everything recorded since the fixture began, as the list is not cleared between
    // steps. A message seen early therefore satisfies a later wait for the same id.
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

    // Members are destroyed in reverse order, so the client goes before the recorders, the table
    // and the host it works with.
    KynTestServerHost host{"loopback-pass"};
    KYNInterfaceTable table;
    RecordingInterface config{KYN_INTERFACE_CONFIG};
    RecordingInterface ui{KYN_INTERFACE_UI};
    RecordingInterface level{KYN_INTERFACE_LEVEL};
    RecordingInterface gameObjects{KYN_INTERFACE_GAMEOBJ};
    RecordingInterface resources{KYN_INTERFACE_RESMGR};
    std::unique_ptr<KYNNetworkInterface> network;
    LoginRecord loginScreen;
    // These three are other names for the lists inside loginScreen, so clearing one here clears
    // the record itself.
    std::vector<int32_t>& feedback = loginScreen.feedback;
    std::vector<int32_t>& errors = loginScreen.errors;
    std::vector<UICharacterList>& lists = loginScreen.lists;
};

TEST_F(NetClientLoopback, LogsInPlaysAndTalksOverTheKit)
{
    Start("loopback-pass");
    LogIn(u"wrong");
    // The test for empty has to come first, because back() on an empty vector is undefined.
    ASSERT_TRUE(PumpUntil([this] { return !feedback.empty() && feedback.back() == 7; }));
    EXPECT_EQ(1u, host.GetServer().GetReceived().refusedLogins);

    // Without this the codes of the refused try would stand in front of the six that the good
    // login is compared with.
    feedback.clear();
    LogIn(u"Secret-Pass");
    ASSERT_TRUE(PumpUntil([this] { return !lists.empty(); }));
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3, 4, 5, 6}), feedback);
    ASSERT_EQ(4, lists[0].count);
    EXPECT_EQ(std::u16string(u"Charlie"), lists[0].records[2].name);
    NetworkMsg8016 statistics;
    // A starting value of 1000 shows that the client adds to the figure; had it overwritten the
    // value, a small count of bytes would fail the check below.
    statistics.statistics.SetInt64(u"bb", 1000);
    Send(statistics);
    // Every usage counter, in its signed type, added to what the set held.
    const KynNameValue& figures = statistics.statistics;
    EXPECT_EQ(38u, figures.Size());
    EXPECT_EQ(KynTypedValue::kInt32, figures.GetValue(u"aa").GetTag());
    EXPECT_EQ(KynTypedValue::kInt32, figures.GetValue(u"bg").GetTag());
    EXPECT_EQ(KynTypedValue::kInt64, figures.GetValue(u"bb").GetTag());
    EXPECT_EQ(KynTypedValue::kBool, figures.GetValue(u"di").GetTag());
    EXPECT_EQ(0, figures.GetInt64(u"ba"));
    EXPECT_GT(figures.GetInt64(u"bb"), 1000) << "the bytes sent are added to the held value";
    NetworkMsg8012 ping;
    Send(ping);
    // The client writes its answer into the message itself, so the value can be read as soon as
    // Send returns.
    EXPECT_GE(ping.ping, 0);

    NetworkCharacterLoginMsg login;
    login.characterID = lists[0].records[0].objectID;
    Send(login);
    // The first message to the resource manager is the sign that the character's login went
    // through and loading may be reported as done.
    ASSERT_TRUE(PumpUntil([this] { return !resources.seenMessages.empty(); }));
    // The test plays the part of the zone loader here: no zone is loaded, but the client is told
    // that it is, and the server then sends the avatar.
    NetworkZoneLoadedMsg loaded;
    loaded.zoneID = {1000, 0, 0};
    loaded.revision = 1;
    Send(loaded);
    KynClientGhostManager& ghosts = network->GetClient().GetGhostManager();
    // One ghost waits because the other player was switched off in Start, which leaves the avatar
    // alone in the world.
    ASSERT_TRUE(PumpUntil([&] { return ghosts.GetWaitingCount() == 1; }));
    NetworkAssignGhostObjectMsg assign;
    // The ghost is claimed for the game object with the character's id. Both game messages must be
    // there when Send returns, as nothing is pumped in between.
    assign.objectID = login.characterID;
    EXPECT_TRUE(Send(assign));
    EXPECT_TRUE(SawGameMessage(138));
    EXPECT_TRUE(SawGameMessage(711));

    PlayFXEffect effect;
    effect.effectID = 9;
    NetworkSendGameMessageMsg game;
    // The message holds a plain pointer to the effect, which therefore has to live until Send
    // returns.
    game.message = &effect;
    game.objectID = login.characterID;
    Send(game);
    NetworkSendChatMsg chat;
    chat.text = u"over the wire";
    Send(chat);
    // The effect and the chat line are both sent before the wait, so the two answers may arrive in
    // either order.
    ASSERT_TRUE(PumpUntil([this] { return SawGameMessage(130) && SawGameMessage(436); }));
    for (const RecordingInterface::Seen& seen : gameObjects.seenMessages)
    {
        if (seen.gameMessageID == 130)
        {
            // The flag tells a message that came over the network from one sent locally.
            EXPECT_NE(0u, seen.flags & GameMessageBase::kFromNetwork);
        }
    }

    host.GetServer().SendDisconnectNotify(KYN_DISCONNECT_SERVER_SHUTDOWN);
    // The notice counts as shown when it is the newest message the UI got, not just one of them.
    ASSERT_TRUE(
        PumpUntil([this] { return ui.seenMessages.size() > 0 && ui.seenMessages.back().id == 14071; }));
}

// With a character named in the settings the client picks it by itself. The list recorder stays
// empty, and the server reports the id at index 2, the place where the first test found Charlie.
TEST_F(NetClientLoopback, AutomaticLoginPlaysTheNamedCharacterWithoutTheList)
{
    Start("loopback-pass", u"Charlie");
    LogIn(u"Secret-Pass");
    ASSERT_TRUE(PumpUntil([this] { return !resources.seenMessages.empty(); }));
    EXPECT_TRUE(lists.empty());
    EXPECT_EQ(host.GetServer().GetCharacters()[2].objectID, host.GetServer().GetReceived().loggedIn);
}

// The connection password is checked before any login is sent, so even a correct player password
// does not help: the form shows the unreachable error and the server counts no attempt.
TEST_F(NetClientLoopback, ConnectionPasswordMismatchIsRefusedByTheKit)
{
    Start("not-the-servers");
    LogIn(u"Secret-Pass");
    ASSERT_TRUE(PumpUntil([this] { return !errors.empty(); }));
    EXPECT_EQ(KynNetClient::ERROR_AUTH_UNREACHABLE, errors[0]);
    EXPECT_EQ(0u, host.GetServer().GetReceived().loginAttempts);
}
} // namespace

#include "gamemessages/AddObject.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/RemoveSkill.h"
#include "kyngame/KYNComponent.h"
#include "kyngame/KYNDeleteAllGameObjects.h"
#include "kyngame/KYNGameObjInterface.h"
#include "kyngame/KYNGameObject.h"

namespace
{
// The game-object interface without the process's game data.
class WorldObjects : public KYNGameObjInterface
{
public:
    using KYNGameObjInterface::KYNGameObjInterface;
    void CreateDataCache() override {}
};

// Notes every RemoveSkill its object receives, with the message's flags.
class SkillComponent : public KYNComponent
{
public:
    // The base class takes the owner first; the handler is registered after that, so that the
    // object passes RemoveSkill on to this component.
    void Startup(KYNGameObject* owner) override
    {
        KYNComponent::Startup(owner);
        RegisterMessage(RemoveSkill(), &SkillComponent::OnRemoveSkill);
    }
    bool OnRemoveSkill(GameMessageBase& message)
    {
        received.push_back({static_cast<RemoveSkill&>(message).skillID, message.flags});
        return true;
    }
    // Skill id and flags of each message in order of arrival, which lets the test tell the local
    // delivery from the echo.
    std::vector<std::pair<int32_t, uint32_t>> received;
};

// A message that the game sends both to its object and to the server goes out through interface 10, comes
// back from the test server marked as from the network, reaches the component's handler through interface 5,
// and is not sent again.
TEST(NetClientWorld, GameMessageTravelsBothWaysThroughTheGameObjectInterface)
{
    // The host is declared first and the network last, so that on leaving the test the client is
    // destroyed before everything it uses.
    KynTestServerHost host("loopback-pass");
    ASSERT_TRUE(host.Start(0, 0));
    host.GetServer().SetWorldAddress(u"127.0.0.1", host.GetWorldPort());
    KYNInterfaceTable table;
    RecordingInterface config{KYN_INTERFACE_CONFIG};
    config.answer = [&host](BaseMessage& message)
    {
        if (message.msgID != GetCfgDataMsg::kID)
        {
            return false;
        }
        host.WriteClientSettings(static_cast<GetCfgDataMsg&>(message).cfgData, "loopback-pass", u"Alpha");
        return true;
    };
    RecordingInterface ui{KYN_INTERFACE_UI};
    RecordingInterface level{KYN_INTERFACE_LEVEL};
    WorldObjects objects(&table);
    table.RegisterInterface(&config);
    table.RegisterInterface(&ui);
    table.RegisterInterface(&level);
    table.RegisterInterface(&objects);
    objects.Startup();
    KYNNetworkInterface network(table, std::make_unique<KynNetPeerTransport>(2000));
    table.RegisterInterface(&network);

    NetworkConnectAuthMsg connect;
    connect.loginName = u"tester";
    connect.password = u"Secret-Pass";
    table.SendInterfaceMessage(KYN_INTERFACE_NETWORK, &connect, KYN_MSG_SITE);
    // Does the work of the fixture's PumpUntil, since this test has no fixture.
    auto pumpUntil = [&](const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done() && std::chrono::steady_clock::now() < end)
        {
            host.Poll();
            network.Run(0, 0.016f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    };
    // The zone-load order that answers the login deletes every object; the player's comes after it.
    ASSERT_TRUE(
        pumpUntil([&] { return !level.seenMessages.empty() && level.seenMessages.back().id == 7184; }));
    const KYNOBJID id = 4242;
    auto object = std::make_unique<KYNGameObject>(id, KynNameValue(), -1, 0, &table);
    auto component = std::make_unique<SkillComponent>();
    // The plain pointer is taken before the component moves into the object. It stays good until
    // the objects are deleted at the end of the test.
    SkillComponent* skills = component.get();
    object->AddComponent(std::move(component));
    object->StartComponent(skills);
    GameMsgWrapper<AddObject> add(id);
    // release() ends the test's ownership, so the object is not deleted here as well as by the
    // side that receives it.
    add.msg.object = object.release();
    objects.iSendMessage(&add);

    GameMsgWrapper<RemoveSkill> remove(id);
    remove.msg.skillID = 77;
    // Sent through the table like any game message, it reaches the component at once and also goes
    // to the server, whose echo makes the second entry.
    table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &remove, KYN_MSG_SITE);
    ASSERT_TRUE(pumpUntil([&] { return skills->received.size() == 2; }))
        << skills->received.size() << " " << host.GetServer().GetReceived().gameMessages.size();
    // The local delivery comes first and lacks the network flag; the echo carries the same skill
    // and has the flag set.
    EXPECT_EQ(77, skills->received[0].first);
    EXPECT_EQ(0u, skills->received[0].second & GameMessageBase::kFromNetwork);
    EXPECT_EQ(77, skills->received[1].first);
    EXPECT_NE(0u, skills->received[1].second & GameMessageBase::kFromNetwork);
    // Give a wrongly re-sent echo the time to come back.
    const auto settle = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    // The condition is nothing but the clock, which turns the wait into 100 milliseconds of plain
    // pumping.
    pumpUntil([&] { return std::chrono::steady_clock::now() > settle; });
    // Exactly one message on the server proves that the echo was not sent out again, which would
    // have started an endless exchange.
    EXPECT_EQ((std::vector<int32_t>{RemoveSkill::kID}), host.GetServer().GetReceived().gameMessages);
    EXPECT_EQ(2u, skills->received.size());

    // The objects are deleted first, then their interface is shut down, and last the table lets go
    // of its interfaces, all before the locals are destroyed.
    KYNDeleteAllGameObjects all;
    objects.iSendMessage(&all);
    objects.Shutdown();
    table.Reset();
}
} // namespace

// Build mode's blueprint requests go to the world server as it builds them, and the server's answers come
// back to the build mode whole, with their length.
TEST_F(NetClientLoopback, BlueprintRequestsComeBackToTheBuildMode)
{
    Start("loopback-pass", u"Charlie");
    RecordingInterface buildMode{KYN_INTERFACE_BBB};
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> answers;
    // The bytes are copied out during the call, because the message holds just a pointer and a
    // length.
    buildMode.answer = [&answers](BaseMessage& message)
    {
        const auto& answer = static_cast<BBBBlueprintAnswerMsg&>(message);
        answers.emplace_back(message.msgID,
                             std::vector<uint8_t>(answer.packet, answer.packet + answer.length));
        return true;
    };
    table.RegisterInterface(&buildMode);
    // buildMode is a local and dies before the fixture empties the table. This guard is declared
    // after it and so runs first, also when a failed ASSERT leaves the test early.
    struct Unregister
    {
        KYNInterfaceTable& table;
        RecordingInterface& buildMode;
        ~Unregister() { table.UnregisterInterface(&buildMode); }
    } unregister{table, buildMode};
    LogIn(u"Secret-Pass");
    ASSERT_TRUE(PumpUntil([this] { return !resources.seenMessages.empty(); }));

    // Appends a value low byte first: 5001 in eight bytes becomes 137, 19 and six zeros. From the
    // ninth byte on it writes zeros, since shifting a 64-bit value by 64 or more is undefined, and
    // that allows a run of 24 zero bytes in one call.
    auto little = [](std::vector<uint8_t>& out, uint64_t value, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
        {
            out.push_back(i < 8 ? static_cast<uint8_t>(value >> (8 * i)) : 0);
        }
    };
    auto send = [this](const std::vector<uint8_t>& packet)
    {
        NetworkSendPacketMsg message;
        message.packet = packet.data();
        message.length = static_cast<int32_t>(packet.size());
        EXPECT_TRUE(Send(message));
    };
    // A new blueprint named "A" with the description " " and no model data.
    std::vector<uint8_t> save = {4, 0, 27, 0, 0, 0, 0};
    little(save, 0, 4);
    little(save, 5001, 8);
    little(save, 0, 8);
    for (int i = 0; i < 3; ++i)
        little(save, 1, 4);
    little(save, 77, 8);
    little(save, 1765000000, 8);
    little(save, 0, 8);
    little(save, 77, 8);
    little(save, 0, 1);
    little(save, 2, 2);
    little(save, 2, 2);
    little(save, 0, 4);
    little(save, 0, 24);
    little(save, 3, 4);
    little(save, u'A', 2);
    little(save, u' ', 2);
    // Seven bytes of header, 101 of fields and four of text make 112. The check catches a field of
    // the wrong width before the server sees the packet.
    ASSERT_EQ(save.size(), 112u);
    send(save);
    ASSERT_TRUE(PumpUntil([&] { return answers.size() == 1; }));
    ASSERT_EQ(answers[0].first, 2023u);
    ASSERT_EQ(answers[0].second.size(), 39u);
    // The new blueprint's id lies low byte first in bytes 15 to 22. The loop starts at byte 22 and
    // shifts the value up, so byte 15 ends as the lowest.
    uint64_t blueprint = 0;
    for (int i = 7; i >= 0; --i)
        blueprint = (blueprint << 8) | answers[0].second[15 + static_cast<size_t>(i)];
    EXPECT_NE(blueprint, 0u);

    // Request 28 is a bare header, while 29 carries the blueprint's id. They go out together, so
    // the wait is for three answers in all.
    send({4, 0, 28, 0, 0, 0, 0});
    std::vector<uint8_t> item = {4, 0, 29, 0, 0, 0, 0};
    little(item, blueprint, 8);
    send(item);
    ASSERT_TRUE(PumpUntil([&] { return answers.size() == 3; }));
    EXPECT_EQ(answers[1].first, 2024u);
    // The answer is its seven-byte header, with connection type 5 and packet ID 21, followed by
    // five zero bytes.
    EXPECT_EQ(answers[1].second, (std::vector<uint8_t>{5, 0, 21, 0, 0, 0, 0, 0, 0, 0, 0, 0}))
        << "no autosave";
    EXPECT_EQ(answers[2].first, 2025u);
    ASSERT_EQ(answers[2].second.size(), 16u);
    // Byte 7 is the first one after the header.
    EXPECT_EQ(answers[2].second[7], 1) << "the blueprint is the character's";
}
