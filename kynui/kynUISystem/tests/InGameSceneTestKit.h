#pragma once

#include "FlashSceneTestKit.h"

#include "kynUISystem/KVUIHeadUpDisplay.h"
#include "kynUISystem/KVUISupervisor.h"

#include "client/KYNMainStateMachine.h"
#include "kynui/UICreatePlaybackManagers.h"
#include "kynutil/testing/KynLogCapture.h"
#include "platform/system/ManualClock.h"

#include <memory>
#include <string>
#include <vector>

// The in-game HUD movie of the tests: it writes down what reaches it in "_root.calls" ("sendMessage name",
// with the args' "state" when there is one, "callService name", mouse and key events) and answers
// "callService" with {answer = the service's name}; it takes hits on its left half only.
inline const char* const kHudMovie = R"(
movie = {width = 1280, height = 720, frameRate = 30}
calls = {}
local function record(line) calls[#calls + 1] = line end
ui.rect{name = "panel", x = 0, y = 0, width = 640, height = 720, hit = true}
function sendMessage(name, args)
    local line = "sendMessage " .. tostring(name)
    if type(args) == "table" then
        if args.state ~= nil then line = line .. " " .. tostring(args.state) end
        line = line .. (args.__UI_OPTIONS__ ~= nil and " options" or "") .. (args.__UI_DEBUG__ ~= nil and " debug" or "")
    end
    record(line)
end
function callService(name, args)
    record("callService " .. tostring(name) .. (type(args) == "table" and args.__UI_DEBUG__ ~= nil and " debug" or ""))
    return {answer = name}
end
function call(method, ...) reply = ExternalInterface.call(method, ...) end
function onMouseMove(x, y) record("move " .. x .. " " .. y) end
function onMouseDown(x, y, button) record("down " .. x .. " " .. y .. " " .. button) end
function onMouseUp(x, y, button) record("up " .. x .. " " .. y .. " " .. button) end
function onMouseWheel(steps, x, y) record("wheel " .. steps .. " " .. x .. " " .. y) end
function onKeyDown(code, ascii, char, modifiers) record("key down " .. code) end
function onKeyUp(code, ascii, char, modifiers) record("key up " .. code) end
)";

// A movie drawn on a world object: it takes hits on its left half and records like the HUD.
inline const char* const kSurfaceMovie = R"(
movie = {width = 256, height = 128, frameRate = 30, background = 0x00FF00}
calls = {}
local function record(line) calls[#calls + 1] = line end
ui.rect{name = "button", x = 0, y = 0, width = 128, height = 128, color = 0xFF0000, hit = true}
function sendMessage(name, args) record("sendMessage " .. tostring(name)) end
function call(method, ...) reply = ExternalInterface.call(method, ...) end
function onMouseMove(x, y) record("move " .. x .. " " .. y) end
function onMouseDown(x, y, button) record("down " .. x .. " " .. y .. " " .. button) end
function onMouseUp(x, y, button) record("up " .. x .. " " .. y .. " " .. button) end
function onMouseWheel(steps, x, y) record("wheel " .. steps .. " " .. x .. " " .. y) end
)";

// The supervisor over the Flash scenes' neighbours, its in-game player made, its HUD playing kHudMovie from
// "ui/ingame/hud.gfx" (unless a case takes the file away first) and a client state machine the case moves.
class InGameSceneTest : public FlashSceneTest
{
protected:
    InGameSceneTest()
    {
        files.insert("ui/ingame/hud.gfx");
        sources["ui/ingame/hud.gfx"] = kHudMovie;
        sources["ui/objects/sign.gfx"] = kSurfaceMovie;
        auto machine = std::make_unique<KYNMainStateMachine>();
        states = machine.get();
        GetKYNMainStateMachine() = std::move(machine);
        KynLogCapture::Get().Clear();
    }
    ~InGameSceneTest() override
    {
        supervisor.reset();
        GetKYNMainStateMachine().reset();
    }

    // The supervisor with its player and HUD, as UI message 14016 makes them.
    KVUISupervisor& StartSupervisor()
    {
        supervisor = std::make_unique<KVUISupervisor>(table, clock);
        UICreatePlaybackManagers create;
        supervisor->iSendMessage(&create);
        return *supervisor;
    }
    KVUIHeadUpDisplay& Hud() { return *static_cast<KVUIHeadUpDisplay*>(supervisor->GetHUD()); }
    KVUIScene& Scene() { return Hud(); }

    // What the HUD movie (or another stream) wrote down since the last look.
    std::vector<std::string> HudCalls() { return Calls(Hud().GetMainMovie()); }

    void SetState(int32_t state)
    {
        while (states->GetCurrentState() != -1)
            states->PopState();
        if (state != -1)
            states->PushState(state);
    }

    // A movie's ExternalInterface call of (method, values...), and what it returned.
    static GFxValue MovieCall(FxPlayStream* stream, std::initializer_list<GFxValue> values)
    {
        std::vector<GFxValue> args(values);
        GFxValue reply;
        if (stream == nullptr || stream->GetMovie() == nullptr)
            return reply;
        stream->GetMovie()->SetVariable("_root.reply", GFxValue());
        stream->Invoke("call", args.data(), static_cast<unsigned int>(args.size()));
        stream->GetMovie()->GetVariable(&reply, "_root.reply");
        return reply;
    }
    static GFxValue Text(const char* text) { return GFxValue::FromString(text); }

    static bool Logged(const char16_t* text, int32_t level)
    {
        return KynLogCapture::Get().Contains(text, level);
    }

    ManualClock clock;
    KYNMainStateMachine* states = nullptr;
    std::unique_ptr<KVUISupervisor> supervisor;
};
