/*
 * Puts a real scene manager on a table of recording interfaces, so a case can start a scene, send
 * it commands or messages and check what came out. A load request goes from the ui neighbour to
 * the manager, and file requests are answered with the Lua source under res. Messages then go
 * through the scene's callback record, while the movie's calls and the wrapped game messages
 * collect in lists that reading empties. The hooks, shared scene state, main state machine and
 * pending quits live outside the fixture, so construction prepares them and destruction puts back
 * the hooks, shared state and machine.
 */
#pragma once

// The in-game and editor panels over a real scene manager: each scene is started by name, plays the movie
// the build placed for it in the resource folder (which writes every call it gets into "calls"), and talks
// to recording neighbours: the game-object interface answers the local player, the controlled object and
// the wrapped game messages as the case sets them; the level, input and UI interfaces record.
#include "kyngame/testing/GameObjTestFakes.h"

#include "kynUIScenes/UIScenes.h"

#include "kynUISystem/KVUIHooks.h"
#include "kynUISystem/KVUIManager.h"
#include "kynUISystem/KVUIScaleformScene.h"
#include "kynUISystem/UISceneTables.h"

#include "client/GetCfgDataMsg.h"
#include "client/KYNMainStateMachine.h"
#include "client/KYNQuitRequest.h"
#include "gamemessages/GameMsgWrapperBase.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/KYNMsg5006.h"
#include "kyninput/InputMsg6006.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynrender/RenderGetScreenSizeMsg.h"
#include "kynresmgr2/ResMgrFileData.h"
#include "kynresmgr2/ResMgrMsg11021.h"
#include "kynresmgr2/ResMgrOpenFileMsg.h"
#include "kynui/UICreatePlaybackManagers.h"
#include "kynui/UILoadScene.h"
#include "kynui/UISceneCommand.h"
#include "platform/engine/NiRecordingBackend.h"
#include "platform/engine/NiRenderer.h"
#include "platform/movie/GFxMovieView.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

class PanelSceneTest : public ::testing::Test
{
protected:
    static constexpr KYNOBJID kLocalPlayer = 1001;

    PanelSceneTest()
        : config(0), resources(1), input(2), gameObjects(5), camera(6), sound(7), level(8), network(10), ui(14),
          render(15)
    {
        for (RecordingInterface* neighbour :
             {&config, &resources, &input, &gameObjects, &camera, &sound, &level, &network, &ui, &render})
        {
            table.RegisterInterface(neighbour);
        }
        config.answer = true;
        input.Answer<InputMsg6006>(
            [](InputMsg6006& focus)
            {
                focus.hasFocus = true;
                return true;
            });
        render.Answer<RenderGetScreenSizeMsg>(
            [](RenderGetScreenSizeMsg& size)
            {
                size.width = 1280;
                size.height = 720;
                size.windowed = 1;
                return true;
            });
        resources.Answer<ResMgrMsg11021>(
            [](ResMgrMsg11021& asked)
            {
                // An empty movie file counts as not found, the same as a missing one, which
                // matches the open handler below: it refuses the same names.
                asked.found = !Shipped(asked.fileName).empty();
                return true;
            });
        resources.Answer<ResMgrOpenFileMsg>(
            [](ResMgrOpenFileMsg& open)
            {
                const std::string movie = Shipped(open.fileName);
                if (movie.empty())
                    return false;
                open.resolvedName = open.fileName;
                open.data = new ResMgrFileData(std::vector<uint8_t>(movie.begin(), movie.end()));
                return true;
            });
        // The lambda looks up manager when the message arrives, not when it is registered. The
        // manager is made further down, so no UILoadScene may be sent before that.
        ui.Answer<UILoadScene>([this](UILoadScene& load) { return manager->iSendMessage(&load); });
        gameObjects.Answer<KYNMsg5004>(
            [this](KYNMsg5004& asked)
            {
                asked.localCharacterID = localPlayer;
                return true;
            });
        gameObjects.Answer<KYNMsg5006>(
            [this](KYNMsg5006& asked)
            {
                asked.controlledID = controlled;
                return true;
            });
        // Keyed by the wrapper's message ID, which is what makes the static_cast valid. The trace
        // entry is written before answerGame runs, so a message is recorded even when the case
        // refuses it or has set no answer; without an answer the result is false.
        gameObjects.scripted[GameMsgWrapperBase::kMessageID] = [this](BaseMessage& message)
        {
            auto& wrapper = static_cast<GameMsgWrapperBase&>(message);
            GameMessageBase& game = wrapper.GetGameMessage();
            gameTrace.push_back(std::string(game.getName()) + "@" + std::to_string(wrapper.targetID));
            return answerGame ? answerGame(wrapper.targetID, game) : false;
        };
        renderer = NiRenderer::Create(std::make_unique<NiRecordingBackend>(64, 64));
        // The process-wide machine is parked here and replaced by a fresh one, so state changes
        // made by a case stay out of later tests; the destructor moves it back.
        savedMachine = std::move(GetKYNMainStateMachine());
        GetKYNMainStateMachine() = std::make_unique<KYNMainStateMachine>();
        // Shared state left by an earlier scene is cleared before the hooks are pointed at this
        // fixture's table, and both happen before the manager exists.
        KVUIScaleformScene::ResetSharedState();
        KVUIScaleformScene::InstallHooks(table);
        manager = std::make_unique<KVUIManager>(table);
        UICreatePlaybackManagers create;
        manager->iSendMessage(&create);
        RegisterUIScenes();
        // Called for its side effect: it drains quits posted earlier, so a later check sees only
        // those of this case.
        QuitPosted();
    }
    ~PanelSceneTest() override
    {
        // The manager goes first, while the hooks, the table and the neighbours still exist. Left
        // to member destruction, it would go only after the hooks had been cleared.
        manager.reset();
        KVUIScaleformScene::ResetSharedState();
        GetKVUIHooks() = KVUIHooks();
        GetKYNMainStateMachine() = std::move(savedMachine);
    }

    // The shipped movie a movie path names ("ui/ingame/HudLife.gfx" plays "res/ui/ingame/HudLife.lua").
    static std::string Shipped(const std::string& moviePath)
    {
        std::string path = moviePath;
        // Only the last extension is cut: "ui/a.b.gfx" becomes "ui/a.b", and a path without a dot
        // is kept whole.
        const size_t dot = path.rfind('.');
        if (dot != std::string::npos)
            path = path.substr(0, dot);
        // A file that can't be opened adds nothing to the stream, so the result is an empty
        // string, which the resource handlers read as "not there".
        std::ifstream file(std::string(KYN_SOURCE_DIR) + "/res/" + path + ".lua", std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // The scene of that name, started by the manager as the UI starts it; null when it did not start.
    KVUIScaleformScene* Start(const char* name)
    {
        manager->StartScene(name);
        auto* scene = dynamic_cast<KVUIScaleformScene*>(manager->FindScene(name));
        // These checks don't stop the test, so a caller may still receive null; Send and Calls
        // accept a null scene.
        EXPECT_NE(scene, nullptr) << name;
        if (scene != nullptr)
        {
            EXPECT_NE(scene->GetMainMovie(), nullptr) << name;
        }
        return scene;
    }

    const UISceneCallbacks& Record(int32_t sceneId)
    {
        const UISceneCallbacks* record = GetUISceneCallbackRecord(sceneId);
        EXPECT_NE(record, nullptr) << "scene " << sceneId;
        // Static because a reference to it is returned: after a failed lookup the caller still
        // holds a valid object and the test can go on.
        static const UISceneCallbacks none;
        return record != nullptr ? *record : none;
    }

    // A message handed to the scene's callbacks as the scene hands them on; their answer.
    bool Send(KVUIScaleformScene* scene, BaseMessage& message)
    {
        // A null scene is looked up as id -1 instead of being dereferenced.
        const UISceneCallbacks& record = Record(scene != nullptr ? scene->GetSceneId() : -1);
        return record.iSendMessage != nullptr && record.iSendMessage(manager.get(), scene, &message);
    }
    bool Command(KVUIScaleformScene* scene, const char* command, const char* arguments = "")
    {
        UISceneCommand message;
        // At most size - 1 characters are copied, so longer text is cut; the last byte keeps the
        // value the message was constructed with.
        std::strncpy(message.command, command, sizeof(message.command) - 1);
        std::strncpy(message.arguments, arguments, sizeof(message.arguments) - 1);
        return Send(scene, message);
    }

    // The calls the movie got since the last look, "name arg1 arg2 ..." each.
    static std::vector<std::string> Calls(KVUIScaleformScene* scene)
    {
        std::vector<std::string> lines;
        if (scene == nullptr || scene->GetMainMovie() == nullptr || scene->GetMainMovie()->GetMovie() == nullptr)
            return lines;
        GFxMovieView* movie = scene->GetMainMovie()->GetMovie();
        GFxValue calls;
        movie->GetVariable(&calls, "_root.calls");
        for (uint32_t i = 0; i < calls.GetSize(); ++i)
            lines.push_back(calls.GetElement(i)->GetString());
        // Replacing the list with an empty array is what makes the next look start afresh. The
        // strings were already copied into lines.
        GFxValue empty;
        empty.SetArray();
        movie->SetVariable("_root.calls", empty);
        return lines;
    }

    std::vector<std::string> TakeGameTrace()
    {
        // Swapping with an empty vector hands over the trace and clears it in one step, so each
        // take returns only messages sent since the previous one.
        std::vector<std::string> trace;
        trace.swap(gameTrace);
        return trace;
    }

    static bool QuitPosted()
    {
        int code = -1;
        bool posted = false;
        // Takes every pending quit, and the last one decides: codes 0 then 3 give false, 3 then 0
        // give true, and none at all gives false.
        while (TakeClientQuit(code))
            posted = code == 0;
        return posted;
    }

    KYNInterfaceTable table;
    RecordingInterface config, resources, input, gameObjects, camera, sound, level, network, ui, render;
    // Both IDs are read when a message is answered, so a case can change them after construction,
    // for example to control an object other than the local player.
    KYNOBJID localPlayer = kLocalPlayer;
    KYNOBJID controlled = kLocalPlayer;
    // The wrapped game messages sent, "<name>@<target>" each, and the case's answers to them.
    std::vector<std::string> gameTrace;
    // Receives the target and the unwrapped message, and its result becomes the answer the sender
    // gets.
    std::function<bool(KYNOBJID, GameMessageBase&)> answerGame;
    std::unique_ptr<NiRenderer> renderer;
    std::unique_ptr<StateMachine> savedMachine;
    std::unique_ptr<KVUIManager> manager;
};
