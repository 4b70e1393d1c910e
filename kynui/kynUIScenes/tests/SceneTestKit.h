/*
 * Lets a test drive one UI scene's message handler with the scene's surroundings replaced. The
 * constructor installs answers that read and write the fixture's own members, so a test sets
 * settings, focus or mouse, sends through SendCommand or Send, and then reads writes, movieCalls,
 * commands, States or QuitPosted. Both senders go through Record, which looks the scene's
 * callbacks up by id. The global state machine is swapped for the length of the test, and a quit
 * request left pending elsewhere is drained first, so cases do not see each other's state.
 */
#pragma once

#include "kyngame/testing/GameObjTestFakes.h"
#include "kyngame/testing/RecordingConfig.h"

#include "kynUIScenes/UIScenes.h"

#include "kynUISystem/KVUIManager.h"
#include "kynUISystem/UISceneTables.h"

#include "client/GetCfgDataMsg.h"
#include "client/KYNMainStateMachine.h"
#include "client/KYNQuitRequest.h"
#include "client/SetCfgDataMsg.h"
#include "kyninput/InputMsg6006.h"
#include "kyninput/InputMsg6010.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynui/UIInvokeFlash.h"
#include "kynui/UISceneCommand.h"
#include "kynutil/KynStringConvert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The screens' neighbours recorded: configuration 0 (answering from the case's settings and noting each
// write), resources 1, input 2 (the window's focus and the mouse as the case sets them), game objects 5,
// camera 6, sound 7, network 10, UI 14 (the movie calls it is sent noted as "function(argument)") and render
// 15, with a scene manager over them and a state machine of the case's own.
class SceneTest : public ::testing::Test
{
protected:
    SceneTest()
        : config(0), resources(1), input(2), objects(5), camera(6), sound(7), network(10), ui(14), render(15)
    {
        // The table must be filled before the manager is built on it further down.
        for (RecordingInterface* neighbour :
             {&config, &resources, &input, &objects, &camera, &sound, &network, &ui, &render})
        {
            table.RegisterInterface(neighbour);
        }
        // The answer reads settings when the request arrives, so a case may change them at any
        // time after construction.
        config.Answer<GetCfgDataMsg>(
            [this](GetCfgDataMsg& request)
            {
                RecordingConfig::AnswerFrom(settings, request);
                return true;
            });
        // A write also goes back into settings, so a later read sees it. One message becomes one
        // string in writes: entries a and b with values 1 and 2 give "a=1 b=2", and a message
        // without entries gives an empty string.
        config.Answer<SetCfgDataMsg>(
            [this](SetCfgDataMsg& set)
            {
                std::string written;
                for (const auto& entry : set.cfgData.GetEntries())
                {
                    settings.SetValue(entry.first, entry.second);
                    written += (written.empty() ? "" : " ") + WStringToUTF8(entry.first) + "=" +
                               WStringToUTF8(set.cfgData.GetValueText(entry.first, false));
                }
                writes.push_back(written);
                return true;
            });
        input.Answer<InputMsg6006>(
            [this](InputMsg6006& focus)
            {
                focus.hasFocus = focused;
                return true;
            });
        input.Answer<InputMsg6010>(
            [this](InputMsg6010& position)
            {
                position.x = mouseX;
                position.y = mouseY;
                return true;
            });
        ui.Answer<UIInvokeFlash>(
            [this](UIInvokeFlash& invoke)
            {
                movieCalls.push_back(std::string(invoke.functionPath) + "(" + WStringToUTF8(invoke.argument) +
                                     ")");
                return true;
            });
        ui.Answer<UISceneCommand>(
            [this](UISceneCommand& command)
            {
                commands.push_back(command.command);
                return true;
            });
        // The global pointer is moved out before it is overwritten; assigning first would destroy
        // the machine that the destructor has to put back.
        savedMachine = std::move(GetKYNMainStateMachine());
        GetKYNMainStateMachine() = std::make_unique<KYNMainStateMachine>();
        manager = std::make_unique<KVUIManager>(table);
        RegisterUIScenes();
        int code = 0;
        // Takes pending quit requests until none is left, so that QuitPosted reports on this case
        // alone.
        while (TakeClientQuit(code))
        {
        }
    }
    ~SceneTest() override
    {
        // The manager goes first, while the case's own state machine is still the global one.
        manager.reset();
        GetKYNMainStateMachine() = std::move(savedMachine);
    }

    // The lookup failure is an EXPECT because gtest's ASSERT macros need a void function. The
    // static empty record keeps the returned reference valid in that case.
    const UISceneCallbacks& Record(int32_t sceneId)
    {
        const UISceneCallbacks* record = GetUISceneCallbackRecord(sceneId);
        EXPECT_NE(record, nullptr) << "scene " << sceneId;
        static const UISceneCallbacks none;
        return record != nullptr ? *record : none;
    }

    bool SendCommand(int32_t sceneId, const char* command, const char* arguments = "")
    {
        UISceneCommand message;
        message.SetCommand(command);
        message.SetArguments(arguments);
        return Record(sceneId).iSendMessage(manager.get(), nullptr, &message);
    }

    bool Send(int32_t sceneId, BaseMessage& message)
    {
        return Record(sceneId).iSendMessage(manager.get(), nullptr, &message);
    }

    // Consumes the request, so a second call needs a new quit to succeed. The code starts at -1,
    // so a quit counts when it was taken with code 0.
    static bool QuitPosted()
    {
        int code = -1;
        const bool posted = TakeClientQuit(code);
        return posted && code == 0;
    }

    static std::list<int32_t> States() { return GetKYNMainStateMachine()->GetStates(); }

    KynNameValue settings;
    std::vector<std::string> writes;
    std::vector<std::string> movieCalls;
    std::vector<std::string> commands;
    KYNInterfaceTable table;
    RecordingInterface config, resources, input, objects, camera, sound, network, ui, render;
    bool focused = true;
    int32_t mouseX = 0;
    int32_t mouseY = 0;
    std::unique_ptr<StateMachine> savedMachine;
    std::unique_ptr<KVUIManager> manager;
};
