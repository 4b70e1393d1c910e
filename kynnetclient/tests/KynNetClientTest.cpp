#include "NetClientFixture.h"
#include "platform/system/SystemDesktop.h"

#include "gamemessages/BitStream.h"
#include "gamemessages/ModularBuildFinish.h"
#include "gamemessages/PlayFXEffect.h"
#include "kynaudio/SoundMsg13004.h"
#include "kyngame/KYNReplicaWString.h"
#include "kyngame/NetworkSendGameMessageMsg.h"
#include "kyngame/NetworkSendPacketMsg.h"
#include "kynlevel/LevelMsg7069.h"
#include "kynlevel/LevelUnloadCurrentZoneMsg.h"
#include "kynnetclient/KYNNetworkInterface.h"
#include "kynnetclient/KynClientGhostManager.h"
#include "kynnetclient/KynNetClient.h"
#include "kynnetclient/NetGhostObject.h"
#include "kynnetclient/NetworkAssignGhostObjectMsg.h"
#include "kynnetclient/NetworkCharacterLoginMsg.h"
#include "kynnetclient/NetworkConnectAuthMsg.h"
#include "kynnetclient/NetworkCreateCharacterMsg.h"
#include "kynnetclient/NetworkDeleteCharacterMsg.h"
#include "kynnetclient/NetworkMsg8012.h"
#include "kynnetclient/NetworkMsg8016.h"
#include "kynnetclient/NetworkMsg8017.h"
#include "kynnetclient/NetworkMsg8018.h"
#include "kynnetclient/NetworkSendChatMsg.h"
#include "kynnetclient/NetworkZoneLoadedMsg.h"
#include "kynphysics/PhysicsSetFixedTimestepForMapMsg.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynresmgr2/ResMgrLoadZoneMsg.h"
#include "kynresmgr2/ResMgrMsg11031.h"
#include "kynui/UICharacterList.h"
#include "kynui/UICheckLoadingDone.h"
#include "kynui/UIIsLoginScreenActive.h"
#include "kynui/UILoadInGameScenes.h"
#include "kynui/UISendMessage.h"
#include "kynui/UISetBadNameText.h"
#include "kynui/UISetLoginError.h"
#include "kynui/UISetLoginFeedback.h"
#include "kynui/UIShowMessageBoxMsg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace
{
// How often the in-game pop-up scenes were asked to load.
long InGameSceneLoads(const RecordingInterface& ui)
{
    // The ids are held in one named vector because std::count needs its begin and end from the
    // same container.
    const std::vector<uint32_t> ids = ui.Ids();
    return std::count(ids.begin(), ids.end(), UILoadInGameScenes::kID);
}

TEST_F(NetClientFixture, LoginReportsEveryStepAndListsTheFourCharacters)
{
    LogIn();
    // The codes are compared as a whole list, so a step that is missing, repeated or out of order
    // fails. A refused login ends 1, 2, 3, 7 instead, so it parts from this path after the third
    // step.
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3, 4, 5, 6}), feedback);
    // ASSERT stops the test here; with EXPECT an empty list would let the next line index past the
    // end.
    ASSERT_EQ(1u, lists.size());
    const UICharacterList& list = lists[0];
    ASSERT_EQ(4, list.count);
    EXPECT_EQ(std::u16string(u"Alpha"), list.records[0].name);
    EXPECT_EQ(std::u16string(u"Delta"), list.records[3].name);
    // Records keep the server's order, so index 2 on both sides must be the same character.
    EXPECT_EQ(net->server.GetCharacters()[2].objectID, list.records[2].objectID);
    EXPECT_EQ((std::vector<ZIM>{4101, 4102}), list.records[1].equipment);
    EXPECT_EQ(3u, list.records[3].skinColor);

    // These query messages bring their answer back in their own fields, so each one is read right
    // after Send with no Pump between. The client still answers for the login name once the login
    // is over.
    NetworkMsg8018 name;
    Send(name);
    EXPECT_EQ(u"tester", name.loginName);
    NetworkMsg8012 ping;
    Send(ping);
    EXPECT_EQ(1, ping.ping);
    NetworkMsg8016 statistics;
    Send(statistics);
    EXPECT_EQ(1u, statistics.statistics.GetUInt32(u"aa"));
}

// A character played straight from the list has no selection screen to load its own settings: the network
// client loads them before it logs the character in. A character the list shows is played through the
// selection, which loads them itself, so the list alone loads nothing.
class NetClientAutoLogin : public NetClientFixture
{
protected:
    // The name given to the fixture makes the client pick a character by itself. Charlie is the
    // server's character at index 2, which the test below compares by object id.
    NetClientAutoLogin() : NetClientFixture(u"Charlie") {}
};

// LogIn alone carries the client through to the played character: the test sends no character
// login of its own, and the empty lists show that no selection was offered.
TEST_F(NetClientAutoLogin, TheNamedCharacterIsPlayedWithItsOwnSettings)
{
    LogIn();
    EXPECT_TRUE(lists.empty());
    EXPECT_EQ(net->server.GetCharacters()[2].objectID, net->server.GetReceived().loggedIn);
    ASSERT_EQ(1u, settingsLoads.size());
    EXPECT_EQ(u"Charlie", settingsLoads[0].characterName);
    // The record holds which character the server had logged in at the moment of the load. 0
    // there, against Charlie's id at the end of the test, proves the order of the two steps.
    EXPECT_EQ(0u, settingsLoads[0].loggedIn) << "the settings are loaded before the character logs in";
}

TEST_F(NetClientFixture, TheListAndAPlayedCharacterLeaveTheSettingsToTheSelection)
{
    LogIn();
    ASSERT_EQ(1u, lists.size());
    // This login message is what a selection in the list sends, and it reaches the server without
    // the client adding a settings load of its own.
    NetworkCharacterLoginMsg login;
    login.characterID = net->server.GetCharacters()[1].objectID;
    Send(login);
    Pump();
    EXPECT_EQ(login.characterID, net->server.GetReceived().loggedIn);
    EXPECT_TRUE(settingsLoads.empty());
}

// The far end answers each leg a moment after it left, while the frame draws or between two frames. During
// the login an answer that came while the frame drew is taken once the frame is done (the client's frame step
// tells the network interface so after every interface ran) and the next leg leaves then: the six legs take
// two frames, not four, in their order. In the world what came meanwhile still waits for the network's turn
// in the next frame.
TEST_F(NetClientFixture, TheLoginsNextLegLeavesOnceTheFrameIsDrawn)
{
    // The render interface runs inside RunAll, so answers released from its onRun land in the
    // middle of a frame, the case this test is about.
    render.onRun = [this] { net->Arrive(); };
    table.RegisterInterface(&render);
    // From here an answer stays on its way until Arrive releases it, which lets the test choose
    // the moment of each arrival.
    net->answersTakeTime = true;
    // One frame in the order the client uses: the interfaces run first, then the network interface
    // is told that the frame is done. Without FinishFrame an answer that came while drawing would
    // wait for the next RunAll.
    const auto drawn = [this]
    {
        table.RunAll(0, 0.016f);
        network->FinishFrame();
    };
    // A full frame gives answers two chances to arrive: here, before the interfaces run, and again
    // from the render interface's onRun inside drawn.
    const auto frame = [&]
    {
        net->Arrive();
        drawn();
    };
    NetworkConnectAuthMsg connect;
    connect.loginName = u"tester";
    connect.password = u"Secret-Pass";
    Send(connect);
    int frames = 0;
    // The bound of 8 ends the loop if the list never comes. The count rises after each frame
    // before the condition is read again, so a list that appears during the second frame leaves
    // frames at 2.
    for (; frames < 8 && lists.empty(); ++frames)
    {
        frame();
    }
    EXPECT_EQ(2, frames);
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3, 4, 5, 6}), feedback);
    ASSERT_EQ(1u, lists.size());
    EXPECT_EQ(4, lists[0].count);
    // Taking answers at two places in a frame must not send a leg twice, so the server may have
    // seen one attempt.
    EXPECT_EQ(1u, net->server.GetReceived().loginAttempts);

    NetworkCharacterLoginMsg login;
    login.characterID = net->server.GetCharacters()[0].objectID;
    Send(login);
    // Counts afresh on every call, because the recorded ids grow between the two checks below.
    const auto zoneOrders = [this]
    {
        const std::vector<uint32_t> ids = resources.Ids();
        return std::count(ids.begin(), ids.end(), ResMgrLoadZoneMsg::kID);
    };
    // drawn is used here without the Arrive between frames, so the zone's order can come only
    // while the first frame draws. FinishFrame leaves it alone now that the login is over, and the
    // network's turn in the second frame takes it: first 0 orders, then 1.
    drawn();
    EXPECT_EQ(0, zoneOrders()) << "the zone's order came while the frame drew";
    drawn();
    EXPECT_EQ(1, zoneOrders());
}

TEST_F(NetClientFixture, WrongPasswordIsRefusedAsBadLogin)
{
    LogIn(u"wrong");
    // Code 7 comes where a good login goes on with 4, and no list follows.
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3, 7}), feedback);
    EXPECT_EQ(1u, net->server.GetReceived().refusedLogins);
    EXPECT_TRUE(lists.empty());
    // The text is the very password that was just tried. It still does not match, so a refused
    // login leaves the client nothing to compare with.
    NetworkMsg8017 check;
    check.text = u"wrong";
    Send(check);
    EXPECT_FALSE(check.matches);
}

// Nothing a player types changes how the login is framed: names with the signs a framing could split at
// (colons, quotes, a NUL, a tab) and letters outside ASCII reach the server whole, each attempt one name.
TEST_F(NetClientFixture, ALoginNameReachesTheServerWholeWhateverItHolds)
{
    // The third name needs its length of 5 (a, NUL, b, tab, c), since built from the pointer alone
    // it would end at the NUL as a single letter. The last name is one character outside the basic
    // plane, which takes two UTF-16 units.
    const std::u16string names[] = {u"ab:cd\"ef", u"zo\u00EB \u03A9\u03BC \u6F22\u5B57",
                                    std::u16string(u"a\0b\tc", 5), u"\U0001F600"};
    for (const std::u16string& name : names)
    {
        NetworkConnectAuthMsg connect;
        connect.loginName = name;
        // The password has a colon as well, so a split at that sign would go wrong on either side
        // of the pair.
        connect.password = u"pa:ss";
        Send(connect);
        Pump();
    }
    const std::vector<std::u16string>& received = net->server.GetReceived().loginNames;
    // Comparing the whole vectors also checks the number of attempts: a name cut in two, or one
    // that never arrived, changes the length.
    EXPECT_EQ(received, std::vector<std::u16string>(std::begin(names), std::end(names)));
}

TEST_F(NetClientFixture, ConnectionPasswordMismatchAndUnreachableServerShowLoginErrors)
{
    // This must be set before LogIn, because the connection password is compared while the
    // connection is made.
    net->serverPassword = "another";
    LogIn();
    EXPECT_EQ((std::vector<int32_t>{KynNetClient::ERROR_AUTH_UNREACHABLE}), errors);
    // The connection fails before any name or password is sent, so the server counts no attempt,
    // neither accepted nor refused.
    EXPECT_EQ(0u, net->server.GetReceived().loginAttempts);
}

TEST_F(NetClientFixture, PasswordIsNeitherPrintedNorKeptButComparesWithoutCase)
{
    NetworkConnectAuthMsg connect;
    connect.loginName = u"tester";
    connect.password = u"Secret-Pass";
    std::u16string dump;
    // The dump is what would end up in a log or on screen. The login name has to be in it, which
    // shows that the text was really built and the password was left out on purpose.
    connect.toString(dump);
    EXPECT_EQ(std::u16string::npos, dump.find(u"Secret")) << std::string(dump.begin(), dump.end());
    EXPECT_NE(std::u16string::npos, dump.find(u"tester"));
    Send(connect);
    // Send empties the password in the caller's own message, so no copy stays behind there once
    // the client has taken what it needs.
    EXPECT_TRUE(connect.password.empty());
    Pump();

    // The second case flips the case of every letter and must still match. The third lacks the
    // last letter, so a comparison of just the common beginning would wrongly accept it, and an
    // empty text must not match either.
    struct Case
    {
        const char16_t* typed;
        bool matches;
    } cases[] = {{u"Secret-Pass", true}, {u"sECRET-pASS", true}, {u"Secret-Pas", false}, {u"", false}};
    for (const Case& c : cases)
    {
        NetworkMsg8017 check;
        check.text = c.typed;
        Send(check);
        EXPECT_EQ(c.matches, check.matches) << std::string(check.text.begin(), check.text.end());
        std::u16string shown;
        check.toString(shown);
        // find gives position 0 for an empty string in any text, so the empty case is let through
        // here or it would fail without anything being shown.
        EXPECT_TRUE(check.text.empty() || shown.find(check.text) == std::u16string::npos);
    }
    // Searches everything logged since the capture began, the login and the four checks included.
    for (const std::u16string& line : LogCapture::Lines())
    {
        EXPECT_EQ(std::u16string::npos, line.find(u"Secret-Pass"));
    }
}

TEST_F(NetClientFixture, CreateDeleteAndLoginReachTheServerAndTheLevelInOrder)
{
    LogIn();
    NetworkDeleteCharacterMsg remove;
    // Object ids are taken from the list the client was shown, as a player's choice would be. Each
    // accepted change is answered with a fresh list, so lists grows by one each time.
    remove.characterID = lists[0].records[1].objectID;
    Send(remove);
    Pump();
    ASSERT_EQ(2u, lists.size());
    EXPECT_EQ(3, lists[1].count);

    NetworkCreateCharacterMsg create;
    // The server gets the first 32 characters, which end in "thirty-tw"; the rest is cut without
    // an error.
    create.name = u"A name far longer than thirty-two characters fits";
    for (uint32_t i = 0; i < 12; ++i)
    {
        // The twelve values run from 100 to 111 and all differ, so finding 111 at index 11 shows
        // that the last one arrived in its own place.
        create.values[i] = 100 + i;
    }
    Send(create);
    Pump();
    ASSERT_EQ(1u, net->server.GetReceived().createdNames.size());
    EXPECT_EQ(u"A name far longer than thirty-tw", net->server.GetReceived().createdNames[0]);
    EXPECT_EQ(111u, net->server.GetReceived().createdValues[11]);
    ASSERT_EQ(3u, lists.size());
    // Three characters were left after the deletion and the new one makes four again.
    EXPECT_EQ(4, lists[2].count);

    // Alpha is still record 0, so the server refuses the name. The answer is a text key for the
    // UI, not a new list.
    create.name = u"Alpha";
    Send(create);
    Pump();
    ASSERT_EQ(1u, badNames.size());
    EXPECT_EQ(u"FE_CC_NAME_ALREADY_IN_USE", badNames[0]);

    // Messages from the login are dropped here, so that the order checked below belongs to the
    // character login alone.
    level.seenMessages.clear();
    NetworkCharacterLoginMsg login;
    // The third list is the current one; the first still holds the deleted character.
    login.characterID = lists[2].records[0].objectID;
    Send(login);
    Pump();
    EXPECT_EQ(login.characterID, net->server.GetReceived().loggedIn);
    // The old zone has to be unloaded before the resource manager is told to load the next one;
    // message 7033 goes ahead of the unload.
    EXPECT_EQ((std::vector<uint32_t>{7033, LevelUnloadCurrentZoneMsg::kID}), level.Ids());
    // The zone load begins with the audio restarted in full, for the world's sounds, and flushed.
    EXPECT_EQ((std::vector<uint32_t>{SoundMsg13004::kID}), sound.Ids());
    EXPECT_NE(std::u16string::npos, gameObjects.seenMessages.back().text.find(u"5000"));
    // The load order comes last and message 11031 right before it. Both have to arrive, in this
    // order.
    EXPECT_EQ((std::vector<uint32_t>{ResMgrMsg11031::kID, ResMgrLoadZoneMsg::kID}), resources.Ids());
}

// Without it every zone would step its physics at the default rate whatever its data asks for.
TEST_F(NetClientFixture, LoadZoneOrderSetsThePhysicsStepOfThatMap)
{
    std::vector<std::pair<uint32_t, uint32_t>> steps;
    // Replaces the recorder's default answer, so the fields of the step message can be kept as
    // well as its id. The cast is valid because the id was compared first.
    physics.answer = [&steps](BaseMessage& message)
    {
        if (message.msgID == PhysicsSetFixedTimestepForMapMsg::kID)
        {
            auto& step = static_cast<PhysicsSetFixedTimestepForMapMsg&>(message);
            steps.emplace_back(step.mapId, step.worldIndex);
        }
        return true;
    };
    LogIn();
    NetworkCharacterLoginMsg login;
    login.characterID = lists[0].records[0].objectID;
    Send(login);
    Pump();
    // Exactly one order is expected, for map 1000 in world 0; a second one, or one for another
    // world, would make the lists differ.
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{1000u, 0u}}), steps);
}

TEST_F(NetClientFixture, LoadZoneOrderIsIgnoredWhileTheEditorIsOn)
{
    LogIn();
    // Switched on after the login, so the client gets as far as the zone order and the editor
    // alone stops it.
    editorActive = true;
    NetworkCharacterLoginMsg login;
    login.characterID = lists[0].records[0].objectID;
    Send(login);
    Pump();
    // Message 7033 still goes out, as it does without the editor, but the unload that would follow
    // it does not, and resources, sound and physics hear nothing.
    EXPECT_EQ((std::vector<uint32_t>{7033}), level.Ids());
    EXPECT_TRUE(resources.seenMessages.empty());
    EXPECT_TRUE(sound.seenMessages.empty());
    EXPECT_TRUE(physics.seenMessages.empty());
}

// Without the UI's loading check the local character never hears that its scene is loaded, and its physics
// and controls never start.
TEST_F(NetClientFixture, ALoadedZoneHasTheUICheckForTheLoadedCharacterOnce)
{
    LogIn();
    NetworkCharacterLoginMsg login;
    login.characterID = net->server.GetCharacters()[0].objectID;
    Send(login);
    Pump();
    // The zone has been ordered but not reported as loaded, so a check at this point would come
    // too early.
    EXPECT_EQ(0, std::count(ui.posted.begin(), ui.posted.end(), UICheckLoadingDone::kID));
    // The test plays the part of whoever reports a finished load. The id names map 1000, the one
    // the server ordered.
    NetworkZoneLoadedMsg loaded;
    loaded.zoneID = {1000, 0, 0};
    loaded.revision = 1;
    Send(loaded);
    // Send itself posts nothing. The check follows in the Pump below, once the answer to the
    // report has been handled.
    EXPECT_EQ(0, std::count(ui.posted.begin(), ui.posted.end(), UICheckLoadingDone::kID));
    Pump();
    EXPECT_EQ(1, std::count(ui.posted.begin(), ui.posted.end(), UICheckLoadingDone::kID));
}

TEST_F(NetClientFixture, GhostIsConstructedAfterTheZoneLoadsAndAssignedOnce)
{
    EnterWorld();
    EXPECT_EQ(1u, net->server.GetReceived().levelLoadsComplete);
    KynClientGhostManager& ghosts = network->GetClient().GetGhostManager();
    const KYNOBJID character = net->server.GetReceived().loggedIn;
    // The ghost is known with its template 1 but has no object yet, so the construction waits
    // under the character's id.
    EXPECT_EQ(1, ghosts.GetWaitingTemplate(character));
    gameObjects.seenMessages.clear();
    // This is how an object asks for its ghost: it names its own id, and the manager looks among
    // the waiting constructions.
    NetworkAssignGhostObjectMsg assign;
    assign.objectID = character;
    EXPECT_TRUE(Send(assign));
    // The object gets message 138 first and 711 second, so one Send leads to both in a fixed
    // order.
    ASSERT_EQ(2u, gameObjects.seenMessages.size());
    EXPECT_EQ(138, gameObjects.seenMessages[0].gameMessageID);
    EXPECT_EQ(711, gameObjects.seenMessages[1].gameMessageID);
    EXPECT_EQ(character, gameObjects.seenMessages[1].target);
    // A waiting entry is used up by the first request, so the second finds nothing. The ghost
    // itself stays with the manager, which is why the count below is still 1.
    EXPECT_FALSE(Send(assign));
    EXPECT_EQ(1u, ghosts.GetGhostCount());
    // The resource manager made no object for the character, which is not in the world yet.
    EXPECT_EQ(0, InGameSceneLoads(ui));
}

// A ghost's object is asked for once the kit has the construction: the character's as the local player at the
// zone's spawn point, handed its ghost at once; another player's waits until its object asks.
TEST_F(NetClientFixture, GhostsGetTheirObjectsAndTheCharactersIsTheLocalPlayersAtTheSpawnPoint)
{
    // The level's answer gives the spawn point. It is set before EnterWorld because the
    // character's construction is handled in there; the three coordinates differ so that a swapped
    // axis would show.
    level.answer = [](BaseMessage& message)
    {
        if (message.msgID != LevelMsg7069::kID)
        {
            return false;
        }
        static_cast<LevelMsg7069&>(message).position = NiPoint3(5.0f, 6.0f, 7.0f);
        return true;
    };
    std::vector<ResMgrLoadObjectMsg> loads;
    // Answering true for the load order stands for an object that was made. In the test above
    // nobody answers so, and there the character's ghost stays waiting.
    resources.answer = [&loads](BaseMessage& message)
    {
        if (message.msgID == ResMgrLoadObjectMsg::kID)
        {
            // The message is copied because the reference is good only for the length of this
            // call.
            loads.push_back(static_cast<ResMgrLoadObjectMsg&>(message));
        }
        return message.msgID == ResMgrLoadObjectMsg::kID;
    };
    EnterWorld();
    const KYNOBJID character = net->server.GetReceived().loggedIn;
    ASSERT_EQ(1u, loads.size());
    EXPECT_EQ(character, loads[0].objectID);
    EXPECT_EQ(1, loads[0].templateID);
    EXPECT_TRUE(loads[0].isLocalPlayer);
    EXPECT_FLOAT_EQ(5.0f, loads[0].position.x);
    EXPECT_FLOAT_EQ(7.0f, loads[0].position.z);
    // The game-object interface knew the local character before the object was made, then got its ghost.
    std::vector<int32_t> messages;
    for (const RecordingInterface::Seen& seen : gameObjects.seenMessages)
    {
        messages.push_back(seen.gameMessageID);
    }
    // Message 470 is found first and the search for 138 starts from its place, so 138 counts only
    // if it comes later.
    const auto active = std::find(messages.begin(), messages.end(), 470);
    ASSERT_NE(active, messages.end());
    EXPECT_NE(std::find(active, messages.end(), 138), messages.end());
    // -1 means that nothing waits: the ghost was handed over without a request from the object.
    EXPECT_EQ(-1, network->GetClient().GetGhostManager().GetWaitingTemplate(character));
    // The character is in the world: the in-game pop-up scenes load, once.
    EXPECT_EQ(1, InGameSceneLoads(ui));

    // Each object is made with the name its construction gives, which stands in for its template's.
    EXPECT_EQ(u"Alpha", loads[0].configData.GetWString(u"name"));
    // Builds a construction in the order the manager reads it: object id, template, name. Pump
    // then lets the client take it.
    const auto construct = [this](KYNOBJID objectID, const std::u16string& name)
    {
        BitStream construction;
        construction.Write(objectID);
        construction.Write(ZIM(1));
        KYNReplicaWString::Write(construction, name);
        net->ConstructGhost(0, construction.GetData(), construction.GetNumberOfBytesUsed());
        Pump();
    };
    // An id other than the logged-in character's makes the object another player's, so it is not
    // marked as local.
    construct(0x1000000000000999ull, u"Zoë");
    ASSERT_EQ(2u, loads.size());
    EXPECT_EQ(0x1000000000000999ull, loads[1].objectID);
    EXPECT_FALSE(loads[1].isLocalPlayer);
    EXPECT_EQ(u"Zoë", loads[1].configData.GetWString(u"name"));
    construct(0x1000000000000998ull, u"");
    ASSERT_EQ(3u, loads.size());
    // An empty name leaves the key out altogether. An empty value would replace the template's
    // name with nothing.
    EXPECT_FALSE(loads[2].configData.HasKey(u"name"));
    // This object was made too, but unlike the local character its ghost keeps waiting until the
    // object asks for it.
    EXPECT_EQ(1, network->GetClient().GetGhostManager().GetWaitingTemplate(0x1000000000000999ull));
    // A waiting ghost must not have its object ordered again with each turn, so another Pump
    // leaves the count at 3.
    Pump();
    EXPECT_EQ(3u, loads.size());
    // Another player's object loads no scenes.
    EXPECT_EQ(1, InGameSceneLoads(ui));
}

TEST_F(NetClientFixture, GameMessageGoesOutAndComesBackMarkedAsFromTheNetwork)
{
    EnterWorld();
    PlayFXEffect effect;
    effect.effectID = 42;
    effect.name = "sparkle";
    NetworkSendGameMessageMsg send;
    // The message holds a pointer, so the effect has to live until Send has returned.
    send.message = &effect;
    send.objectID = 77;
    gameObjects.seenMessages.clear();
    Send(send);
    // The server has the message as soon as Send returns; the copy it sends back needs the Pump
    // below.
    EXPECT_EQ((std::vector<int32_t>{130}), net->server.GetReceived().gameMessages);
    Pump();
    ASSERT_EQ(1u, gameObjects.seenMessages.size());
    const RecordingInterface::Seen& seen = gameObjects.seenMessages[0];
    EXPECT_EQ(130, seen.gameMessageID);
    EXPECT_EQ(77u, seen.target);
    // The single bit is tested, so other flags may be set along with it. The mark tells a message
    // that came from the server from one raised on this client.
    EXPECT_NE(0u, seen.flags & GameMessageBase::kFromNetwork);
    EXPECT_NE(std::u16string::npos, seen.text.find(u"sparkle"));
    EXPECT_NE(std::u16string::npos, seen.text.find(u"42"));
}

// 256 modules behind an 8-bit count would reach the server as a finished build of none: nothing goes out.
TEST_F(NetClientFixture, AListLongerThanItsCountCanCarryIsNotSent)
{
    EnterWorld();
    ModularBuildFinish finish;
    finish.vModuleTemplateIDs.assign(256, 7001);
    NetworkSendGameMessageMsg send;
    send.message = &finish;
    send.objectID = 77;
    EXPECT_FALSE(Send(send));
    EXPECT_TRUE(net->server.GetReceived().gameMessages.empty());
    EXPECT_TRUE(LogCapture::Contains(u"Game message ModularBuildFinish not sent"));

    // 255 is the largest number an 8-bit count holds. With one id fewer the same message goes out,
    // which shows that the length alone had stopped it.
    finish.vModuleTemplateIDs.pop_back();
    EXPECT_TRUE(Send(send));
    EXPECT_EQ((std::vector<int32_t>{969}), net->server.GetReceived().gameMessages);
}

// 23 bytes naming MoveToDeleteQueue, which only the client itself sends to an object, with an empty payload:
// delivered, it would take the object out of the world. A message that does travel reaches the same object.
TEST_F(NetClientFixture, LocalOnlyMessagesFromTheNetworkAreDroppedAndWireMessagesArrive)
{
    EnterWorld();
    // Builds a whole packet: header, payload size, target object, message id, payload. With an
    // empty payload that is 7 + 4 + 8 + 4 = 23 bytes, the size asserted below.
    auto gameMsg = [](const BitStream& payload, int32_t id)
    {
        BitStream body;
        PacketHeader header;
        header.connectionType = KYN_CONN_CLIENT;
        header.packetID = MSG_CLIENT_GAME_MSG;
        header.Write(body);
        body.Write(payload.GetNumberOfBytesUsed());
        body.Write(KYNOBJID(77));
        body.Write(id);
        body.WriteBytes(payload.GetData(), payload.GetNumberOfBytesUsed());
        // The bytes are copied out because the stream ends with the lambda.
        return std::vector<uint8_t>(body.GetData(), body.GetData() + body.GetNumberOfBytesUsed());
    };
    PlayFXEffect effect;
    effect.name = "sparkle";
    BitStream effectPayload;
    effect.serialize(effectPayload);
    const std::vector<uint8_t> deleteMove = gameMsg(BitStream(), 144);
    ASSERT_EQ(23u, deleteMove.size());
    const std::vector<uint8_t> wire = gameMsg(effectPayload, PlayFXEffect::kID);
    gameObjects.seenMessages.clear();
    // Remembers how many lines exist, so the search below looks just at what these two packets
    // add.
    const size_t mark = LogCapture::Lines().size();
    // The dropped message goes first, so the arrival of the second also shows that a drop does not
    // stop the packets after it.
    for (const std::vector<uint8_t>* bytes : {&deleteMove, &wire})
        network->GetClient().HandlePacket(KYN_CONN_WORLD, bytes->data(),
                                          static_cast<uint32_t>(bytes->size()));
    ASSERT_EQ(1u, gameObjects.seenMessages.size());
    EXPECT_EQ(PlayFXEffect::kID, gameObjects.seenMessages[0].gameMessageID);
    EXPECT_EQ(77u, gameObjects.seenMessages[0].target);
    const auto& lines = LogCapture::Lines();
    EXPECT_TRUE(
        std::any_of(lines.begin() + static_cast<std::ptrdiff_t>(mark), lines.end(),
                    [](const std::u16string& line)
                    { return line.find(u"Game message 144 for object 77 has no wire form") != line.npos; }));
}

TEST_F(NetClientFixture, ChatGoesThroughTheWorldServerAndComesBackAsABubble)
{
    EnterWorld();
    gameObjects.seenMessages.clear();
    NetworkSendChatMsg chat;
    chat.text = u"hello there";
    EXPECT_TRUE(Send(chat));
    // An empty text and a whisper are both turned down in Send itself, so the server's chat holds
    // nothing but the first line.
    chat.text = u"";
    EXPECT_FALSE(Send(chat));
    chat.channel = NetworkSendChatMsg::kChannelWhisper;
    chat.text = u"psst";
    EXPECT_FALSE(Send(chat));
    EXPECT_EQ((std::vector<std::u16string>{u"hello there"}), net->server.GetReceived().chat);
    // The sent line counts as pending until its receipt comes back, which the Pump below takes
    // care of; the two refused ones were never counted.
    EXPECT_EQ(1u, network->GetClient().GetPendingChatReceipts());
    Pump();
    EXPECT_EQ(0u, network->GetClient().GetPendingChatReceipts());
    // The local player is asked whether it ignores the speaker, then the speaker gets the bubble.
    ASSERT_EQ(2u, gameObjects.seenMessages.size());
    EXPECT_EQ(261, gameObjects.seenMessages[0].gameMessageID);
    EXPECT_EQ(436, gameObjects.seenMessages[1].gameMessageID);
    EXPECT_EQ(net->server.GetReceived().loggedIn, gameObjects.seenMessages[1].target);
    EXPECT_NE(std::u16string::npos, gameObjects.seenMessages[1].text.find(u"hello there"));
}

TEST_F(NetClientFixture, PositionUpdatesGoUnreliableSequencedAtLowPriority)
{
    EnterWorld();
    // The four bytes after the header stay zero, since the way of sending is chosen without them.
    uint8_t packet[PacketHeader::kSize + 4] = {};
    PacketHeader header;
    header.InitWorldServer(MSG_WORLD_CLIENT_POSITION_UPDATE);
    header.Write(packet);
    // Only the bytes and their length are set here, so the client has to find the kind of delivery
    // from the packet id in the header.
    NetworkSendPacketMsg send;
    send.packet = packet;
    send.length = sizeof(packet);
    Send(send);
    // The last entry is this packet; those before it come from entering the world.
    EXPECT_EQ(KynNetClient::kPriorityLow, net->sends.back().priority);
    EXPECT_EQ(KynNetTransport::UNRELIABLE_SEQUENCED, net->sends.back().reliability);
    EXPECT_EQ(0, net->sends.back().channel);
}

TEST_F(NetClientFixture, DisconnectReasonsReachThePlayer)
{
    EnterWorld();
    net->server.SendDisconnectNotify(KYN_DISCONNECT_KICKED);
    Pump();
    EXPECT_EQ((std::vector<std::u16string>{u"NET_DISCONNECT_KICKED"}), boxes);
    NetworkMsg8012 ping;
    Send(ping);
    // -1 stands for having no connection. While connected, the same query gave 1 after the login.
    EXPECT_EQ(-1, ping.ping);

    // The same lost connection is shown in one of two ways: as an error code while the login
    // screen is up, otherwise as a message box. Each case also checks that the other way stayed
    // silent.
    struct Case
    {
        bool loginScreenUp;
        std::vector<int32_t> errors;
        std::vector<std::u16string> boxes;
    } cases[] = {{true, {KynNetClient::ERROR_WORLD_TIMEOUT}, {}},
                 {false, {}, {u"NET_CONNDROP_WORLD_TIMEOUT"}}};
    for (const Case& c : cases)
    {
        // Every round needs a new connection, since the kick above or the drop of the round before
        // has ended the last one.
        EnterWorld();
        errors.clear();
        boxes.clear();
        loginScreenUp = c.loginScreenUp;
        net->Drop(KYN_CONN_WORLD, KynNetBase::kDropConnectionLost);
        Pump();
        EXPECT_EQ(c.errors, errors);
        EXPECT_EQ(c.boxes, boxes);
        // Ghosts belong to the connection, so losing it removes them and the next world starts
        // with none.
        EXPECT_EQ(0u, network->GetClient().GetGhostManager().GetGhostCount());
    }
}

// Constructions a broken or hostile server might send; none becomes a ghost.
TEST_F(NetClientFixture, GhostConstructionDataIsCheckedBeforeUse)
{
    // The manager is called directly, so these constructions need neither a login nor a zone.
    KynClientGhostManager& ghosts = network->GetClient().GetGhostManager();
    // How far the construction goes: to the object id, the template, the name's count or the whole name.
    enum Length
    {
        // The order of these values matters: the template is written for everything from kTemplate
        // on.
        kIdOnly,
        kTemplate,
        kNameCount,
        kWhole
    };
    struct Case
    {
        const char* what;
        uint64_t objectID;
        int32_t templateID;
        Length length;
        size_t nameUnits;
        bool editorOn;
        // Text that the log must contain, or null where the construction is turned down without a
        // particular line being required.
        const char16_t* logged;
    } cases[] = {
        {"object 0", 0, 1, kWhole, 5, false, u"object 0, template 1"},
        {"template -1", 9, -1, kWhole, 5, false, u"object 9, template -1"},
        {"cut before the template", 9, 1, kIdOnly, 5, false, u"is too short"},
        {"cut before the name", 9, 1, kTemplate, 5, false, u"has no whole name"},
        {"cut inside the name", 9, 1, kNameCount, 5, false, u"has no whole name"},
        {"a name past its bound", 9, 1, kWhole, KynClientGhostManager::kMaxNameUnits + 1, false,
         u"a name of 129 units"},
        {"while the editor is on", 9, 1, kWhole, 5, true, nullptr},
    };
    for (const Case& c : cases)
    {
        editorActive = c.editorOn;
        BitStream construction;
        construction.Write(c.objectID);
        if (c.length >= kTemplate)
        {
            construction.Write(c.templateID);
        }
        // The count promises five units but a single one follows, so the stream ends inside the
        // name.
        if (c.length == kNameCount)
        {
            construction.Write(static_cast<uint32_t>(c.nameUnits));
            construction.Write(uint16_t(u'A'));
        }
        if (c.length == kWhole)
        {
            KYNReplicaWString::Write(construction, std::u16string(c.nameUnits, u'A'));
        }
        EXPECT_EQ(nullptr, ghosts.OnReceiveConstruction(construction, KYN_CONN_WORLD)) << c.what;
        EXPECT_EQ(0u, ghosts.GetGhostCount()) << c.what;
        if (c.logged != nullptr)
        {
            EXPECT_TRUE(LogCapture::Contains(c.logged)) << c.what;
        }
    }
    // Back off again, because a construction is refused while the editor is on, whatever its data.
    editorActive = false;
    BitStream good;
    good.Write(uint64_t(9));
    good.Write(int32_t(1));
    // A name of exactly 128 units is still accepted. With the 129 refused above, this checks both
    // sides of the bound.
    KYNReplicaWString::Write(good, std::u16string(KynClientGhostManager::kMaxNameUnits, u'A'));
    NetGhostObject* ghost = ghosts.OnReceiveConstruction(good, KYN_CONN_WORLD);
    ASSERT_NE(nullptr, ghost);
    EXPECT_EQ(std::u16string(KynClientGhostManager::kMaxNameUnits, u'A'), ghosts.GetWaitingName(9));
    // This one is well formed, but object 9 already has a ghost, and a second must not take its
    // place.
    BitStream again;
    again.Write(uint64_t(9));
    again.Write(int32_t(1));
    KYNReplicaWString::Write(again, u"");
    EXPECT_EQ(nullptr, ghosts.OnReceiveConstruction(again, KYN_CONN_WORLD));
    int viewer = 0;
    ghost->AddViewer(&viewer);
    // Adding the same viewer twice leaves one entry, so a viewer is counted once.
    ghost->AddViewer(&viewer);
    EXPECT_EQ(1u, ghost->GetViewerCount());
    ghosts.SetDirty(ghost, 0x4);
    // Marking with no flags leaves those already set alone: 0x4 stays.
    ghosts.SetDirty(ghost, 0);
    EXPECT_EQ(0x4u, ghost->GetDirtyFlags());
    EXPECT_EQ(0, ghost->GetSortPriority(nullptr, 5));
    // A destruction from the server deletes the ghost, which leaves its manager.
    BitStream none;
    // The pointer must not be used after this call, as the ghost is gone. The entry still waiting
    // for an object goes with it, so both counts fall to 0.
    ghost->ReceiveDestruction(none, nullptr, 0);
    EXPECT_EQ(0u, ghosts.GetGhostCount());
    EXPECT_EQ(0u, ghosts.GetWaitingCount());
}

TEST_F(NetClientFixture, HttpMonitorAnswerIsShownAsThreeChatLines)
{
    EnterWorld();
    ui.seenMessages.clear();
    BitStream body;
    PacketHeader header;
    header.connectionType = KYN_CONN_CLIENT;
    header.packetID = MSG_CLIENT_HTTP_MONITOR_INFO_RESPONSE;
    header.Write(body);
    body.Write(uint16_t(8080));
    // One byte per flag follows the port. Three of the five are set, and the last line lists three
    // pages.
    for (uint8_t flag : {0, 1, 0, 1, 1})
    {
        body.Write(flag);
    }
    std::vector<std::u16string> lines;
    // Collects the text of each chat line in the order of sending, so the comparison below checks
    // the order as well.
    ui.answer = [&lines](BaseMessage& message)
    {
        if (message.msgID == UISendMessage::kID)
        {
            lines.push_back(static_cast<UISendMessage&>(message).args.FindMember("chatVal")->GetStringW());
        }
        return true;
    };
    network->GetClient().HandlePacket(KYN_CONN_WORLD, body.GetData(), body.GetNumberOfBytesUsed());
    EXPECT_EQ(
        (std::vector<std::u16string>{u"Current World Server IP: 127.0.0.1", u"Server Http Monitor Port: 8080",
                                     u"Supported pages: sum, who, objects"}),
        lines);
}

// A clock the test moves by hand.
class HandClock : public SystemClock
{
public:
    int64_t ReadCounter() const override { return ms; }
    // At 1000 steps a second one step is one millisecond, so ms can be moved on directly by a wait
    // given in milliseconds.
    int64_t GetFrequency() const override { return 1000; }
    int64_t ms = 1000;
};

// The monitor page opens only for the answer to a request that asked for it within the last minute.
TEST_F(NetClientFixture, HttpMonitorPageOpensOnlyForAnAskedAnswer)
{
    EnterWorld();
    HandClock clock;
    // The client reads this same object from now on, so changing ms later in the test moves its
    // time.
    network->GetClient().SetClock(clock);
    std::vector<std::string> opened;
    // The launcher is shared by the whole program, so the old one is kept and put back at the end.
    // Left in place, this one would write to a vector that no longer exists.
    const SystemDesktop::Launcher previous = SystemDesktop::SetLauncher(
        [&opened](const std::string&, const std::vector<std::string>& arguments)
        {
            // The page is the last argument of the command. Returning true reports a successful
            // start, though no program is run.
            opened.push_back(arguments.empty() ? std::string() : arguments.back());
            return true;
        });
    // The byte after the header says whether the page should open. The packet goes through
    // SendPacket because the client learns of the wish from its own outgoing request.
    auto request = [this](uint8_t open)
    {
        std::vector<uint8_t> bytes(PacketHeader::kSize + 1, 0);
        PacketHeader header;
        header.InitWorldServer(MSG_WORLD_CLIENT_HTTP_MONITOR_INFO_REQUEST);
        header.Write(bytes.data());
        bytes[PacketHeader::kSize] = open;
        EXPECT_TRUE(network->GetClient().SendPacket(bytes.data(), static_cast<uint32_t>(bytes.size())));
    };
    // Every answer has the same content, so whether a page opens depends only on the request
    // before it and on the clock.
    auto answer = [this]()
    {
        BitStream body;
        PacketHeader header;
        header.connectionType = KYN_CONN_CLIENT;
        header.packetID = MSG_CLIENT_HTTP_MONITOR_INFO_RESPONSE;
        header.Write(body);
        body.Write(uint16_t(8080));
        for (uint8_t flag : {1, 1, 0, 0, 0})
        {
            body.Write(flag);
        }
        network->GetClient().HandlePacket(KYN_CONN_WORLD, body.GetData(), body.GetNumberOfBytesUsed());
    };
    const std::vector<std::string> page{"http://127.0.0.1:8080/sum"};

    answer();
    EXPECT_TRUE(opened.empty()) << "an answer nobody asked for";
    request(0);
    answer();
    EXPECT_TRUE(opened.empty()) << "asked for the information only";
    request(1);
    answer();
    EXPECT_EQ(page, opened);
    answer();
    EXPECT_EQ(page, opened) << "the flag is cleared by the answer";
    // Emptied so that the page opened earlier cannot hide a new one.
    opened.clear();
    request(1);
    // One millisecond past the wait is enough to make the answer too late.
    clock.ms += KynNetClient::kMonitorPageWaitMs + 1;
    answer();
    EXPECT_TRUE(opened.empty()) << "the wait ran out";
    SystemDesktop::SetLauncher(previous);
}

// Packets a broken or hostile server might send; none may reach another interface.
TEST_F(NetClientFixture, HostilePacketsAreDroppedWithALogLine)
{
    EnterWorld();
    // Puts a correct header before any body, so that the body or the packet id is what each case
    // gets wrong.
    auto packet = [](uint32_t id, const std::vector<uint8_t>& body)
    {
        std::vector<uint8_t> bytes(PacketHeader::kSize);
        PacketHeader header;
        header.connectionType = KYN_CONN_CLIENT;
        header.packetID = id;
        header.Write(bytes.data());
        bytes.insert(bytes.end(), body.begin(), body.end());
        return bytes;
    };
    // The claimed payload size is given apart from the payload, so the two can disagree, as in the
    // case of 4000 claimed bytes with 4 present.
    auto gameMsg = [&](uint32_t payloadSize, int32_t messageID, const std::vector<uint8_t>& payload)
    {
        BitStream body;
        body.Write(payloadSize);
        body.Write(uint64_t(77));
        body.Write(messageID);
        body.WriteBytes(payload.data(), static_cast<uint32_t>(payload.size()));
        return packet(MSG_CLIENT_GAME_MSG,
                      std::vector<uint8_t>(body.GetData(), body.GetData() + body.GetNumberOfBytesUsed()));
    };
    std::vector<uint8_t> truncatedList = packet(MSG_CLIENT_CHARACTER_LIST_RESPONSE, {1, 0, 1, 2, 3});
    // The count of 5 is refused by itself, with no records behind it: the list has room for 4.
    std::vector<uint8_t> tooManyCharacters = packet(MSG_CLIENT_CHARACTER_LIST_RESPONSE, {5, 0});
    // The model list claims 2 ids in its first four bytes but has eight bytes left, enough for one
    // id. Its payload size of 12 is right, so reading the message is what fails, not the size
    // check.
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        const char16_t* logged;
    } cases[] = {
        {"shorter than a header", {5, 0, 11, 0}, u"shorter than its header"},
        {"unknown packet id", packet(999, {}), u"unknown id"},
        {"game message prefix cut", packet(MSG_CLIENT_GAME_MSG, {1, 2, 3}), u"too short for a game message"},
        {"payload size beyond the bytes", gameMsg(4000, 130, {1, 2, 3, 4}), u"claims 4000 payload bytes"},
        {"message id without a class", gameMsg(0, 5000, {}), u"Received Bad message 5000"},
        {"payload that does not read", gameMsg(1, 130, {0xFF}), u"does not read from its payload"},
        {"message id in a gap of a range", gameMsg(0, 1140, {}), u"Received Bad message 1140"},
        {"local-only message", gameMsg(0, 144, {}), u"Game message 144 for object 77 has no wire form"},
        {"model list one id short", gameMsg(12, 1173, {2, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0}),
         u"does not read from its payload"},
        {"character record cut short", truncatedList, u"cut short"},
        {"more characters than slots", tooManyCharacters, u"at most 4 fit"},
    };
    for (const Case& c : cases)
    {
        // Both recorders are emptied before each packet, so whatever shows up below came from this
        // case.
        gameObjects.seenMessages.clear();
        ui.seenMessages.clear();
        network->GetClient().HandlePacket(KYN_CONN_WORLD, c.bytes.data(),
                                          static_cast<uint32_t>(c.bytes.size()));
        EXPECT_TRUE(gameObjects.seenMessages.empty()) << c.what;
        EXPECT_TRUE(ui.seenMessages.empty()) << c.what;
        EXPECT_TRUE(LogCapture::Contains(c.logged)) << c.what;
    }
    // The last list is still the good one with four characters: neither the cut nor the overlong
    // list replaced it.
    EXPECT_EQ(4u, lists.back().count);
}

} // namespace
