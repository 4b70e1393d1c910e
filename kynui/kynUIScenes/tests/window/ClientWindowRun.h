#pragma once

// The whole client started from the tree's root as the program starts it, its main window made as the shell
// makes it on SDL's offscreen driver and drawn through Mesa, against the test server in this process; keys
// typed into the window as SDL events, as a player's, and the frames read back from the front buffer saved as
// PNGs beside the test log.
#include "../../../kynUIWidgets/tests/window/FrontEndWindow.h"

#include "client/KYNClient.h"
#include "client/KYNClientAssembly.h"
#include "client/KYNClientShell.h"
#include "client/KYNClientWindow.h"
#include "client/KYNClientWindowProc.h"
#include "client/SDLClientMessagePump.h"
#include "kyninput/UpdateInputMsg.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kyntestserver/KynTestServerHost.h"
#include "kynutil/KynFrameTimer.h"
#include "platform/audio/StandInAudioEngine.h"
#include "platform/engine/NiImageFile.h"
#include "platform/engine/NiRenderer.h"
#include "platform/window/SDLWindow.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

inline constexpr int kMaxFrames = 900;

// A presented frame, with the share of a rectangle's pixels that a test holds.
struct Frame : WindowFrame
{
    template <typename Test> double Share(int x0, int y0, int x1, int y1, Test test) const
    {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                count += test(At(x, y)) ? 1 : 0;
        return static_cast<double>(count) / static_cast<double>((x1 - x0) * (y1 - y0));
    }
};

inline int Red(uint32_t c)
{
    return WindowFrame::Red(c);
}
inline int Green(uint32_t c)
{
    return WindowFrame::Green(c);
}
inline int Blue(uint32_t c)
{
    return WindowFrame::Blue(c);
}

// The client with its window, its loop's pieces and the test server, stepped frame by frame: the client made
// with the case's options, the server's account "tester" with the case's password.
class ClientWindowRun
{
public:
    ClientWindowRun(const char* name, KYNClientAssembly::Options options, const std::u16string& password)
        : host("kynnet")
    {
        home = std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(getpid()));
        std::filesystem::create_directories(home / "Korvane" / "Tessar");
        started = host.Start(0, 0);
        host.GetServer().SetWorldAddress(u"127.0.0.1", host.GetWorldPort());
        host.GetServer().SetAccount(u"tester", password);
        std::ofstream(home / "Korvane" / "Tessar" / "kyn.cfg")
            << "AUTHSERVERPORT=1:" << host.GetAuthPort() << "\nWIDTH=5:1024\nHEIGHT=5:768\n";
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        // The client runs from the tree's root, where its resource folder is.
        chdirOk = chdir(KYN_SOURCE_DIR) == 0;
        KynFrameTimer& frameTimer = GetKynFrameTimer();
        frameTimer.Reset();
        frameTimer.Start(0);
        client = std::make_unique<KYNClient>(KYNClientServices::ProcessWide());
        AudioEngine::Install(&audio);
        assembly = std::make_unique<KYNClientAssembly>(*client, frameTimer, window, std::move(options));
        KYNClientShell::Hooks hooks;
        hooks.createInterface = [this](int32_t id) { return assembly->CreateInterface(id); };
        hooks.createWindow = [this]
        { windowOpen = SDLWindow::InitialiseVideo(videoError) && KYNClientWindow::Create(Table(), window); };
        hooks.timeMs = [&frameTimer] { return frameTimer.GetTimeMs(); };
        shell = std::make_unique<KYNClientShell>(Table(), hooks);
        shell->CreateClient();
        KYNClientAssembly::RegisterComponentCreators(Table());
        client->Startup();
        windowProc = std::make_unique<KYNClientWindowProc>(
            Table(), *client, [this](int32_t& w, int32_t& h) { window.GetClientSize(w, h); });
        pump = std::make_unique<SDLClientMessagePump>(window, *windowProc, 0);
    }
    ~ClientWindowRun()
    {
        client->FrameStep();
        shell->Shutdown();
        shell->DestroyClient();
        AudioEngine::Install(nullptr);
        window.Destroy();
        std::filesystem::remove_all(home);
    }

    static KYNInterfaceTable& Table() { return GetKYNInterfaceTable(); }

    // One frame as the client's own loop runs it, with the input update the loop sends while the window has
    // the focus (the mouse's pointer and buttons are read there).
    void Step()
    {
        int result = 0;
        pump->DrainMessages(result);
        host.Poll();
        if (client->HasFocus())
        {
            UpdateInputMsg update;
            Table().SendInterfaceMessage(KYN_INTERFACE_INPUT, &update, KYN_MSG_SITE);
        }
        client->FrameStep();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Steps until the condition holds; false when it never did.
    bool StepUntil(const std::function<bool()>& done, int frames = kMaxFrames)
    {
        for (int i = 0; i < frames; ++i)
        {
            if (done())
                return true;
            Step();
        }
        return done();
    }
    static void Key(SDL_Scancode code, bool down)
    {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = code;
        event.key.keysym.sym = SDL_GetKeyFromScancode(code);
        SDL_PushEvent(&event);
    }
    // Each key pressed and released in its own frames, as a player types.
    void Type(const std::vector<SDL_Scancode>& keys)
    {
        for (SDL_Scancode code : keys)
        {
            Key(code, true);
            Step();
            Key(code, false);
            Step();
        }
    }
    // Letters as a keyboard types them, each in frames of its own: its key pressed, the text the window
    // system makes of it, the key released. ASCII letters only: a pushed key event makes no text of SDL's.
    void TypeLetters(const std::string& text)
    {
        for (char c : text)
        {
            const SDL_Scancode code = SDL_GetScancodeFromKey(static_cast<SDL_Keycode>(c));
            Key(code, true);
            SDL_Event typed{};
            typed.type = SDL_TEXTINPUT;
            typed.text.text[0] = c;
            SDL_PushEvent(&typed);
            Step();
            Key(code, false);
            Step();
        }
    }
    Frame Read(const std::string& name)
    {
        Frame frame;
        window.GetClientSize(frame.width, frame.height);
        if (NiRenderer* renderer = NiRenderer::GetRenderer())
            renderer->ReadFrontBuffer(frame.rgba);
        std::filesystem::create_directories(KYN_TEST_LOG_DIR);
        if (frame.rgba.size() == static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height) * 4)
            NiImageFile::Save(std::string(KYN_TEST_LOG_DIR) + "/" + name, NiImageFile::FORMAT_PNG,
                              static_cast<unsigned int>(frame.width), static_cast<unsigned int>(frame.height),
                              frame.rgba);
        return frame;
    }

    std::filesystem::path home;
    KynTestServerHost host;
    bool started = false;
    bool chdirOk = false;
    StandInAudioEngine audio;
    SDLWindow window;
    bool windowOpen = false;
    std::string videoError;
    std::unique_ptr<KYNClient> client;
    std::unique_ptr<KYNClientAssembly> assembly;
    std::unique_ptr<KYNClientShell> shell;
    std::unique_ptr<KYNClientWindowProc> windowProc;
    std::unique_ptr<SDLClientMessagePump> pump;
};
