// The front end's scenes the network client queues: the selection's before the character list, the login
// screens again at every log-out.
#include "NetClientFixture.h"

#include "kyngame/KYNDeleteAllGameObjects.h"
#include "kynlevel/LevelUnloadCurrentZoneMsg.h"
#include "kynnetclient/NetworkLogoutMsg.h"
#include "kynnetclient/NetworkRequestCharacterListMsg.h"
#include "kynui/UICharacterList.h"
#include "kynui/UIQueueSceneLoadMsg.h"
#include "kynui/UIReleaseMannikPreview.h"
#include "kynui/UISendMessage.h"
#include "kynui/UIUnloadScene.h"

namespace
{
// Writes the front end's scene loads and unloads, the character list and two related messages into
// one list of short texts, so that a test can compare the order across different kinds of message.
class SceneQueueTest : public NetClientFixture
{
protected:
    SceneQueueTest()
    {
        // The fixture's handler is wrapped, not replaced, so its own records stay complete.
        auto forward = ui.onPosted;
        ui.onPosted = [this, forward](BaseMessage& message)
        {
            forward(message);
            if (message.msgID == UIQueueSceneLoadMsg::kID)
                queue.push_back("load " + static_cast<UIQueueSceneLoadMsg&>(message).sceneName);
            else if (message.msgID == UIUnloadScene::kID)
                queue.push_back("unload " + static_cast<UIUnloadScene&>(message).sceneName);
            else if (message.msgID == UICharacterList::kID)
                queue.push_back("list");
            else if (message.msgID == UIReleaseMannikPreview::kID)
                queue.push_back("release preview");
            else if (message.msgID == UISendMessage::kID)
                queue.push_back("send " + std::string(static_cast<UISendMessage&>(message).name.GetString()));
        };
    }
    std::vector<std::string> queue;
};

// Counts the recorded messages with one id; zero is a valid answer and means that the message was
// not sent.
size_t Count(const RecordingInterface& iface, uint32_t id)
{
    size_t count = 0;
    for (const RecordingInterface::Seen& seen : iface.seenMessages)
        count += seen.id == id ? 1 : 0;
    return count;
}

// The list must come last at login, after the scenes that are to show it. A log-out ends with the
// same four entries for either flag.
TEST_F(SceneQueueTest, SelectionScenesComeBeforeTheListAndLoginScenesAfterEveryLogOut)
{
    LogIn();
    EXPECT_EQ(queue, (std::vector<std::string>{"load LoginVignettes", "load CharacterSelection",
                                               "load FEHelpScreen", "list"}));
    const std::vector<std::string> loginScenes = {"load LoginVignettes", "load LoginScreen",
                                                  "load FEHelpScreen", "release preview"};
    // Flag 0 queues just the four login entries. Flag 1 puts five more before them, four unloads
    // and the loading screen's toggle, which makes nine in all.
    const struct
    {
        int32_t flag;
        std::vector<std::string> first;
    } cases[] = {
        {0, {}},
        {1,
         {"unload CharacterSelection", "unload CharacterCreation", "unload FaceCreate", "unload LoginScreen",
          "send ToggleLoadingScreen"}},
    };
    for (const auto& c : cases)
    {
        queue.clear();
        NetworkLogoutMsg logout;
        logout.flag = c.flag;
        Send(logout);
        std::vector<std::string> expected = c.first;
        expected.insert(expected.end(), loginScenes.begin(), loginScenes.end());
        EXPECT_EQ(queue, expected) << c.flag;
    }
    // The client's own shut-down queues nothing.
    queue.clear();
    // A shut-down is not a log-out: were the login scenes queued here, the front end would be told
    // to load screens while the client goes away.
    network->Shutdown();
    EXPECT_TRUE(queue.empty());
}

// The same request is sent twice. The first finds a world and must leave it once; the second comes
// from the selection the first led to and must leave none. The scenes and the list are the same
// both times.
TEST_F(SceneQueueTest, TheListAskedForInTheWorldLeavesTheWorldBeforeTheSelectionShowsIt)
{
    EnterWorld();
    const struct
    {
        const char* where;
        size_t worldsLeft;
    } cases[] = {{"in the world", 1}, {"on the selection", 0}};
    for (const auto& c : cases)
    {
        // Both records start empty in every pass, since entering the world and the pass before
        // have filled them.
        queue.clear();
        for (RecordingInterface* iface : {&level, &gameObjects})
            iface->seenMessages.clear();
        NetworkRequestCharacterListMsg characters;
        Send(characters);
        Pump();
        // The world's objects go, the character shown again under its id among them.
        EXPECT_EQ(Count(gameObjects, KYNDeleteAllGameObjects::kID), c.worldsLeft) << c.where;
        EXPECT_EQ(Count(level, LevelUnloadCurrentZoneMsg::kID), c.worldsLeft) << c.where;
        EXPECT_EQ(queue, (std::vector<std::string>{"load LoginVignettes", "load CharacterSelection",
                                                   "load FEHelpScreen", "list"}))
            << c.where;
    }
}
} // namespace
