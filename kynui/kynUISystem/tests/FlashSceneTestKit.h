/*
 * Runs Flash scenes against a real scene manager while the answers around it come from fixture
 * members, so a case steers the environment by assigning fields and listing files. A scene started
 * here asks for its movie, the request passes through the UI answer to the manager, and the file
 * request that follows is served from text held in memory. The movie logs the calls and input it
 * receives into an array, which the fixture reads back and empties. Answers have to be in place
 * before the manager is built and told to create its players, and scenes have to go before the
 * manager does.
 */
#pragma once

#include "UISystemTestKit.h"

#include "kynUISystem/KVUIScaleformScene.h"
#include "kynUISystem/UILayoutSettings.h"
#include "kyninput/InputMsg6009.h"
#include "kyninput/InputMsg6010.h"
#include "kynrender/RenderGetScreenSizeMsg.h"
#include "kynui/UICreatePlaybackManagers.h"
#include "kynui/UILoadScene.h"
#include "kynui/UILoadSubMovie.h"
#include "platform/movie/GFxMovieView.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// A movie that writes down what reaches it in "_root.calls" and calls the program back on request; it takes
// hits on its whole stage.
inline const char* const kRecorderMovie = R"(
movie = {width = 1024, height = 768, frameRate = 30}
calls = {}
local function record(line) calls[#calls + 1] = line end
ui.rect{name = "stage", x = 0, y = 0, width = 1024, height = 768, hit = true}
function setLoginFeedback(text) record("setLoginFeedback " .. tostring(text)) end
function setLoginError(text) record("setLoginError " .. tostring(text)) end
function setLoginErrorCustom(text) record("setLoginErrorCustom " .. tostring(text)) end
function show(text) record("show " .. tostring(text)) end
function sendMessage(name, args)
    local line = "sendMessage " .. tostring(name)
    if type(args) == "table" then
        line = line .. (args.__UI_OPTIONS__ ~= nil and " options" or "") .. (args.__UI_DEBUG__ ~= nil and " debug" or "")
    end
    record(line)
end
function call(method, ...) reply = ExternalInterface.call(method, ...) end
function command(name, arguments) fscommand(name, arguments) end
function onMouseMove(x, y) record("move " .. x .. " " .. y) end
function onMouseDown(x, y, button) record("down " .. x .. " " .. y .. " " .. button) end
function onMouseUp(x, y, button) record("up " .. x .. " " .. y .. " " .. button) end
function onMouseWheel(steps, x, y) record("wheel " .. steps .. " " .. x .. " " .. y) end
function onKeyDown(code, ascii, char, modifiers) record("key down " .. code .. " " .. ascii .. " " .. char .. " " .. modifiers) end
function onKeyUp(code, ascii, char, modifiers) record("key up " .. code .. " " .. ascii .. " " .. char .. " " .. modifiers) end
function onText(text) record("text " .. text) end
)";

// A Flash scene over a real scene manager: the UI interface hands the movie loads to the manager, whose
// front-end player plays recorder movies (or the case's own sources); the render interface answers the
// screen, the input interface the mouse, and sound and network are recorded.
class FlashSceneTest : public UILoadSceneTest
{
protected:
    FlashSceneTest()
        : render(15, nullptr, &log), sound(7, nullptr, &log), network(10, nullptr, &log),
          gameObjects(5, nullptr, &log)
    {
        for (KYNMainInterface* neighbour :
             std::initializer_list<KYNMainInterface*>{&render, &sound, &network, &gameObjects})
        {
            table.RegisterInterface(neighbour);
        }
        resources.Answer<ResMgrOpenFileMsg>(
            [this](ResMgrOpenFileMsg& open)
            {
                // The file list alone decides whether a movie exists. A name that is only in the
                // sources map is still refused, so a case can set up a movie's text first and make
                // it loadable later.
                if (files.count(open.fileName) == 0)
                    return false;
                // The lookup is by exact spelling, slashes included: a source stored under
                // "ui\frontend\Screen.gfx" is not found for "ui/frontend/Screen.gfx", and the
                // recorder movie would be served in its place.
                const auto source = sources.find(open.fileName);
                const std::string movie = source != sources.end() ? source->second : kRecorderMovie;
                open.resolvedName = open.fileName;
                open.data = new ResMgrFileData(std::vector<uint8_t>(movie.begin(), movie.end()));
                return true;
            });
        render.Answer<RenderGetScreenSizeMsg>(
            [this](RenderGetScreenSizeMsg& size)
            {
                // Read from the fields at each request, so a case can change the screen in the
                // middle of a test.
                size.width = screenWidth;
                size.height = screenHeight;
                size.windowed = windowed;
                return true;
            });
        input.Answer<InputMsg6010>(
            [this](InputMsg6010& position)
            {
                position.x = cursorX;
                position.y = cursorY;
                return true;
            });
        input.Answer<InputMsg6009>(
            [this](InputMsg6009& moved)
            {
                // The movement is not used up by being read: a case that sets moveX to 5 reports 5
                // at each request until it sets the field back to 0.
                moved.dx = moveX;
                moved.dy = moveY;
                moved.wheel = wheel;
                return true;
            });
        ui.Answer<UILoadScene>(
            [this](UILoadScene& load)
            {
                // Noted before the manager handles the load, so failed loads are listed too. A
                // load of "a.gfx" with antialias1 set is kept as "a.gfx aa".
                requested.push_back(load.movieName + (load.antialias1 ? " aa" : ""));
                // The manager is looked up through the fixture at the time of the call, so a
                // derived fixture may replace it. It is still null while a KVUIManager is being
                // constructed, so no load may arrive then.
                return manager->iSendMessage(&load);
            });
        // Frames the mouse cases lay their movies out by: the top left of the screen.
        UILayoutSettings::Instance().ParseText(R"(<layout>
          <frame name="Mouse"><anchors><anchor relativeTo="self"><xAnchor>Left</xAnchor><yAnchor>Top</yAnchor></anchor>
            <anchor><xAnchor>Left</xAnchor><yAnchor>Top</yAnchor></anchor></anchors></frame>
          <frame name="Buttons"><anchors><anchor relativeTo="self"><xAnchor>Left</xAnchor><yAnchor>Top</yAnchor></anchor>
            <anchor><xAnchor>Left</xAnchor><yAnchor>Top</yAnchor></anchor></anchors></frame>
        </layout>)");
        // Clears what earlier cases left in the state shared by scenes, before this case's manager
        // exists.
        KVUIScaleformScene::ResetSharedState();
        manager = std::make_unique<KVUIManager>(table);
        UICreatePlaybackManagers create;
        manager->iSendMessage(&create);
    }
    ~FlashSceneTest() override
    {
        // The scenes were started with a raw pointer to the manager, so they are destroyed first.
        // The shared state is reset last, when no scene of this fixture is left to use it.
        scenes.clear();
        manager.reset();
        KVUIScaleformScene::ResetSharedState();
    }

    // A started scene of that name and id, its movie at "ui/<folder><name>.gfx".
    KVUIScaleformScene& Start(const std::string& name, int32_t id, const std::string& folder = "frontend/")
    {
        // Listed before the start, because the open request is refused for names not in the list.
        files.insert("ui/" + folder + name + ".gfx");
        auto scene = std::make_unique<KVUIScaleformScene>();
        // A failed start is reported but does not end the case; the scene is stored and returned
        // all the same.
        EXPECT_TRUE(scene->SceneStart(manager.get(), name.c_str(), id)) << name;
        scenes.push_back(std::move(scene));
        // The vector holds pointers, so this reference stays valid when later starts make the
        // vector grow.
        return *scenes.back();
    }

    // A sub-movie of the scene, loaded as the scene's message asks.
    FxPlayStream* SubMovie(KVUIScaleformScene& scene, const std::string& path, float x = 0.0f, float y = 0.0f)
    {
        files.insert(path);
        UILoadSubMovie load;
        load.SetMovieName(path);
        load.x = x;
        load.y = y;
        scene.iSendMessage(manager.get(), &load);
        // Null is returned when the scene has no entry under exactly this path after the message.
        const auto found = scene.GetMovies().find(path);
        return found != scene.GetMovies().end() ? static_cast<FxPlayStream*>(found->second.movie) : nullptr;
    }

    // Takes the recorded lines out of the movie: after two mouse moves the first call returns two
    // lines and an immediate second call returns none. A missing stream or movie gives an empty
    // list, which looks the same as a movie that received nothing.
    static std::vector<std::string> Calls(const FxPlayStream* stream)
    {
        std::vector<std::string> lines;
        if (stream == nullptr || stream->GetMovie() == nullptr)
            return lines;
        GFxValue calls;
        stream->GetMovie()->GetVariable(&calls, "_root.calls");
        for (uint32_t i = 0; i < calls.GetSize(); ++i)
            lines.push_back(calls.GetElement(i)->GetString());
        // An empty array rather than an undefined value, since the movie's record function appends
        // to it by its length.
        GFxValue empty;
        empty.SetArray();
        stream->GetMovie()->SetVariable("_root.calls", empty);
        return lines;
    }

    RecordingInterface render, sound, network, gameObjects;
    std::unique_ptr<KVUIManager> manager;
    // Owns the started scenes; declared after the manager, so they would also be destroyed ahead
    // of it by member order.
    std::vector<std::unique_ptr<KVUIScaleformScene>> scenes;
    std::map<std::string, std::string> sources;
    std::vector<std::string> requested;
    int32_t screenWidth = 1280;
    int32_t screenHeight = 720;
    int32_t windowed = 1;
    int32_t cursorX = 0;
    int32_t cursorY = 0;
    int32_t moveX = 0;
    int32_t moveY = 0;
    int32_t wheel = 0;
};
