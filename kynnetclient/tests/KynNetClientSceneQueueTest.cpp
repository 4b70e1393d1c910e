// The front end's scenes the network client queues: the selection's before the character list, the login
// screens again at every log-out.
#include "NetClientFixture.h"

#include "kynnetclient/NetworkLogoutMsg.h"
#include "kynui/UICharacterList.h"
#include "kynui/UIQueueSceneLoadMsg.h"
#include "kynui/UIReleaseMannikPreview.h"
#include "kynui/UISendMessage.h"
#include "kynui/UIUnloadScene.h"

namespace
{
class SceneQueueTest : public NetClientFixture
{
protected:
    SceneQueueTest()
    {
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

TEST_F(SceneQueueTest, SelectionScenesComeBeforeTheListAndLoginScenesAfterEveryLogOut)
{
    LogIn();
    EXPECT_EQ(queue, (std::vector<std::string>{"load LoginVignettes", "load CharacterSelection",
                                               "load FEHelpScreen", "list"}));
    const std::vector<std::string> loginScenes = {"load LoginVignettes", "load LoginScreen",
                                                  "load FEHelpScreen", "release preview"};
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
    network->Shutdown();
    EXPECT_TRUE(queue.empty());
}
} // namespace
