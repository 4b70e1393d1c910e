// The login screen in the presented frame: the whole client started from the tree's root as the program
// starts it, its main window made as the shell makes it on SDL's offscreen driver and drawn through Mesa,
// against the test server in this process. The screen shows over its 3D backdrop with the helper avatar; keys
// typed into the window (SDL events, as a player's) log in: a wrong password shows the bad-login text, the
// right one brings the character list. The frames read back from the front buffer are saved as PNGs beside
// the test log and checked by their pixels.
#include "kynUIScenes/LoginScene.h"
#include "kynUIScenes/LoginVignettesScene.h"

#include "kynUISystem/KVUIScaleformScene.h"

#include "client/KYNClient.h"
#include "client/KYNClientAssembly.h"
#include "client/KYNClientShell.h"
#include "client/KYNClientWindow.h"
#include "client/KYNClientWindowProc.h"
#include "client/SDLClientMessagePump.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kyntestserver/KynTestServerHost.h"
#include "kynutil/KynFrameTimer.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/testing/KynLogCapture.h"
#include "platform/audio/StandInAudioEngine.h"
#include "platform/engine/NiImageFile.h"
#include "platform/engine/NiRenderer.h"
#include "platform/movie/GFxMovieView.h"
#include "platform/window/SDLWindow.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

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

namespace
{
constexpr int kMaxFrames = 900;

struct Frame
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    uint32_t At(int x, int y) const
    {
        const uint8_t* p =
            &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
        return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | uint32_t(p[2]);
    }
    // The share of the rectangle's pixels that the test holds.
    template <typename Test> double Share(int x0, int y0, int x1, int y1, Test test) const
    {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                count += test(At(x, y)) ? 1 : 0;
        return static_cast<double>(count) / static_cast<double>((x1 - x0) * (y1 - y0));
    }
};

int Red(uint32_t c)
{
    return static_cast<int>((c >> 16) & 0xFF);
}
int Green(uint32_t c)
{
    return static_cast<int>((c >> 8) & 0xFF);
}
int Blue(uint32_t c)
{
    return static_cast<int>(c & 0xFF);
}

// The client with its window, its loop's pieces and the test server, stepped frame by frame.
class LoginWindow
{
public:
    LoginWindow() : host("kynnet")
    {
        home = std::filesystem::temp_directory_path() / ("kyn-login-window-" + std::to_string(getpid()));
        std::filesystem::create_directories(home / "Korvane" / "Tessar");
        started = host.Start(0, 0);
        host.GetServer().SetWorldAddress(u"127.0.0.1", host.GetWorldPort());
        host.GetServer().SetAccount(u"tester", u"letmein");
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
        assembly =
            std::make_unique<KYNClientAssembly>(*client, frameTimer, window, KYNClientAssembly::Options{});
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
    ~LoginWindow()
    {
        client->FrameStep();
        shell->Shutdown();
        shell->DestroyClient();
        AudioEngine::Install(nullptr);
        window.Destroy();
        std::filesystem::remove_all(home);
    }

    static KYNInterfaceTable& Table() { return GetKYNInterfaceTable(); }

    void Step()
    {
        int result = 0;
        pump->DrainMessages(result);
        host.Poll();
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
    static std::vector<SDL_Scancode> Letters(const std::string& text)
    {
        std::vector<SDL_Scancode> keys;
        for (char c : text)
            keys.push_back(SDL_GetScancodeFromKey(static_cast<SDL_Keycode>(c)));
        return keys;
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
    // A text of the login movie's display list ("(none)" without the movie or the element).
    static std::u16string MovieText(const std::string& element)
    {
        KVUIScaleformScene* scene = GetLoginSceneObject();
        FxPlayStream* movie = scene != nullptr ? scene->GetMainMovie() : nullptr;
        if (movie == nullptr || movie->GetMovie() == nullptr)
            return u"(none)";
        for (const GFxDisplayElement& shown : movie->GetMovie()->GetDisplayList())
            if (shown.name == element)
                return shown.text;
        return u"(none)";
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
} // namespace

TEST(LoginWindow, TheLoginScreenShowsOverItsBackdropAndTypedKeysLogIn)
{
    KynLogCapture& log = KynLogCapture::Get();
    LoginWindow run;
    ASSERT_TRUE(run.started);
    ASSERT_TRUE(run.chdirOk);
    ASSERT_TRUE(run.windowOpen) << run.videoError;

    // The screen is announced once the backdrop, the helper and the actors are there (ten seconds at most).
    ASSERT_TRUE(run.StepUntil(
        []
        {
            LoginVignettesScene* vignettes = GetLoginVignettesScene();
            return GetLoginScene() != nullptr && vignettes != nullptr && !vignettes->IsWaitingForAssets();
        }));
    // The helper walks onto its plinth and the form shows.
    for (int i = 0; i < 90; ++i)
        run.Step();
    const Frame screen = run.Read("login_window.png");
    ASSERT_GT(screen.width, 400);
    ASSERT_GT(screen.height, 300);
    ASSERT_EQ(static_cast<size_t>(screen.width) * static_cast<size_t>(screen.height) * 4, screen.rgba.size());
    // Places as fractions of the window, the form's by its centre (it keeps its size of 400 x 200).
    const int cx = screen.width / 2;
    const int cy = screen.height / 2;
    const auto X = [&](double fraction) { return static_cast<int>(fraction * screen.width); };
    const auto Y = [&](double fraction) { return static_cast<int>(fraction * screen.height); };
    const auto near = [](uint32_t colour, uint32_t wanted)
    {
        return std::abs(Red(colour) - Red(wanted)) < 12 && std::abs(Green(colour) - Green(wanted)) < 12 &&
               std::abs(Blue(colour) - Blue(wanted)) < 12;
    };
    const struct
    {
        const char* what;
        int x0, y0, x1, y1;
        std::function<bool(uint32_t)> holds;
        double share;
    } parts[] = {
        {"the form's panel", cx + 128, cy - 92, cx + 188, cy - 72,
         [&](uint32_t c) { return near(c, 0x2060C0); }, 0.9},
        {"the backdrop's ground", X(0.5), Y(0.88), X(0.95), Y(0.98),
         [](uint32_t c) { return Green(c) > Red(c) + 30 && Green(c) > Blue(c) + 30; }, 0.9},
        {"the backdrop's wall", X(0.3), Y(0.21), X(0.7), Y(0.31),
         [](uint32_t c) { return Blue(c) > Red(c) + 40 && Blue(c) > Green(c) + 20; }, 0.9},
        {"the helper's orange torso", X(0.06), Y(0.29), X(0.25), Y(0.55),
         [](uint32_t c) { return Red(c) > 90 && Red(c) > 2 * Green(c) && Blue(c) < 60; }, 0.03},
    };
    for (const auto& part : parts)
        EXPECT_GE(screen.Share(part.x0, part.y0, part.x1, part.y1, part.holds), part.share) << part.what;

    // A wrong password: the bad-login text.
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    SDL_PushEvent(&focus);
    run.Step();
    log.lines.clear();
    run.Type(LoginWindow::Letters("tester"));
    run.Type({SDL_SCANCODE_TAB});
    run.Type(LoginWindow::Letters("wrong"));
    run.Type({SDL_SCANCODE_RETURN});
    EXPECT_TRUE(run.StepUntil([&] { return log.Contains(u"Login feedback 7", 2); }, 300));
    EXPECT_TRUE(run.StepUntil(
        []
        { return LoginWindow::MovieText("feedback") == u"That name and password do not match an account."; },
        60));
    run.Read("login_window_bad_login.png");

    // The right one: the feedback of each step, then the character list.
    log.lines.clear();
    run.Type(LoginWindow::Letters("letmein"));
    run.Type({SDL_SCANCODE_RETURN});
    EXPECT_TRUE(run.StepUntil([&] { return log.Contains(u"Received the character list", 2); }, 300));
    for (const char16_t* step : {u"Login feedback 1", u"Login feedback 3", u"Login feedback 6"})
        EXPECT_TRUE(log.Contains(step, 2)) << WStringToUTF8(step);
    for (const int32_t level : {1, 2, 3, 4})
        EXPECT_FALSE(log.Contains(u"letmein", level)) << level;
    run.Read("login_window_character_list.png");
}
