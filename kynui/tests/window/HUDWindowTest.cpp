// The game's HUD in the presented frame: the whole client started from the tree's root as the program starts
// it, logged in to the local test server, in the sample zone, its main window made on SDL's offscreen driver
// and drawn through Mesa. Keys pushed as SDL events open the chat field, type a line whose words the test
// server checks against the sample word list and send it, and open the speed-chat menu; the frame read back
// from the front buffer is saved as a PNG beside the test log, to look at, and checked by its pixels.
#include "client/ClientMessagePump.h"
#include "client/KYNClient.h"
#include "client/KYNClientAssembly.h"
#include "client/KYNClientShell.h"
#include "client/KYNClientWindow.h"
#include "client/KYNClientWindowProc.h"
#include "kynUISystem/KVUIScene.h"
#include "kyngame/CSlashCommandSystem.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/components/character/SlashCommandDoor.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kyntestserver/KynTestServerHost.h"
#include "kynui/KYNUIInterface.h"
#include "kynutil/KynFrameTimer.h"
#include "kynutil/KynStringConvert.h"
#include "platform/audio/StandInAudioEngine.h"
#include "platform/engine/NiImageFile.h"
#include "platform/engine/NiRenderer.h"
#include "platform/movie/GFxMovieView.h"
#include "platform/window/SDLWindow.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

constexpr double kStartUpLimitSeconds = 120.0;
// Time for the zone's models, the HUD's first answers and the white fade-out that follows the loading screen
// (3 s) before the keys.
constexpr double kSettleSeconds = 4.0;
// Frames for a round trip to the test server.
constexpr uint64_t kAnswerFrames = 45;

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
    // The HUD movie's 1280 x 720 in the frame keeps its shape, whole in the middle: a movie pixel's place.
    int Scale(int v) const { return v * std::min(width * 720, height * 1280) / (1280 * 720); }
    int X(int x) const { return (width - Scale(1280)) / 2 + Scale(x); }
    int Y(int y) const { return (height - Scale(720)) / 2 + Scale(y); }
    // How many pixels of the movie's rectangle the test holds.
    template <typename Test> int Count(int x0, int y0, int x1, int y1, Test test) const
    {
        int count = 0;
        for (int y = Y(y0); y < Y(y1); ++y)
            for (int x = X(x0); x < X(x1); ++x)
                count += test(At(x, y)) ? 1 : 0;
        return count;
    }
    int Area(int x0, int y0, int x1, int y1) const { return (X(x1) - X(x0)) * (Y(y1) - Y(y0)); }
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

// A key as a keyboard presses it: a printable one's press comes with the text the window system makes of it.
void PushKey(SDL_Scancode code, SDL_Keycode symbol, bool down)
{
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = code;
    event.key.keysym.sym = symbol;
    SDL_PushEvent(&event);
    if (down && symbol >= SDLK_SPACE && symbol < SDLK_DELETE)
    {
        SDL_Event typed{};
        typed.type = SDL_TEXTINPUT;
        typed.text.text[0] = static_cast<char>(symbol);
        SDL_PushEvent(&typed);
    }
}

// The window's messages as the program's pump hands them on, the test server polled before each frame and
// the case's script run with the frame's number; the script ends the run by answering false.
class ScriptedPump : public ClientMessagePump
{
public:
    ScriptedPump(SDLWindow& window, KYNClientWindowProc& windowProc, KynTestServerHost& host,
                 std::function<bool(uint64_t frame)> script)
        : mWindow(window), mWindowProc(windowProc), mHost(host), mScript(std::move(script))
    {
    }
    bool DrainMessages(int& result) override
    {
        mHost.Poll();
        if (!mScript(mFrame++))
        {
            result = 0;
            return false;
        }
        mMessages.clear();
        mWindow.PollMessages(mMessages);
        for (const WindowMessage& message : mMessages)
            mWindowProc.Handle(message);
        return true;
    }
    void PresentFrame() override { mWindow.Present(); }

private:
    SDLWindow& mWindow;
    KYNClientWindowProc& mWindowProc;
    KynTestServerHost& mHost;
    std::function<bool(uint64_t)> mScript;
    std::vector<WindowMessage> mMessages;
    uint64_t mFrame = 0;
};

KYNOBJID LocalPlayer(KYNInterfaceTable& table)
{
    KYNMsg5004 local;
    table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &local, KYN_MSG_SITE);
    return local.localCharacterID;
}

// A value the HUD movie shows, by its path below "_root.shown".
GFxValue Shown(KYNInterfaceTable& table, const char* path)
{
    GFxValue value;
    auto* ui = dynamic_cast<KYNUIInterface*>(table.GetInterface(KYN_INTERFACE_UI));
    KVUIScene* hud =
        ui != nullptr && ui->GetSupervisor() != nullptr ? ui->GetSupervisor()->GetHUD() : nullptr;
    if (hud != nullptr && hud->GetMainMovie() != nullptr && hud->GetMainMovie()->GetMovie() != nullptr)
        hud->GetMainMovie()->GetMovie()->GetVariable(&value, (std::string("_root.shown.") + path).c_str());
    return value;
}
} // namespace

TEST(HUDWindow, TheChatAndTheSpeedChatInThePresentedFrame)
{
    KynTestServerHost host("kynnet");
    ASSERT_TRUE(host.Start(0, 0));
    host.GetServer().SetWorldAddress(u"127.0.0.1", host.GetWorldPort());
    host.GetServer().SetOtherPlayerLifetime(-1.0f);
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("kyn-hud-window-" + std::to_string(getpid()));
    std::filesystem::create_directories(home / "Korvane" / "Tessar");
    // The window as large as the renderer makes its frame, so that the HUD spans the presented frame.
    std::ofstream(home / "Korvane" / "Tessar" / "kyn.cfg")
        << "AUTHSERVERPORT=1:" << host.GetAuthPort() << "\nWIDTH=1:1024\nHEIGHT=1:768\n";
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    // The client runs from the tree's root, where its resource folder is.
    ASSERT_EQ(0, chdir(KYN_SOURCE_DIR));
    ASSERT_TRUE(host.GetServer().GetAcceptedWords().LoadFile(u"res/chatplus_en_US.txt"));
    std::vector<SlashChatLine> submitted;

    Frame frame;
    KYNOBJID player = 0;
    GFxValue moderation, menu;
    {
        KYNInterfaceTable& table = GetKYNInterfaceTable();
        KynFrameTimer& frameTimer = GetKynFrameTimer();
        frameTimer.Reset();
        frameTimer.Start(0);
        KYNClient client(KYNClientServices::ProcessWide());
        StandInAudioEngine audio;
        AudioEngine::Install(&audio);
        SDLWindow window;
        bool windowOpen = false;
        std::string videoError;
        KYNClientAssembly::Options options;
        // The login screen logs in by itself once it is announced, as the README's run does.
        options.loginName = "tester";
        options.loginPassword = u"Secret-Pass";
        KYNClientAssembly assembly(client, frameTimer, window, std::move(options));
        // The assembly filled the door with the slash command system; the lines it hands over are seen on
        // their way.
        SlashCommandDoor::Install(
            [&submitted](const SlashChatLine& line)
            {
                submitted.push_back(line);
                CSlashCommandSystem::SubmitToInstance(line);
            });
        KYNClientShell::Hooks hooks;
        hooks.createInterface = [&assembly](int32_t id) { return assembly.CreateInterface(id); };
        hooks.createWindow = [&]
        { windowOpen = SDLWindow::InitialiseVideo(videoError) && KYNClientWindow::Create(table, window); };
        hooks.timeMs = [&frameTimer] { return frameTimer.GetTimeMs(); };
        KYNClientShell shell(table, hooks);
        shell.CreateClient();
        KYNClientAssembly::RegisterComponentCreators(table);
        client.Startup();
        ASSERT_TRUE(windowOpen) << videoError;

        // Enter opens the chat field, "hello world" is typed (each word is checked) and Enter sends it once
        // both words are found fine; then Tab opens the speed-chat menu.
        struct Key
        {
            SDL_Scancode code;
            SDL_Keycode symbol;
        };
        std::vector<Key> keys = {{SDL_SCANCODE_RETURN, SDLK_RETURN}};
        for (const char c : std::string("hello world"))
        {
            keys.push_back(c == ' ' ? Key{SDL_SCANCODE_SPACE, SDLK_SPACE}
                                    : Key{static_cast<SDL_Scancode>(SDL_SCANCODE_A + (c - 'a')),
                                          static_cast<SDL_Keycode>(c)});
        }
        keys.push_back({SDL_SCANCODE_RETURN, SDLK_RETURN});
        const Clock::time_point start = Clock::now();
        uint64_t shownAt = 0;
        Clock::time_point shownTime;
        uint64_t settledAt = 0;
        const auto script = [&](uint64_t number)
        {
            if (number == 0)
            {
                SDL_Event focus{};
                focus.type = SDL_WINDOWEVENT;
                focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
                SDL_PushEvent(&focus);
            }
            if (shownAt == 0)
            {
                if (LocalPlayer(table) != 0)
                {
                    shownAt = number;
                    shownTime = Clock::now();
                }
                return Clock::now() - start < std::chrono::duration<double>(kStartUpLimitSeconds);
            }
            if (settledAt == 0)
            {
                if (Clock::now() - shownTime >= std::chrono::duration<double>(kSettleSeconds))
                    settledAt = number;
                return true;
            }
            const uint64_t since = number - settledAt;
            const uint64_t typing = 1;
            if (since >= typing && since < typing + 2 * keys.size())
            {
                const Key& key = keys[(since - typing) / 2];
                PushKey(key.code, key.symbol, (since - typing) % 2 == 0);
            }
            const uint64_t menuAt = typing + 2 * keys.size() + kAnswerFrames;
            if (since == menuAt || since == menuAt + 1)
                PushKey(SDL_SCANCODE_TAB, SDLK_TAB, since == menuAt);
            return since < menuAt + kAnswerFrames;
        };
        KYNClientWindowProc windowProc(table, client,
                                       [&window](int32_t& w, int32_t& h) { window.GetClientSize(w, h); });
        ScriptedPump pump(window, windowProc, host, script);
        client.Run(pump);
        player = LocalPlayer(table);
        moderation = Shown(table, "moderation");
        menu = Shown(table, "menu");

        NiRenderer* renderer = NiRenderer::GetRenderer();
        ASSERT_NE(nullptr, renderer);
        int32_t width = 0, height = 0;
        window.GetClientSize(width, height);
        frame.width = width;
        frame.height = height;
        ASSERT_TRUE(renderer->ReadFrontBuffer(frame.rgba));
        ASSERT_EQ(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, frame.rgba.size());
        std::filesystem::create_directories(KYN_TEST_LOG_DIR);
        EXPECT_TRUE(NiImageFile::Save(std::string(KYN_TEST_LOG_DIR) + "/hud_window.png",
                                      NiImageFile::FORMAT_PNG, static_cast<unsigned int>(width),
                                      static_cast<unsigned int>(height), frame.rgba));
        shell.Shutdown();
        shell.DestroyClient();
        AudioEngine::Install(nullptr);
        window.Destroy();
    }
    SlashCommandDoor::Install(nullptr);
    std::filesystem::remove_all(home);

    ASSERT_NE(0u, player) << "the world never showed";
    // The typed line reached the player as ParseChatMessage, which handed it to the slash commands; the test
    // server keeps the line it parses and sends nothing back to be run again.
    std::string lines;
    for (const SlashChatLine& line : submitted)
        lines += "[" + WStringToUTF8(line.text) + (line.fromNetwork ? " from the network]" : "]");
    ASSERT_EQ(1u, submitted.size()) << lines;
    EXPECT_FALSE(submitted[0].fromNetwork);
    EXPECT_EQ(u"hello world", submitted[0].text);
    EXPECT_EQ(player, submitted[0].senderID);
    // The slash command system said the plain line in local chat.
    const KynTestServer::Received& received = host.GetServer().GetReceived();
    EXPECT_EQ((std::vector<std::u16string>{u"hello world"}), received.chat);
    // Both words were checked by the test server, which found them in the word list: no word is refused.
    EXPECT_EQ((std::vector<std::u16string>{u"hello", u"world"}), received.checkedWords);
    ASSERT_EQ(GFxValue::VT_String, moderation.GetType());
    EXPECT_EQ(std::string(""), moderation.GetString());
    // The speed-chat menu opened on its first column.
    ASSERT_EQ(2u, menu.GetSize());
    EXPECT_EQ(std::string("Greetings"), menu.GetElement(0)->GetString());
    EXPECT_EQ(std::string("Emotes"), menu.GetElement(1)->GetString());

    // The HUD over the zone: the minimap's ground (the zone's map of grass and sand, greener than blue), the
    // chat window's field and the speed-chat menu's blue.
    const struct
    {
        const char* what;
        int x0, y0, x1, y1;
        bool (*holds)(uint32_t);
    } cases[] = {
        {"the minimap", 1074, 42, 1254, 222, [](uint32_t c) { return Green(c) > Blue(c) + 10; }},
        {"the chat field", 340, 690, 480, 710,
         [](uint32_t c) { return Blue(c) > Red(c) + 10 && Blue(c) < 140; }},
        {"the speed-chat menu", 12, 300, 220, 436, [](uint32_t c) { return Blue(c) > Red(c) + 20; }},
    };
    for (const auto& c : cases)
    {
        EXPECT_GT(frame.Count(c.x0, c.y0, c.x1, c.y1, c.holds), frame.Area(c.x0, c.y0, c.x1, c.y1) * 8 / 10)
            << c.what;
    }
}
