// Servers that do not answer or go away: the login form says plainly which one, and a world lost in play
// takes the player back to the login screen with the world left behind, from where a new login works.
#include "NetClientFixture.h"

#include "client/KYNTranslator.h"
#include "kynaudio/SoundMsg13004.h"
#include "kyngame/KYNDeleteAllGameObjects.h"
#include "kynlevel/DeactivateQMMsg.h"
#include "kynlevel/LevelMsg7234.h"
#include "kynlevel/LevelResetEnvironmentMsg.h"
#include "kynlevel/LevelUnloadCurrentZoneMsg.h"
#include "kynnetclient/KynNetClient.h"
#include "kynnetclient/NetworkLogoutMsg.h"
#include "kynruzadezoreru/BBBDeactivateMsg.h"
#include "kynui/UISetLoginErrorCustom.h"

#include <algorithm>

namespace
{
// Adds to the shared fixture what these tests need: the texts of custom errors, the button
// messages of message boxes, the modes in which build mode is left, and a hook that runs on every
// feedback code.
class LostServerTest : public NetClientFixture
{
protected:
    LostServerTest()
    {
        GetKYNTranslator().LoadLocaleFile(u"fixtures/login_locale.xml", u"en_US");
        // The fixture's own handler is kept and called first, so that feedback, errors and lists
        // go on being recorded.
        auto posted = ui.onPosted;
        ui.onPosted = [this, posted](BaseMessage& message)
        {
            posted(message);
            if (message.msgID == UISetLoginErrorCustom::kID)
                customErrors.push_back(static_cast<UISetLoginErrorCustom&>(message).message);
            // The hook runs while the client is still inside its login step, which lets a test
            // change the network between two stages of one login.
            if (message.msgID == UISetLoginFeedback::kID && onFeedback)
                onFeedback(static_cast<UISetLoginFeedback&>(message).code);
        };
        buildMode.answer = [this](BaseMessage& message)
        {
            if (message.msgID == BBBDeactivateMsg::kID)
                leaveModes.push_back(static_cast<BBBDeactivateMsg&>(message).leaveMode);
            return true;
        };
        auto answer = ui.answer;
        // The box's button message is noted on the way, and the fixture's answer still decides
        // what the client gets back.
        ui.answer = [this, answer](BaseMessage& message)
        {
            if (message.msgID == UIShowMessageBoxMsg::kID)
                buttonMessages.push_back(static_cast<UIShowMessageBoxMsg&>(message).buttonMessage);
            return answer(message);
        };
    }

    static size_t Count(const RecordingInterface& iface, uint32_t id)
    {
        const std::vector<uint32_t> ids = iface.Ids();
        return static_cast<size_t>(std::count(ids.begin(), ids.end(), id));
    }

    std::vector<std::u16string> customErrors;
    std::vector<std::string> buttonMessages;
    std::vector<int32_t> leaveModes;
    std::function<void(int32_t)> onFeedback;
};

// Two failures of one login: the login server refuses, or it accepts and the world server refuses.
// Each must give its own error code and a text with the address that was tried.
TEST_F(LostServerTest, ALoginThatGetsNoAnswerSaysWhichServerAtWhichAddress)
{
    const struct
    {
        const char* what;
        bool refuseLogin;
        bool refuseWorld;
        int32_t error;
        std::u16string text;
    } cases[] = {
        {"no login server", true, false, KynNetClient::ERROR_AUTH_UNREACHABLE,
         u"The login server at 127.0.0.1:1001 did not answer."},
        {"no world server", false, true, KynNetClient::ERROR_WORLD_UNREACHABLE,
         u"The world server at 127.0.0.1:2002 did not answer."},
    };
    // The world server gets a port other than the login server's 1001, so the texts show which
    // address was used.
    net->server.SetWorldAddress(u"127.0.0.1", 2002);
    for (const auto& c : cases)
    {
        net->refuseConnections = c.refuseLogin;
        // In the second case the login server has to accept first. When the code for connecting to
        // the world appears, refusals are switched on, so the failure falls on the world
        // connection alone.
        onFeedback = [&](int32_t code)
        {
            if (code == KynNetClient::FEEDBACK_CONNECTING_TO_WORLD)
                net->refuseConnections = c.refuseWorld;
        };
        feedback.clear();
        errors.clear();
        customErrors.clear();
        LogIn();
        // Whole lists are compared, so an error reported twice fails as well.
        EXPECT_EQ(errors, std::vector<int32_t>{c.error}) << c.what;
        EXPECT_EQ(customErrors, std::vector<std::u16string>{c.text}) << c.what;
        // The form no longer says it is connecting: it is back at its instructions, ready for the next try.
        ASSERT_FALSE(feedback.empty()) << c.what;
        EXPECT_EQ(feedback.back(), 0) << c.what;
        EXPECT_TRUE(lists.empty()) << c.what;
    }
}

// Three ways to lose the world, each with its own message box. Every pass runs the full circle
// from entering the world through loss and logout to a new login, so a pass also starts from what
// the one before left behind.
TEST_F(LostServerTest, AWorldLostInPlayIsShownWithALogoutThatLeavesTheWorldAndANewLoginWorks)
{
    const struct
    {
        const char* what;
        std::function<void(LoopbackNet&)> lose;
        std::u16string box;
    } cases[] = {
        {"the server went away",
         [](LoopbackNet& n) { n.Drop(KYN_CONN_WORLD, KynNetBase::kDropDisconnectionNotification); },
         u"NET_CONNDROP_WORLD"},
        {"the server stopped answering",
         [](LoopbackNet& n) { n.Drop(KYN_CONN_WORLD, KynNetBase::kDropConnectionLost); },
         u"NET_CONNDROP_WORLD_TIMEOUT"},
        {"the server sent the player away",
         [](LoopbackNet& n) { n.server.SendDisconnectNotify(KYN_DISCONNECT_KICKED); },
         u"NET_DISCONNECT_KICKED"},
    };
    for (const auto& c : cases)
    {
        EnterWorld();
        ASSERT_FALSE(lists.empty()) << c.what;
        // Entering the world may have left entries; from here on the lists hold what the loss
        // itself causes.
        boxes.clear();
        buttonMessages.clear();
        c.lose(*net);
        Pump();
        EXPECT_EQ(boxes, std::vector<std::u16string>{c.box}) << c.what;
        // All three boxes have a single button message, so the way out is the same however the
        // world was lost.
        EXPECT_EQ(buttonMessages, std::vector<std::string>{"logout"}) << c.what;

        // The box's button: the logout, which leaves the world before the login screen comes back.
        for (RecordingInterface* iface : {&level, &gameObjects, &buildMode, &sound})
            iface->seenMessages.clear();
        NetworkLogoutMsg logout;
        logout.flag = 1;
        Send(logout);
        // Each part of leaving the world must happen exactly once; a count of two would mean that
        // it was torn down twice.
        EXPECT_EQ(Count(buildMode, BBBDeactivateMsg::kID), 1u) << c.what;
        EXPECT_EQ(Count(level, DeactivateQMMsg::kID), 1u) << c.what;
        EXPECT_EQ(Count(sound, SoundMsg13004::kID), 1u) << c.what;
        EXPECT_EQ(Count(gameObjects, KYNDeleteAllGameObjects::kID), 1u) << c.what;
        EXPECT_EQ(Count(level, LevelUnloadCurrentZoneMsg::kID), 1u) << c.what;
        EXPECT_EQ(Count(level, LevelMsg7234::kID), 1u) << c.what;
        EXPECT_EQ(Count(level, LevelResetEnvironmentMsg::kID), 1u) << c.what;
        // Build mode leaves as in a reset, without a word to the server that is gone.
        EXPECT_EQ(leaveModes, std::vector<int32_t>{1}) << c.what;
        // The list gathers over all the passes, and the next one expects a single entry again.
        leaveModes.clear();
        // A zone id of zero means that the client no longer counts itself in a zone.
        EXPECT_EQ(network->GetClient().GetZoneID().AsNumber(), int64_t{0}) << c.what;

        // A second logout, from the login screen, has no world to leave.
        for (RecordingInterface* iface : {&level, &gameObjects})
            iface->seenMessages.clear();
        Send(logout);
        EXPECT_EQ(Count(gameObjects, KYNDeleteAllGameObjects::kID), 0u) << c.what;
        EXPECT_EQ(Count(level, LevelUnloadCurrentZoneMsg::kID), 0u) << c.what;

        // And the server, back, takes a new login as the first.
        lists.clear();
        // The feedback of the first login in this pass would otherwise stand before the six codes
        // expected now.
        feedback.clear();
        LogIn();
        EXPECT_EQ(feedback, (std::vector<int32_t>{1, 2, 3, 4, 5, 6})) << c.what;
        EXPECT_EQ(lists.size(), 1u) << c.what;
    }
}
} // namespace
