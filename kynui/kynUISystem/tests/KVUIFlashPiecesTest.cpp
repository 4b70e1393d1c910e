// What the scene manager and its controller do for the Flash scenes: the scenes' play streams found in the
// front-end player and switched with their settings, and the fscommand handler's scene commands.
#include "UISystemTestKit.h"

#include "kynUISystem/KVUIFSCommandHandler.h"
#include "kynui/UICreatePlaybackManagers.h"
#include "kynui/UILoadScene.h"
#include "kynui/UILoadSubMovie.h"
#include "kynui/UISceneCommand.h"
#include "platform/movie/GFxMovieView.h"

namespace
{
// A scene that names its streams and keeps the scene commands it is handed.
class StreamingScene : public KVUISceneBase
{
public:
    // Registers the scene under its name and id and reports success without loading a movie; the
    // tests open the streams themselves through Load.
    bool SceneStart(KVUIManager*, const char* sceneName, int32_t id) override
    {
        SetSceneCallbacks(sceneName, id);
        return true;
    }
    // Adds to the caller's list without clearing it and returns how many names it added. A name
    // need not belong to an open stream.
    int32_t GetPlayStreamNames(std::vector<std::string>& names) override
    {
        names.insert(names.end(), streamNames.begin(), streamNames.end());
        return static_cast<int32_t>(streamNames.size());
    }
    bool iSendMessage(KVUIManager*, BaseMessage* message) override
    {
        // The id is checked before the cast, since other messages also come through here. False is
        // returned for every message, the noted commands included, so this scene never claims one.
        if (message->msgID == UISceneCommand::kID)
        {
            const auto& command = static_cast<UISceneCommand&>(*message);
            commands.push_back({command.targetMovie, command.command, command.arguments});
        }
        return false;
    }

    // The texts are copies that outlive the message; the movie is a plain pointer, kept only to
    // compare.
    struct Command
    {
        GFxMovieView* movie;
        std::string command;
        std::string arguments;
    };
    std::vector<std::string> streamNames;
    std::vector<Command> commands;
};

FxPlayStreamPtr Load(KVUIManager& manager, const char* path)
{
    UILoadScene load;
    load.movieName = path;
    manager.iSendMessage(&load);
    FxPlayStreamPtr stream = load.result;
    // The answer comes with a reference the caller must give back. The smart pointer above takes
    // its own first; the other way round, the stream could be destroyed before anyone held it. A
    // failed load returns null.
    if (load.result != nullptr)
        load.result->DecRefCount();
    return stream;
}
} // namespace

TEST_F(UILoadSceneTest, AScenesStreamsFollowItsSettingsAndAreFoundAgainAfterASubMovie)
{
    files = {"ui/main.gfx", "ui/child.gfx"};
    StreamingScene* scene = nullptr;
    GetKVUIHooks().createScaleformScene = [&]
    {
        auto made = std::make_unique<StreamingScene>();
        made->streamNames = {"ui/main.gfx", "ui/child.gfx", "ui/absent.gfx"};
        // The manager will own the scene, so only a plain pointer is kept here to show that the
        // hook ran.
        scene = made.get();
        return made;
    };
    KVUIManager manager(table);
    UICreatePlaybackManagers create;
    manager.iSendMessage(&create);
    FxPlayStreamPtr main = Load(manager, "ui/main.gfx");
    ASSERT_NE(nullptr, main);
    manager.LoadScene("LoginScreen");
    ASSERT_NE(nullptr, scene);
    const UISceneSettings& settings = *manager.GetController().FindSettings(0);
    // The scene names three streams, but only "ui/main.gfx" is open in the player by now; the
    // other two are passed over without an error.
    ASSERT_EQ(1u, settings.playStreams.size());
    EXPECT_EQ(main, settings.playStreams[0]);
    // A sub-movie opened later is found when the scene has seen the load.
    FxPlayStreamPtr child = Load(manager, "ui/child.gfx");
    UILoadSubMovie subMovie;
    // This message makes the streams be looked up again. Opening the child alone does not add it
    // to the settings.
    manager.iSendMessage(&subMovie);
    ASSERT_EQ(2u, settings.playStreams.size());
    manager.GetController().SetUpdates(0, false);
    manager.GetController().SetRenders(0, false);
    manager.GetController().SetShowsTextureStreams(0, false);
    for (const FxPlayStreamPtr& stream : {main, child})
    {
        EXPECT_FALSE(stream->advanceEnabled);
        EXPECT_FALSE(stream->displayEnabled);
        EXPECT_FALSE(stream->textureEnabled);
    }
    // Input is a matter of the settings only; the streams' own switches stay as the calls above
    // left them.
    manager.GetController().SetReceivesInput(0, false);
    EXPECT_FALSE(settings.receivesInput);
    EXPECT_TRUE(main->displayEnabled == false && child->advanceEnabled == false);
}

TEST_F(UILoadSceneTest, SceneUpdatesAdvanceThePlayersStreamsUnlessHidden)
{
    files = {"ui/main.gfx"};
    KVUIManager manager(table);
    UICreatePlaybackManagers create;
    manager.iSendMessage(&create);
    FxPlayStreamPtr main = Load(manager, "ui/main.gfx");
    ASSERT_NE(nullptr, main);
    manager.SceneUpdate(0.0f, 0.0f);
    EXPECT_EQ(0, main->GetFrameCount()) << "nothing is advanced without a loaded scene";
    manager.LoadScene("HudLife");
    manager.SceneUpdate(0.0f, 0.0f);
    EXPECT_EQ(1, main->GetFrameCount());
    // Action 52 toggles hiding. The 40 ms that follow give the stream time to move on, so an
    // unchanged count points to hiding and not to a short wait.
    manager.VirtualActionPressed(52, false);
    usleep(40000);
    manager.SceneUpdate(0.0f, 0.0f);
    EXPECT_EQ(1, main->GetFrameCount());
    manager.VirtualActionPressed(52, false);
    // The scenes are shown again here, so it is now the stream's own switch that holds the count
    // at 1.
    main->advanceEnabled = false;
    manager.SceneUpdate(0.0f, 0.0f);
    EXPECT_EQ(1, main->GetFrameCount());
}

TEST_F(UILoadSceneTest, AMoviesCommandGoesStraightToItsSceneCutToItsBuffers)
{
    files = {"ui/main.gfx"};
    KVUIManager manager(table);
    UICreatePlaybackManagers create;
    manager.iSendMessage(&create);
    FxPlayStreamPtr main = Load(manager, "ui/main.gfx");
    ASSERT_NE(nullptr, main);
    NiPointer<KVUIFSCommandHandler> handler = new KVUIFSCommandHandler(&manager);
    // The movie has no scene attached yet, so this command has nowhere to go and must be dropped.
    // The count of two below confirms it.
    handler->Callback(*main->GetMovie(), "quit", "");
    StreamingScene scene;
    main->GetMovie()->SetUserData(&scene);
    // Both texts are longer than the handler keeps: 300 characters are cut to 259 and 600 to 511.
    // The null arguments of the next call arrive as an empty text.
    handler->Callback(*main->GetMovie(), std::string(300, 'c').c_str(), std::string(600, 'a').c_str());
    handler->Callback(*main->GetMovie(), "invk", nullptr);
    ASSERT_EQ(2u, scene.commands.size());
    EXPECT_EQ(main->GetMovie(), scene.commands[0].movie);
    EXPECT_EQ(std::string(259, 'c'), scene.commands[0].command);
    EXPECT_EQ(std::string(511, 'a'), scene.commands[0].arguments);
    EXPECT_EQ("invk", scene.commands[1].command);
    EXPECT_EQ("", scene.commands[1].arguments);
    // The scene is a local destroyed before the stream and the manager, so the movie must let go
    // of it first.
    main->GetMovie()->SetUserData(nullptr);
}
