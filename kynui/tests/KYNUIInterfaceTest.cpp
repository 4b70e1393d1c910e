// The UI interface with recording neighbours: routing before, during and after its life, start-up, the
// per-frame draining with its stops, the loading-screen handshake, the image messages, and the Lua table UI
// from real Lua.
#include "kyngame/testing/GameObjTestFakes.h"
#include "kyngame/testing/RecordingConfig.h"

#include "client/GetCfgDataMsg.h"
#include "client/KYNMainStateMachine.h"
#include "gamemessages/FinishedLoadingScene.h"
#include "gamemessages/GameMsgWrapperBase.h"
#include "kynUISystem/KVUIHooks.h"
#include "kyngame/KYNMsg5004.h"
#include "kyninput/InputMsg6006.h"
#include "kyninput/InputMsg6018.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynnetclient/NetworkSendChatMsg.h"
#include "kynrender/RenderMsg10043.h"
#include "kynrender/RenderMsg10045.h"
#include "kynresmgr2/ResMgrMsg11036.h"
#include "kynscript/KYNGameObjProxy.h"
#include "kynui/KYNUIInterface.h"
#include "kynui/UICheckLoadingDone.h"
#include "kynui/UICreatePlaybackManagers.h"
#include "kynui/UIGetImageManager.h"
#include "kynui/UIGetMemoryUsage.h"
#include "kynui/UIImageCreate.h"
#include "kynui/UIImageDelete.h"
#include "kynui/UIImageUpdate.h"
#include "kynui/UILoadInGameScenes.h"
#include "kynui/UIPasteText.h"
#include "kynui/UIQueueSceneLoadMsg.h"
#include "kynui/UIReleaseMannikPreview.h"
#include "kynui/UISendMessage.h"
#include "kynui/UIServiceCall.h"
#include "kynui/UIShutDownAudioEmitters.h"
#include "kynui/UIUnloadScene.h"
#include "platform/engine/NiRecordingBackend.h"
#include "platform/engine/NiRenderer.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <initializer_list>
#include <string>
#include <vector>

namespace
{
// A scene that puts every message it sees into the shared log as "14 send <id>" and keeps the UI messages'
// names and arguments; a scripted reply answers service calls.
class LoggingScene : public KVUISceneBase
{
public:
    // The scene keeps references, not copies, because a test changes the reply and clears the seen
    // list after scenes were created. All three targets have to outlive every scene built with
    // them.
    LoggingScene(InterfaceLog& log, std::vector<UISendMessage>& seen, GFxValue& reply)
        : mLog(log), mSeen(seen), mReply(reply)
    {
    }
    // Takes over the name and id and reports success, so a load counts as done without any movie
    // behind it.
    bool SceneStart(KVUIManager*, const char* sceneName, int32_t id) override
    {
        SetSceneCallbacks(sceneName, id);
        return true;
    }
    bool iSendMessage(KVUIManager*, BaseMessage* message) override
    {
        mLog.Add(14, message->msgID, false, 0.0f);
        if (message->msgID == UISendMessage::kID)
        {
            // Stored by value, since the sender's message may be gone by the time a test looks at
            // its name and arguments.
            mSeen.push_back(*static_cast<UISendMessage*>(message));
        }
        if (message->msgID == UIServiceCall::kID)
        {
            // The reply is read at the moment of the call. Until a test fills it, the answer is a
            // default GFxValue, which is how the case of a service nobody answers is produced.
            static_cast<UIServiceCall*>(message)->reply = mReply;
        }
        // False even after a reply was written. The routing tests still expect true from the
        // interface, so its result doesn't hang on what a scene returns.
        return false;
    }

private:
    InterfaceLog& mLog;
    std::vector<UISendMessage>& mSeen;
    GFxValue& mReply;
};

// A supervisor that logs what reaches it as "-14 send <id>", so its turn shows before the scene manager's.
class LoggingSupervisor : public KVUISupervisor
{
public:
    LoggingSupervisor(KYNInterfaceTable& table, InterfaceLog& log) : KVUISupervisor(table), mLog(log) {}
    // Does not pass the message on to KVUISupervisor, so the real handling never runs through this
    // path. A test that needs it, such as the paste test, calls the base version by its qualified
    // name.
    bool iSendMessage(BaseMessage* message) override
    {
        mLog.Add(-14, message->msgID, false, 0.0f);
        return false;
    }

private:
    InterfaceLog& mLog;
};

// The interface under test with one change: the supervisor it creates is the logging one. Routing,
// queue and scene manager remain those of KYNUIInterface.
class TestUIInterface : public KYNUIInterface
{
public:
    TestUIInterface(KYNInterfaceTable& table, InterfaceLog& log) : KYNUIInterface(table), mLog(log) {}
    void CreateSupervisor() override { supervisor = std::make_unique<LoggingSupervisor>(GetTable(), mLog); }

private:
    InterfaceLog& mLog;
};

// A plain C function registered with Lua can't capture the fixture, so MakeProxy finds the table
// here. The fixture sets it on construction and clears it at its end, which allows one live
// fixture at a time.
KYNInterfaceTable* gProxyTable = nullptr;

// A Lua-owned proxy of the id, known to the test's game-object interface.
int MakeProxy(lua_State* L)
{
    // The id arrives as a Lua number, so small ids such as the 5 used below come through exactly.
    // Ownership passes to Lua with the push, which is why nothing is deleted here.
    auto* proxy = new KYNGameObjProxy(static_cast<KYNOBJID>(luaL_checknumber(L, 1)), nullptr, gProxyTable);
    proxy->PushToLua(L, true);
    return 1;
}
} // namespace

// Wires a real UI interface to recorders that stand in for its neighbours. The recorders share one
// log, so the order of calls across different interfaces can be compared as a single list of
// lines.
class KYNUIInterfaceTest : public ::testing::Test
{
protected:
    // The first number given to each recorder is the one that opens its log lines: the resource
    // recorder made with 1 shows up as "1 send 11036", the render one made with 15 as "15 post
    // 10043 at 1.10".
    KYNUIInterfaceTest()
        : config(0, nullptr, &log), resources(1, nullptr, &log), input(2, nullptr, &log),
          camera(6, nullptr, &log), gameobj(5, nullptr, &log), network(10, nullptr, &log),
          render(15, nullptr, &log), ui(table, log)
    {
        // Everything is registered before any test calls Startup, because the interface reaches
        // its neighbours through the table from its first step on.
        for (KYNMainInterface* neighbour : std::initializer_list<KYNMainInterface*>{
                 &config, &resources, &input, &camera, &gameobj, &network, &render, &ui})
        {
            table.RegisterInterface(neighbour);
        }
        // Answers from the settings as they are when asked, so a test can still change them
        // between construction and Startup.
        config.Answer<GetCfgDataMsg>(
            [this](GetCfgDataMsg& request)
            {
                RecordingConfig::AnswerFrom(settings, request);
                return true;
            });
        input.Answer<InputMsg6006>(
            [](InputMsg6006& focus)
            {
                focus.hasFocus = true;
                return true;
            });
        // Hands out the current value of character on each request. Zero plays the part of no
        // character yet, and a test can assign an id halfway through to let the loading check
        // succeed.
        gameobj.Answer<KYNMsg5004>(
            [this](KYNMsg5004& asked)
            {
                asked.localCharacterID = character;
                return true;
            });
        // The hooks are global and this one captures the fixture, so the destructor has to put
        // back an empty set before the fixture's members go away.
        GetKVUIHooks().createScaleformScene = [this]
        { return std::make_unique<LoggingScene>(log, seen, reply); };
        // Proxies register with the game-object interface.
        gameobj.scripted[5023] = [](BaseMessage&) { return true; };
        gProxyTable = &table;
    }
    // The order matters. Lua closes first, while the proxies it owns can still reach the table and
    // the game-object recorder. The interface shuts down next with the hooks still in place, and
    // only then are the hooks and the global pointer cleared. Tests that shut down themselves make
    // this a second Shutdown, so repeating it has to be harmless.
    ~KYNUIInterfaceTest() override
    {
        if (lua != nullptr)
        {
            lua_close(lua);
        }
        ui.Shutdown();
        GetKVUIHooks() = KVUIHooks();
        gProxyTable = nullptr;
    }

    // Brings the interface to a quiet running state: with AUTOLOGIN set, start-up queues just
    // GenericPopup, the single Run loads it, and clearing the log leaves only what the test itself
    // causes. The setting must come before Startup, which reads it.
    void StartWithAutoLogin()
    {
        settings.SetBool(u"AUTOLOGIN", true);
        ui.Startup();
        ui.Run(0, 0.0f);
        log.Clear();
    }

    // Names in the order the scene manager holds them. Call it only between Startup and Shutdown,
    // since there is no scene manager outside that span.
    std::vector<std::string> LoadedNames() const
    {
        std::vector<std::string> names;
        for (const auto& scene : ui.GetSceneManager()->GetLoadedScenes())
        {
            names.push_back(scene->GetName());
        }
        return names;
    }

    // Runs a chunk with UI published; the Lua error text, or empty.
    std::string RunLua(const char* chunk)
    {
        // The state is created on first use and kept for the rest of the test, so globals set by
        // one chunk are there for the next, as with "kept" in the dot test.
        if (lua == nullptr)
        {
            lua = luaL_newstate();
            luaL_openlibs(lua);
            KYNScriptObject::CreateUserdataTable(lua);
            KYNGameObjProxy::RegisterType(lua);
            ui.RegisterScriptFunctions(lua);
            lua_register(lua, "MakeProxy", MakeProxy);
        }
        if (luaL_dostring(lua, chunk) != 0)
        {
            // Copied before the pop, because the pointer belongs to a Lua string that may be
            // collected once it leaves the stack.
            std::string error = lua_tostring(lua, -1);
            lua_pop(lua, 1);
            return error;
        }
        return std::string();
    }

    // Declaration order counts for this group: the log and the table come before the recorders and
    // the interface that hold on to them, so they are built earlier and destroyed later.
    KynNameValue settings;
    InterfaceLog log;
    KYNInterfaceTable table;
    RecordingInterface config, resources, input, camera, gameobj, network, render;
    TestUIInterface ui;
    KYNOBJID character = 0;
    std::vector<UISendMessage> seen;
    GFxValue reply;
    lua_State* lua = nullptr;
};

TEST_F(KYNUIInterfaceTest, EveryMessageIsRefusedBeforeStartupAndAfterShutdown)
{
    UIQueueSceneLoadMsg load;
    load.sceneName = "HudLife";
    BaseMessage other(14098);
    EXPECT_FALSE(ui.iSendMessage(&load));
    EXPECT_FALSE(ui.iSendMessage(&other));
    // Posting before start-up leaves nothing behind: the queue is empty after the Run, and the
    // absence of a 5004 request shows that the check was never carried out either.
    ui.PostMessage(1.0f, std::make_unique<UICheckLoadingDone>());
    ui.Run(0, 0.0f);
    EXPECT_EQ(0u, ui.GetQueuedCount());
    EXPECT_EQ(0u, gameobj.Count(KYNMsg5004::kID));
    StartWithAutoLogin();
    EXPECT_TRUE(ui.iSendMessage(&load));
    EXPECT_TRUE(ui.iSendMessage(&other));
    ui.Shutdown();
    EXPECT_EQ(nullptr, ui.GetSceneManager());
    EXPECT_FALSE(ui.iSendMessage(&load));
    EXPECT_FALSE(ui.iSendMessage(&other));
}

TEST_F(KYNUIInterfaceTest, IdsNotItsOwnGoToTheSupervisorThenTheSceneManager)
{
    StartWithAutoLogin();
    ASSERT_EQ((std::vector<std::string>{"GenericPopup"}), LoadedNames());
    // The ids lie on both sides of the 14000s as well as inside them, which shows that forwarding
    // doesn't depend on a range: 5000 and 14200 travel the same way as 14001.
    for (uint32_t id : {14098u, 14001u, 5000u, 13999u, 14200u})
    {
        log.Clear();
        BaseMessage message(id);
        EXPECT_TRUE(ui.iSendMessage(&message)) << id;
        EXPECT_EQ(
            (std::vector<std::string>{"-14 send " + std::to_string(id), "14 send " + std::to_string(id)}),
            log.Lines())
            << id;
    }
    // Its own ids reach neither.
    log.Clear();
    UIGetMemoryUsage memory;
    // Starts below the expected range, so the check for zero or more passes only if the handler
    // wrote an answer.
    memory.answer = -1;
    EXPECT_TRUE(ui.iSendMessage(&memory));
    EXPECT_GE(memory.answer, 0);
    UIGetImageManager images;
    EXPECT_TRUE(ui.iSendMessage(&images));
    EXPECT_EQ(ui.GetImageSet(), images.answer);
    UIUnloadScene unload;
    // Lower case on purpose: the loaded scene is called GenericPopup, so its disappearance after
    // the next Run shows that names are matched without regard to case.
    unload.sceneName = "genericpopup";
    EXPECT_TRUE(ui.iSendMessage(&unload));
    EXPECT_TRUE(log.Lines().empty());
    ui.Run(0, 0.0f);
    EXPECT_TRUE(LoadedNames().empty());
}

TEST_F(KYNUIInterfaceTest, StartupQueuesTheFrontEndAndRegistersTheManagerAfterTheSupervisor)
{
    ui.Startup();
    EXPECT_EQ((std::list<std::string>{"LoginScreen", "LoginVignettes", "FEHelpScreen", "GenericPopup"}),
              ui.GetSceneManager()->GetLoadQueue());
    const std::vector<RenderMsg10043*> drawWorld = render.Posted<RenderMsg10043>();
    ASSERT_EQ(1u, drawWorld.size());
    EXPECT_FALSE(drawWorld[0]->flushPipe);
    EXPECT_EQ((std::vector<float>{1.1f}), render.PostPriorities());
    std::vector<InputEvent*> sinks;
    // Installed after the first Startup, so only the restart is recorded. Exactly two sinks are
    // expected, the supervisor's before the scene manager's, and they must be the new objects of
    // the second start.
    input.onMessage = [&](BaseMessage& message)
    {
        if (message.msgID == InputMsg6018::kID)
            sinks.push_back(static_cast<InputMsg6018&>(message).sink);
    };
    ui.Shutdown();
    ui.Startup();
    ASSERT_EQ(2u, sinks.size());
    EXPECT_EQ(ui.GetSupervisor(), sinks[0]);
    EXPECT_EQ(ui.GetSceneManager(), sinks[1]);
    EXPECT_TRUE(sinks[0]->IsTopPriority());
    EXPECT_TRUE(sinks[1]->IsTopPriority());
}

TEST_F(KYNUIInterfaceTest, WithAutoLoginOnlyThePopUpIsQueuedAndTheWorldStaysDrawn)
{
    settings.SetBool(u"AUTOLOGIN", true);
    ui.Startup();
    EXPECT_EQ((std::list<std::string>{"GenericPopup"}), ui.GetSceneManager()->GetLoadQueue());
    EXPECT_TRUE(render.posts.empty());
}

TEST_F(KYNUIInterfaceTest, SixPostedLoadsTakeSixFrames)
{
    StartWithAutoLogin();
    LoadInGameUIScenes(table);
    EXPECT_EQ(6u, ui.GetQueuedCount());
    const std::vector<std::string> order = {"BigHelp", "HudLife",  "HudRebuildTimer", "HudRebuildCountdown",
                                            "Score",   "PetWindow"};
    // Each Run carries out one scene load. After frame 1 five messages are left and two scenes are
    // loaded, GenericPopup and BigHelp; after frame 6 none are left and seven are loaded.
    for (size_t frame = 1; frame <= order.size(); ++frame)
    {
        ui.Run(static_cast<uint32_t>(frame * 16), 0.016f);
        EXPECT_EQ(order.size() - frame, ui.GetQueuedCount());
        EXPECT_EQ(frame + 1, LoadedNames().size());
        EXPECT_NE(nullptr, ui.GetSceneManager()->FindScene(order[frame - 1].c_str()));
    }
    // The scene load stops the draining: what was posted behind it waits a frame.
    auto load = std::make_unique<UIQueueSceneLoadMsg>();
    load->sceneName = "FloatyText";
    ui.PostMessage(1.0f, std::move(load));
    ui.PostMessage(0.5f, std::make_unique<UIImageCreate>());
    ui.Run(200, 0.016f);
    EXPECT_EQ(1u, ui.GetQueuedCount());
    ui.Run(216, 0.016f);
    EXPECT_EQ(0u, ui.GetQueuedCount());
}

// The editor switched on while the world entry's pop-ups still wait in the queue: its front stays loaded, as
// every pop-up, still queued or asked for later, stays out until the editor is off again.
TEST_F(KYNUIInterfaceTest, PlaysPopUpsDoNotLoadOverTheWorldEditor)
{
    StartWithAutoLogin();
    auto machine = std::make_unique<KYNMainStateMachine>();
    // State 0 is play here and state 3, pushed later, the editor. Because 3 lies on top of 0, a
    // single PopState brings play back.
    machine->PushState(0);
    KYNMainStateMachine* states = machine.get();
    GetKYNMainStateMachine() = std::move(machine);
    // Resets the global state machine on every way out, including the early return of a failed
    // ASSERT, so that no later test inherits its states.
    struct Restore
    {
        ~Restore() { GetKYNMainStateMachine().reset(); }
    } restore;
    LoadInGameUIScenes(table);
    // One frame loads BigHelp alone and leaves five pop-ups waiting, which is the situation the
    // editor is then switched on in.
    ui.Run(16, 0.016f);
    ASSERT_NE(nullptr, ui.GetSceneManager()->FindScene("BigHelp"));

    states->PushState(3);
    UIQueueSceneLoadMsg front;
    front.sceneName = "Quillmark";
    EXPECT_TRUE(ui.iSendMessage(&front));
    // Seven frames for five waiting loads. They must drain without loading anything, and BigHelp,
    // which was loaded before the switch, must be gone from the list too.
    for (uint32_t frame = 2; frame <= 8; ++frame)
        ui.Run(frame * 16, 0.016f);
    EXPECT_EQ(0u, ui.GetQueuedCount());
    EXPECT_EQ((std::vector<std::string>{"GenericPopup", "Quillmark"}), LoadedNames());
    LoadInGameUIScenes(table);
    for (uint32_t frame = 9; frame <= 16; ++frame)
        ui.Run(frame * 16, 0.016f);
    EXPECT_EQ((std::vector<std::string>{"GenericPopup", "Quillmark"}), LoadedNames());

    // Back in play, the world entry's pop-ups load again.
    states->PopState();
    LoadInGameUIScenes(table);
    for (uint32_t frame = 17; frame <= 24; ++frame)
        ui.Run(frame * 16, 0.016f);
    EXPECT_NE(nullptr, ui.GetSceneManager()->FindScene("PetWindow"));
    // The editor's front is expected to leave once play's scenes load again.
    EXPECT_EQ(nullptr, ui.GetSceneManager()->FindScene("Quillmark"));
}

TEST_F(KYNUIInterfaceTest, ALoadingCheckWithoutACharacterPostsItselfOncePerFrame)
{
    StartWithAutoLogin();
    ui.PostMessage(1.0f, std::make_unique<UICheckLoadingDone>());
    for (size_t frame = 1; frame <= 3; ++frame)
    {
        // The check posts itself again while there is no character. It must wait for the next Run,
        // or a single drain would never end; hence one request and one queued message per frame.
        ui.Run(0, 0.016f);
        EXPECT_EQ(frame, gameobj.Count(KYNMsg5004::kID));
        EXPECT_EQ(1u, ui.GetQueuedCount());
    }
    EXPECT_TRUE(seen.empty());
    character = 77;
    log.Clear();
    ui.Run(0, 0.016f);
    EXPECT_EQ(0u, ui.GetQueuedCount());
    // The whole handshake in order: ask for the character, hide the loading screen through
    // supervisor and scene, tell the resource manager, post the two render messages, and last send
    // the wrapped game message as 5003.
    EXPECT_EQ((std::vector<std::string>{"5 send 5004", "-14 send 14124", "14 send 14124", "1 send 11036",
                                        "15 post 10043 at 1.10", "15 post 10045 at 0.05", "5 send 5003"}),
              log.Lines());
    ASSERT_EQ(1u, seen.size());
    EXPECT_STREQ("ToggleLoadingScreen", seen[0].name.GetString());
    ASSERT_NE(nullptr, seen[0].args.FindMember("visible"));
    EXPECT_FALSE(seen[0].args.FindMember("visible")->GetBool());
    // The type is checked besides the value, so that the flag has to arrive as a real boolean.
    EXPECT_EQ(GFxValue::VT_Boolean, seen[0].args.FindMember("visible")->GetType());
    const std::vector<RenderMsg10043*> drawWorld = render.Posted<RenderMsg10043>();
    ASSERT_EQ(1u, drawWorld.size());
    EXPECT_TRUE(drawWorld[0]->flushPipe);
    const std::vector<RenderMsg10045*> fade = render.Posted<RenderMsg10045>();
    ASSERT_EQ(1u, fade.size());
    EXPECT_EQ(NiColorA(1.0f, 1.0f, 1.0f, 1.0f), fade[0]->startColor);
    EXPECT_EQ(NiColorA(1.0f, 1.0f, 1.0f, 0.0f), fade[0]->endColor);
    EXPECT_EQ(3.0f, fade[0]->fadeDuration);
    // The once only: nothing is posted again.
    ui.Run(0, 0.016f);
    EXPECT_EQ(1u, render.Posted<RenderMsg10045>().size());
}

TEST_F(KYNUIInterfaceTest, TheHandshakeSendsFinishedLoadingSceneToTheCharacter)
{
    StartWithAutoLogin();
    // Wider than 32 bits, so an id cut short on the way would show: only 0x34567890 would be left
    // of it.
    character = 0x1234567890ull;
    KYNOBJID target = 0;
    int32_t gameMessage = -1;
    gameobj.onMessage = [&](BaseMessage& message)
    {
        if (message.msgID == GameMsgWrapperBase::kMessageID)
        {
            auto& wrapper = static_cast<GameMsgWrapperBase&>(message);
            target = wrapper.targetID;
            gameMessage = wrapper.GetGameMessage().messageID;
        }
    };
    ResMgrMsg11036 loading;
    // Starts as true, so the later check for false passes only if the message really arrived with
    // the flag down.
    loading.loadingScreenUp = true;
    resources.Answer<ResMgrMsg11036>(
        [&](ResMgrMsg11036& message)
        {
            loading = message;
            return true;
        });
    UICheckLoadingDone check;
    EXPECT_TRUE(ui.iSendMessage(&check));
    EXPECT_FALSE(loading.loadingScreenUp);
    EXPECT_EQ(character, target);
    EXPECT_EQ(FinishedLoadingScene::kID, gameMessage);
}

TEST_F(KYNUIInterfaceTest, TheHooksOfOtherPiecesRunOnTheirIds)
{
    StartWithAutoLogin();
    int emitters = 0;
    int previews = 0;
    GetKVUIHooks().shutDownAudioEmitters = [&] { ++emitters; };
    GetKVUIHooks().releaseMannikPreview = [&] { ++previews; };
    UIShutDownAudioEmitters shutDown;
    UIReleaseMannikPreview release;
    EXPECT_TRUE(ui.iSendMessage(&shutDown));
    EXPECT_TRUE(ui.iSendMessage(&release));
    EXPECT_EQ(1, emitters);
    EXPECT_EQ(1, previews);
    EXPECT_TRUE(log.Lines().empty());
    // Shut down inside the test because the hooks count into its local variables. One release came
    // from the message and two come from the shutdown, which makes three.
    ui.Shutdown();
    // The scene manager's end and the supervisor's each let the preview go.
    EXPECT_EQ(3, previews);
}

TEST_F(KYNUIInterfaceTest, LocalChatGoesToTheNetworkAndIsNotShown)
{
    StartWithAutoLogin();
    std::u16string sent;
    uint8_t channel = 0;
    network.Answer<NetworkSendChatMsg>(
        [&](NetworkSendChatMsg& chat)
        {
            sent = chat.text;
            channel = chat.channel;
            return true;
        });
    // The two bytes C3 A9 are one UTF-8 character and must reach the network as the single UTF-16
    // unit 00E9. The Timestamp field is accepted and has no effect on what is checked.
    EXPECT_EQ("", RunLua("UI:SendChat({ChatString = 'h\xC3\xA9llo', ChatType = 'LOCAL', Timestamp = 3})"));
    EXPECT_EQ(u"h\u00E9llo", sent);
    EXPECT_EQ(4, channel);
    EXPECT_TRUE(seen.empty());
}

TEST_F(KYNUIInterfaceTest, OtherChatTypesAreOnlyShownWithTheirChannel)
{
    StartWithAutoLogin();
    const struct
    {
        const char* type;
        double channel;
    } cases[] = {{"WHISPER", 7}, {"TEAM", 8}, {"CLUB", 9}, {"BROADCAST", 3}, {"ADMIN", 12}};
    for (const auto& row : cases)
    {
        seen.clear();
        EXPECT_EQ(
            "",
            RunLua((std::string("UI:SendChat({ChatString = 'hi', ChatType = '") + row.type + "'})").c_str()));
        ASSERT_EQ(1u, seen.size()) << row.type;
        EXPECT_STREQ("SendChatString_GametoUI", seen[0].name.GetString());
        EXPECT_EQ(row.channel, seen[0].args.FindMember("chatChannel")->GetNumber());
        EXPECT_EQ(std::u16string(u"hi"), seen[0].args.FindMember("chatVal")->GetStringW());
    }
    EXPECT_EQ(0u, network.Count(NetworkSendChatMsg::kID));
    // Type names are case-sensitive, so 'local' is unknown. A missing type and a call without a
    // table end in the same text.
    for (const char* chunk : {"UI:SendChat({ChatString = 'hi', ChatType = 'local'})",
                              "UI:SendChat({ChatString = 'hi'})", "UI:SendChat()"})
    {
        EXPECT_EQ("Unknown chat type", RunLua(chunk)) << chunk;
    }
}

TEST_F(KYNUIInterfaceTest, SendMessageRefusesItsMisusesWithTheirTextsAndSendsNothing)
{
    StartWithAutoLogin();
    const std::string usage = "You must call SendMessage like this:\n UI:SendMessage(\"Message Name\", { "
                              "{\"Parameter1\", value1}, {\"Parameter2\", value2} ... }, OPTIONAL_KYNOBJID);";
    const struct
    {
        const char* chunk;
        std::string error;
    } cases[] = {
        {"UI:SendMessage('Hello')", usage},
        {"UI:SendMessage('Hello', {}, MakeProxy(5), 4)", usage},
        {"UI:SendMessage('', {{'a', 1}})",
         "UI:SendMessage - Pass in the name of the message to send first.  Call this function as such: "
         "UI:SendMessage(\"Call some func\", { {\"Param1 Name\", Param1} })"},
        {"UI:SendMessage('Hello', {{'a', 1}}, {})",
         "UI:SendMessage - If you provide an Object to SendMessage, it must be a valid object"},
        {"UI:SendMessage('Hello', {{'a', 1}}, 42)",
         "UI:SendMessage - If you provide an Object to SendMessage, it must be a valid object"},
    };
    for (const auto& row : cases)
    {
        // Compared as a whole, so these errors must come without the chunk name and line that Lua
        // often puts in front.
        EXPECT_EQ(row.error, RunLua(row.chunk)) << row.chunk;
    }
    // A parameter list that does not convert raises the conversion's own text.
    EXPECT_NE("", RunLua("UI:SendMessage('Hello', 5)"));
    EXPECT_TRUE(seen.empty());
}

// Called with a dot, the first argument is no UI object: Lua's own argument error. The dot text is for a UI
// object that no longer refers to the interface.
TEST_F(KYNUIInterfaceTest, ANonUIFirstArgumentIsAnArgumentErrorAndAGoneUIObjectGetsTheDotText)
{
    StartWithAutoLogin();
    // Only the end is compared, because Lua's argument errors begin with a position that depends
    // on the chunk.
    const auto endsWith = [](const std::string& text, const std::string& end)
    { return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0; };
    const struct
    {
        const char* chunk;
        const char* function;
    } cases[] = {
        {"UI.SendMessage('Hello', {{'a', 1}}, MakeProxy(5))", "SendMessage"},
        {"UI.CallService('GetThing', {})", "CallService"},
        {"UI.SendMessage(UI, 'Hello', {{'a', 1}})", nullptr},
    };
    for (const auto& row : cases)
    {
        const std::string error = RunLua(row.chunk);
        if (row.function == nullptr)
        {
            EXPECT_EQ("", error) << row.chunk;
            continue;
        }
        EXPECT_TRUE(endsWith(error, std::string("bad argument #1 to '") + row.function +
                                        "' (KYNUIInterface expected, got string)"))
            << row.chunk << ": " << error;
    }
    ASSERT_EQ(1u, seen.size());
    seen.clear();
    // The extra global keeps the userdata reachable, so it can still be called after it has been
    // detached from the interface.
    ASSERT_EQ("", RunLua("kept = UI"));
    KYNScriptObject::DetachScriptObjectUserdata(lua, &ui);
    const std::string dot =
        "UI:SendMessage - Make sure it's UI:SendMessage NOT UI.SendMessage.  It's a colon, not a dot.";
    EXPECT_EQ(dot, RunLua("kept:SendMessage('Hello', {{'a', 1}})"));
    // CallService is expected to raise the text that names SendMessage, not one of its own.
    EXPECT_EQ(dot, RunLua("kept:CallService('GetThing', {})"));
    EXPECT_TRUE(seen.empty());
}

TEST_F(KYNUIInterfaceTest, SendMessageAndCallServiceCarryTheConvertedParameters)
{
    StartWithAutoLogin();
    EXPECT_EQ("",
              RunLua("UI:SendMessage('Hello', {{'count', 3}, {'name', 'x'}, {'on', true}}, MakeProxy(5))"));
    ASSERT_EQ(1u, seen.size());
    EXPECT_STREQ("Hello", seen[0].name.GetString());
    EXPECT_EQ(3.0, seen[0].args.FindMember("count")->GetNumber());
    EXPECT_TRUE(seen[0].args.FindMember("on")->GetBool());
    // The object has no further effect on the message.
    EXPECT_EQ(0u, seen[0].targetObject);
    // No scene answers: still a table.
    EXPECT_EQ("", RunLua("local r = UI:CallService('GetThing', {{'a', 1}}) assert(type(r) == 'table') "
                         "assert(next(r) == nil)"));
    // The loaded scene refers to this value, so filling it now changes the answer to the next call
    // without reloading anything.
    reply.SetObject();
    reply.GetOrCreateMember("value").SetNumber(9);
    EXPECT_EQ("", RunLua("local r = UI:CallService('GetThing', {}) assert(r.value == 9)"));
    EXPECT_EQ(
        "",
        RunLua(
            "UI:DisplayToolTip({strDialogText = 'Tip', strImageName = 'img', bShow = true, iTime = 2.7})"));
    ASSERT_EQ(2u, seen.size());
    EXPECT_STREQ("ToggleTooltip", seen[1].name.GetString());
    ASSERT_EQ(4u, seen[1].args.GetMemberCount());
    EXPECT_EQ("strDialogText", seen[1].args.GetMemberName(0));
    EXPECT_EQ("iTime", seen[1].args.GetMemberName(2));
    EXPECT_EQ(2.0, seen[1].args.FindMember("iTime")->GetNumber());
    EXPECT_TRUE(seen[1].args.FindMember("bShow")->GetBool());
    // A number is not accepted where a boolean is due, and the dot call on the next line fails as
    // well. Neither may add to the two messages already seen.
    EXPECT_NE("", RunLua("UI:DisplayToolTip({bShow = 1, iTime = 2})"));
    EXPECT_NE("", RunLua("UI.DisplayToolTip({bShow = true, iTime = 2})"));
    EXPECT_EQ(2u, seen.size());
}

// A paste reaches the movies the player is using: the front end's in the world editor, the game's otherwise.
TEST_F(KYNUIInterfaceTest, APasteGoesToTheWorldEditorsPlayerOrElseTheGames)
{
    StartWithAutoLogin();
    auto renderer = NiRenderer::Create(std::make_unique<NiRecordingBackend>(64, 64));
    // The players let go of the renderer before it goes.
    struct ShutDown
    {
        KYNUIInterface& ui;
        ~ShutDown() { ui.Shutdown(); }
    } shutDown{ui};
    UICreatePlaybackManagers create;
    ui.iSendMessage(&create);
    // The case's supervisor only notes messages; its player is the real one's.
    ui.GetSupervisor()->KVUISupervisor::iSendMessage(&create);
    FxPlaybackManager* frontEnd = ui.GetSceneManager()->GetFrontEndPlayer();
    FxPlaybackManager* inGame = ui.GetSupervisor()->GetInGamePlayer();
    ASSERT_NE(nullptr, frontEnd);
    ASSERT_NE(nullptr, inGame);
    ASSERT_NE(nullptr, frontEnd->GetLoader().GetTextClipboard());
    ASSERT_NE(nullptr, inGame->GetLoader().GetTextClipboard());
    auto machine = std::make_unique<KYNMainStateMachine>();
    KYNMainStateMachine* states = machine.get();
    GetKYNMainStateMachine() = std::move(machine);
    struct Restore
    {
        ~Restore() { GetKYNMainStateMachine().reset(); }
    } restore;
    const struct
    {
        int32_t state;
        const char* text;
        std::u16string frontEnd, inGame;
    } cases[] = {
        {3, "t\xC3\xA9xt", u"t\u00E9xt", u""},
        {0, "game", u"t\u00E9xt", u"game"},
        {6, "front", u"t\u00E9xt", u"front"},
    };
    for (const auto& c : cases)
    {
        // Each state is pushed on top of the last and none is popped, so the paste has to follow
        // the current state and not one further down.
        states->PushState(c.state);
        UIPasteText paste;
        paste.text = c.text;
        EXPECT_TRUE(ui.iSendMessage(&paste));
        EXPECT_EQ(c.frontEnd, frontEnd->GetLoader().GetTextClipboard()->GetText()) << c.state;
        EXPECT_EQ(c.inGame, inGame->GetLoader().GetTextClipboard()->GetText()) << c.state;
    }
}
