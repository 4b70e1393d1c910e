/*
 * Provides fixtures for scene manager cases: recording interfaces stand in for the neighbours, and
 * scenes made through the hook write their calls into one shared list, so a case can check order
 * across scenes. A case sets the answers, settings and window focus, drives a manager, then takes
 * the notes. The scene hook and the mouse capture are process-wide, so the fixture sets them on
 * construction and resets them on destruction. The second fixture adds a renderer and a set of
 * file names that decides which movies can be found and opened.
 */
#pragma once

#include "kyngame/testing/GameObjTestFakes.h"
#include "kyngame/testing/RecordingConfig.h"

#include "client/GetCfgDataMsg.h"
#include "kynUISystem/KVUIHooks.h"
#include "kynUISystem/KVUIManager.h"
#include "kynUISystem/KVUISceneController.h"
#include "kyninput/InputMsg6006.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynresmgr2/ResMgrMsg11021.h"
#include "kynresmgr2/ResMgrOpenFileMsg.h"
#include "platform/engine/NiRecordingBackend.h"
#include "platform/engine/NiRenderer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// A Flash scene stand-in that notes what reaches it in one shared list ("start LoginScreen", "end
// LoginScreen", "msg HudLife 14001", ...) and answers input as its case sets.
class NotingScene : public KVUISceneBase
{
public:
    // The containers are held by reference, so an answer changed after a scene is made counts from
    // its next call. They must outlive the scene, whose destructor still writes a note.
    explicit NotingScene(std::vector<std::string>& notes, std::map<std::string, int32_t>& inputAnswers,
                         std::map<std::string, bool>& startAnswers)
        : mNotes(notes), mInputAnswers(inputAnswers), mStartAnswers(startAnswers)
    {
    }
    ~NotingScene() override { mNotes.push_back("delete " + name); }

    bool SceneStart(KVUIManager*, const char* sceneName, int32_t id) override
    {
        SetSceneCallbacks(sceneName, id);
        mNotes.push_back("start " + name);
        const auto answer = mStartAnswers.find(name);
        // A scene without an entry starts successfully; an entry of false makes the start fail.
        // The start is noted either way.
        return answer == mStartAnswers.end() || answer->second;
    }
    bool SceneStartFromPreloaded(KVUISceneBase* preloaded, KVUIManager*, const char* sceneName,
                                 int32_t id) override
    {
        SetSceneCallbacks(sceneName, id);
        // Unlike SceneStart this does not look in mStartAnswers, so a start from a preloaded scene
        // cannot be made to fail.
        mNotes.push_back("start " + name + " from " + preloaded->GetName());
        return true;
    }
    void SceneEnd(KVUIManager*, const char*) override { mNotes.push_back("end " + name); }
    void SceneUpdate(KVUIManager*, float, float) override { mNotes.push_back("update " + name); }
    void Render(KVUIManager*, NiCamera*, NiCullingProcess*, NiVisibleArray*) override
    {
        mNotes.push_back("render " + name);
    }
    int32_t MouseInputHandler(KVUIManager*, const KVUIInputRecord& record) override
    {
        return Answer("mouse", record);
    }
    int32_t KeyboardInputHandler(KVUIManager*, const KVUIInputRecord& record) override
    {
        return Answer("key", record);
    }
    bool iSendMessage(KVUIManager*, BaseMessage* message) override
    {
        mNotes.push_back("msg " + name + " " + std::to_string(message->msgID));
        return false;
    }

private:
    // Kind 2 reaching HudLife from the keyboard is noted as "key HudLife 2". The answer is looked
    // up by scene name alone, so mouse and keyboard input share it, and a scene without an entry
    // answers 0.
    int32_t Answer(const char* how, const KVUIInputRecord& record)
    {
        mNotes.push_back(std::string(how) + " " + name + " " + std::to_string(record.kind));
        const auto answer = mInputAnswers.find(name);
        return answer != mInputAnswers.end() ? answer->second : 0;
    }

    std::vector<std::string>& mNotes;
    std::map<std::string, int32_t>& mInputAnswers;
    std::map<std::string, bool>& mStartAnswers;
};

// The scene manager's neighbours recorded (configuration 0 answering the case's settings, resources 1,
// input 2 with the window focused, camera 6, UI 14), and Flash scenes made as noting scenes.
class UISystemTest : public ::testing::Test
{
protected:
    UISystemTest()
        : config(0, nullptr, &log), resources(1, nullptr, &log), input(2, nullptr, &log),
          camera(6, nullptr, &log), ui(14, nullptr, &log)
    {
        for (KYNMainInterface* neighbour :
             std::initializer_list<KYNMainInterface*>{&config, &resources, &input, &camera, &ui})
        {
            table.RegisterInterface(neighbour);
        }
        config.Answer<GetCfgDataMsg>(
            [this](GetCfgDataMsg& request)
            {
                // Read at each request, so a case may still change settings after the fixture is
                // built.
                RecordingConfig::AnswerFrom(settings, request);
                return true;
            });
        input.Answer<InputMsg6006>(
            [this](InputMsg6006& focus)
            {
                focus.hasFocus = windowFocused;
                return true;
            });
        // The hook captures this fixture, so it must not outlive it; the destructor puts default
        // hooks back.
        GetKVUIHooks().createScaleformScene = [this]
        { return std::make_unique<NotingScene>(notes, inputAnswers, startAnswers); };
        KVUISceneController::SetMouseCapture(KVUISceneController::kCaptureNone);
    }
    ~UISystemTest() override
    {
        // Replaces the whole hooks object, so any other hook a case has set is dropped as well.
        GetKVUIHooks() = KVUIHooks();
        KVUISceneController::SetMouseCapture(KVUISceneController::kCaptureNone);
    }

    // The names of the loaded scenes, front first.
    static std::vector<std::string> Loaded(const KVUIManager& manager)
    {
        std::vector<std::string> names;
        for (const auto& scene : manager.GetLoadedScenes())
        {
            names.push_back(scene->GetName());
        }
        return names;
    }

    // Swapping leaves notes empty, so each call returns what was noted since the previous one.
    std::vector<std::string> TakeNotes()
    {
        std::vector<std::string> taken;
        taken.swap(notes);
        return taken;
    }

    KynNameValue settings;
    // Declared ahead of the recording interfaces that are given its address, so it is built before
    // them and destroyed after them.
    InterfaceLog log;
    KYNInterfaceTable table;
    RecordingInterface config, resources, input, camera, ui;
    bool windowFocused = true;
    // Scenes refer to this list and the two maps below, so whatever owns scenes must be gone
    // before the fixture is; a manager local to the test body is.
    std::vector<std::string> notes;
    std::map<std::string, int32_t> inputAnswers;
    std::map<std::string, bool> startAnswers;
};

// With a renderer, and resources that hold the files of the case as small movies.
class UILoadSceneTest : public UISystemTest
{
protected:
    UILoadSceneTest()
    {
        renderer = NiRenderer::Create(std::make_unique<NiRecordingBackend>(64, 64));
        // Both answers use members of this class, which are destroyed before the base's resources,
        // so nothing may ask for a file during teardown.
        resources.Answer<ResMgrMsg11021>(
            [this](ResMgrMsg11021& asked)
            {
                // Noted before the look-up, so missing files and repeated questions appear too, in
                // the order asked.
                asks.push_back(asked.fileName);
                asked.found = files.count(asked.fileName) != 0;
                return true;
            });
        resources.Answer<ResMgrOpenFileMsg>(
            [this](ResMgrOpenFileMsg& open)
            {
                // A name outside files fails the open and leaves the request untouched. Opens are
                // not added to asks.
                if (files.count(open.fileName) == 0)
                    return false;
                const std::string movie = "movie = {width = 8, height = 8, frameRate = 30}\n";
                open.resolvedName = open.fileName;
                open.data = new ResMgrFileData(std::vector<uint8_t>(movie.begin(), movie.end()));
                return true;
            });
    }

    std::unique_ptr<NiRenderer> renderer;
    std::set<std::string> files;
    std::vector<std::string> asks;
};
