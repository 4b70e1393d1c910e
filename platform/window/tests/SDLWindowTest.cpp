#include "platform/window/SDLWindow.h"
#include "platform/window/SDLEventTranslator.h"
#include "platform/window/SDLGLPresenter.h"
#include "platform/window/ScanCodes.h"

#include "kynutil/testing/KynLogCapture.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
SDL_Event KeyEvent(uint32_t type, SDL_Scancode code, uint16_t mod = 0, uint8_t repeat = 0)
{
    SDL_Event event{};
    event.type = type;
    event.key.keysym.scancode = code;
    event.key.keysym.sym = SDL_GetKeyFromScancode(code);
    event.key.keysym.mod = mod;
    event.key.repeat = repeat;
    return event;
}

SDL_Event WindowEvent(uint8_t kind)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = kind;
    return event;
}

class SDLWindowTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        std::string error;
        ASSERT_TRUE(SDLWindow::InitialiseVideo(error)) << error;
    }
};
} // namespace

// A driver that shows nothing is a window only where someone asked for it; when no display answers, the video
// does not start on SDL's fallback, and the client runs without a window.
TEST(SDLVideoDriverTest, ADriverThatShowsNothingCountsOnlyWhereItWasAskedFor)
{
    struct Case
    {
        const char* driver;
        const char* requested;
        bool shows;
    };
    const Case cases[] = {
        {"x11", nullptr, true},         {"wayland", nullptr, true},     {"offscreen", nullptr, false},
        {"dummy", nullptr, false},      {"offscreen", "", false},       {"offscreen", "offscreen", true},
        {"dummy", "dummy", true},       {"x11", "x11,offscreen", true}, {nullptr, nullptr, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.driver ? c.driver : "(none)") + " / " + (c.requested ? c.requested : "(none)"));
        EXPECT_EQ(SDLWindow::ShowsWindows(c.driver, c.requested), c.shows);
    }

    // No driver asked for and no display to reach: the video does not start.
    auto saved = [](const char* name)
    {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    const std::optional<std::string> driver = saved("SDL_VIDEODRIVER");
    const std::optional<std::string> display = saved("DISPLAY");
    const std::optional<std::string> wayland = saved("WAYLAND_DISPLAY");
    for (int i = 0; i < 8 && SDL_WasInit(SDL_INIT_VIDEO) != 0; ++i)
    {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("WAYLAND_DISPLAY");
    setenv("DISPLAY", ":65530", 1);
    std::string error;
    EXPECT_FALSE(SDLWindow::InitialiseVideo(error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    auto restore = [](const char* name, const std::optional<std::string>& value)
    { value ? setenv(name, value->c_str(), 1) : unsetenv(name); };
    restore("SDL_VIDEODRIVER", driver);
    restore("DISPLAY", display);
    restore("WAYLAND_DISPLAY", wayland);
    // Asked for, the driver that shows nothing starts.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    EXPECT_TRUE(SDLWindow::InitialiseVideo(error)) << error;
    restore("SDL_VIDEODRIVER", driver);
}

// Key messages carry the scan code, the extended bit, the previous state and the repeat count where the
// shell reads them; Alt combinations and F10 are system keys; Print Screen is the hot key alone.
TEST(SDLEventTranslatorTest, KeyEventsBecomeKeyMessages)
{
    struct Case
    {
        const char* name;
        SDL_Event event;
        uint32_t message;
        int64_t lparam;
    };
    const Case cases[] = {
        {"A down", KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_A), WindowMessage::kKeyDown, 0x001E0001},
        {"A held", KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_A, 0, 1), WindowMessage::kKeyDown, 0x401E0001},
        {"A up", KeyEvent(SDL_KEYUP, SDL_SCANCODE_A), WindowMessage::kKeyUp, 0xC01E0001},
        {"right Control", KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_RCTRL), WindowMessage::kKeyDown, 0x011D0001},
        {"left Control", KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_LCTRL), WindowMessage::kKeyDown, 0x001D0001},
        {"arrow up", KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_UP), WindowMessage::kKeyDown, 0x01480001},
        {"Alt", KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_LALT, KMOD_LALT), WindowMessage::kSysKeyDown, 0x20380001},
        {"Alt+F4", KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_F4, KMOD_LALT), WindowMessage::kSysKeyDown, 0x203E0001},
        {"F10", KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_F10), WindowMessage::kSysKeyDown, 0x00440001},
        {"F10 up", KeyEvent(SDL_KEYUP, SDL_SCANCODE_F10), WindowMessage::kSysKeyUp, 0xC0440001},
    };
    for (const Case& c : cases)
    {
        SDLEventTranslator translator;
        std::vector<WindowMessage> out;
        translator.Translate(c.event, out);
        ASSERT_EQ(1u, out.size()) << c.name;
        EXPECT_EQ(c.message, out[0].message) << c.name;
        EXPECT_EQ(c.lparam, out[0].lparam) << c.name;
    }
    SDLEventTranslator translator;
    std::vector<WindowMessage> out;
    translator.Translate(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_PRINTSCREEN), out);
    translator.Translate(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_PRINTSCREEN, 0, 1), out);
    translator.Translate(KeyEvent(SDL_KEYUP, SDL_SCANCODE_PRINTSCREEN), out);
    ASSERT_EQ(1u, out.size());
    EXPECT_EQ(WindowMessage::kHotKey, out[0].message);
    EXPECT_EQ(53u, out[0].wparam);
    EXPECT_EQ(0x9D, ScanCodes::FromSdl(SDL_SCANCODE_RCTRL).KeyByte());
}

TEST(ScanCodesTest, KeysThatShareALowCodeKeepApartByTheExtendedBit)
{
    struct Case
    {
        SDL_Scancode sdl;
        int keyByte;
    };
    const Case cases[] = {
        {SDL_SCANCODE_PAUSE, 69},     {SDL_SCANCODE_NUMLOCKCLEAR, 197}, {SDL_SCANCODE_RETURN, 28},
        {SDL_SCANCODE_KP_ENTER, 156}, {SDL_SCANCODE_LCTRL, 29},         {SDL_SCANCODE_RCTRL, 157},
        {SDL_SCANCODE_LALT, 56},      {SDL_SCANCODE_RALT, 184},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.keyByte, ScanCodes::FromSdl(c.sdl).KeyByte()) << SDL_GetScancodeName(c.sdl);
    }
}

TEST(SDLEventTranslatorTest, WindowPointerTextAndPadEvents)
{
    SDLEventTranslator translator;
    std::vector<WindowMessage> out;
    for (uint8_t kind : {SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_LEAVE,
                         SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_MAXIMIZED, SDL_WINDOWEVENT_RESTORED,
                         SDL_WINDOWEVENT_SIZE_CHANGED, SDL_WINDOWEVENT_CLOSE, SDL_WINDOWEVENT_MOVED})
    {
        translator.Translate(WindowEvent(kind), out);
    }
    const std::vector<std::pair<uint32_t, uint64_t>> expected = {
        {WindowMessage::kSetFocus, 0},
        {WindowMessage::kKillFocus, 0},
        {WindowMessage::kMouseLeave, 0},
        {WindowMessage::kSize, WindowMessage::kSizeMinimised},
        {WindowMessage::kSize, WindowMessage::kSizeMaximised},
        {WindowMessage::kSize, WindowMessage::kSizeRestored},
        {WindowMessage::kClose, 0},
    };
    ASSERT_EQ(expected.size(), out.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(expected[i].first, out[i].message) << i;
        EXPECT_EQ(expected[i].second, out[i].wparam) << i;
    }

    out.clear();
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof(text.text.text), "%s", "a\xC3\xA9\xF0\x9F\x98\x80");
    translator.Translate(text, out);
    // One message for the whole text, a letter outside ASCII and a pair of units among it.
    ASSERT_EQ(1u, out.size());
    EXPECT_EQ(WindowMessage::kChar, out[0].message);
    EXPECT_EQ(u'a', out[0].wparam);
    EXPECT_EQ(out[0].text, (std::u16string{u'a', 0xE9, 0xD83D, 0xDE00}));

    out.clear();
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.clicks = 1;
    click.button.button = SDL_BUTTON_LEFT;
    translator.Translate(click, out);
    EXPECT_TRUE(out.empty());
    for (uint8_t button : {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE})
    {
        click.button.clicks = 2;
        click.button.button = button;
        translator.Translate(click, out);
    }
    ASSERT_EQ(3u, out.size());
    EXPECT_EQ(WindowMessage::kLButtonDblClk, out[0].message);
    EXPECT_EQ(WindowMessage::kRButtonDblClk, out[1].message);
    EXPECT_EQ(WindowMessage::kMButtonDblClk, out[2].message);

    out.clear();
    SDL_Event pad{};
    pad.type = SDL_CONTROLLERAXISMOTION;
    pad.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    pad.caxis.value = -1200;
    translator.Translate(pad, out);
    ASSERT_EQ(1u, out.size());
    EXPECT_EQ(WindowMessage::kGamepadAxis, out[0].message);
    EXPECT_EQ(-1200, out[0].lparam);
}

// Under SDL's dummy video driver: a window of the asked size, events pushed into SDL's queue come back as
// window messages, and the clipboard round-trips wide text.
TEST_F(SDLWindowTest, WindowEventsAndClipboard)
{
    SDLWindow window;
    SDLWindow::Geometry geometry;
    geometry.style = SDLWindow::Style::Borderless;
    geometry.width = 1024;
    geometry.height = 768;
    ASSERT_TRUE(window.Create("Tessar - 1.0", geometry, 800, 600));
    int32_t width = 0;
    int32_t height = 0;
    window.GetClientSize(width, height);
    EXPECT_EQ(1024, width);
    EXPECT_EQ(768, height);
    EXPECT_EQ("Tessar - 1.0", window.GetTitle());
    EXPECT_TRUE(window.IsBorderless());

    std::vector<WindowMessage> drained;
    window.PollMessages(drained);
    SDL_Event key = KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_RCTRL);
    ASSERT_EQ(1, SDL_PushEvent(&key));
    ASSERT_TRUE(SDLWindow::RequestQuit());
    std::vector<WindowMessage> out;
    window.PollMessages(out);
    ASSERT_EQ(2u, out.size());
    EXPECT_EQ(WindowMessage::kKeyDown, out[0].message);
    EXPECT_EQ(0x011D0001, out[0].lparam);
    EXPECT_EQ(WindowMessage::kClose, out[1].message);

    if (SDLWindow::SetClipboardText(u"pasted \u00e9"))
    {
        EXPECT_EQ(u"pasted \u00e9", SDLWindow::GetClipboardText());
    }
}

// The driver is asked for adaptive synchronisation first, then for every refresh; a driver that takes
// neither leaves the frames unpaced and says why.
TEST(SDLGLPresenterTest, SwapIntervalAdaptiveElseEveryRefreshElseUnpaced)
{
    const struct
    {
        const char* name;
        bool adaptive;
        bool everyRefresh;
        int chosen;
        std::vector<int> asked;
    } cases[] = {
        {"adaptive", true, true, -1, {-1}},
        {"every refresh", false, true, 1, {-1, 1}},
        {"refused", false, false, 0, {-1, 1, 0}},
    };
    for (const auto& c : cases)
    {
        std::vector<int> asked;
        auto driver = [&](int interval)
        {
            asked.push_back(interval);
            const bool taken =
                interval == 0 || (interval == -1 && c.adaptive) || (interval == 1 && c.everyRefresh);
            return taken ? 0 : SDL_SetError("swap interval %d not supported", interval);
        };
        std::string refusal = "stale";
        EXPECT_EQ(c.chosen, SDLGLPresenter::ChooseSwapInterval(driver, refusal)) << c.name;
        EXPECT_EQ(c.asked, asked) << c.name;
        EXPECT_EQ(c.chosen == 0 ? "swap interval 1 not supported" : "", refusal) << c.name;
    }
}

// With a driver that has OpenGL (SDL's offscreen one, through EGL and Mesa), the main window gets a context,
// its frames are presented at the display's interval, and the splash is drawn on the GPU.
TEST(SDLGLPresenterTest, OpenGLWindowPresentsAtTheDisplaysInterval)
{
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    std::string error;
    ASSERT_TRUE(SDLWindow::InitialiseVideo(error)) << error;
    SDL_Surface* red = SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 24, SDL_PIXELFORMAT_RGB24);
    ASSERT_NE(red, nullptr);
    SDL_FillRect(red, nullptr, SDL_MapRGB(red->format, 255, 0, 0));
    const std::string splash = "/tmp/sdlwindow-splash-" + std::to_string(::getpid()) + ".bmp";
    ASSERT_EQ(0, SDL_SaveBMP(red, splash.c_str()));
    SDL_FreeSurface(red);

    SDLWindow window;
    SDLWindow::Geometry geometry;
    geometry.width = 64;
    geometry.height = 32;
    ASSERT_TRUE(window.Create("paced", geometry, 8, 8));
    ASSERT_NE(nullptr, window.GetGLContext()) << SDL_GetError();
    // EGL offers no adaptive synchronisation; it takes one swap a refresh.
    EXPECT_EQ(1, window.GetSwapInterval());
    EXPECT_EQ(1, SDL_GL_GetSwapInterval());
    EXPECT_TRUE(window.ShowSplashBitmap(splash));
    EXPECT_TRUE(window.Present());
    EXPECT_EQ(0xFFFFFFu, window.ReadPixel(0, 0));
    EXPECT_EQ(0xFF0000u, window.ReadPixel(32 - 2, 16 - 1));
    EXPECT_EQ(0xFF0000u, window.ReadPixel(32 + 1, 16));
    EXPECT_EQ(0xFFFFFFu, window.ReadPixel(32 - 3, 16 - 1));
    EXPECT_EQ(0xFFFFFFu, window.ReadPixel(32 - 2, 16 + 1));
    window.Destroy();
    std::remove(splash.c_str());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// A format the driver refuses falls back to fewer samples, halved down to none, then to the usual depth and
// stencil buffers; the first refusal is the one reported.
TEST(SDLGLPresenterTest, RefusedSurfaceFormatFallsBackToFewerSamplesThenTheUsualBuffers)
{
    using Format = SDLGLPresenter::SurfaceFormat;
    const struct
    {
        const char* name;
        Format asked;
        // The driver takes a format with at most this many samples and these buffers.
        int32_t mostSamples;
        bool takesAskedBuffers;
        bool taken;
        Format expected;
        std::vector<int32_t> askedSamples;
    } cases[] = {
        {"taken at once", {4, 24, 8}, 4, true, true, {4, 24, 8}, {4}},
        {"one sample is none", {1, 16, 0}, 0, true, true, {0, 16, 0}, {0}},
        {"fewer samples", {16, 24, 8}, 4, true, true, {4, 24, 8}, {16, 8, 4}},
        {"odd count halved", {6, 24, 8}, 0, true, true, {0, 24, 8}, {6, 3, 0}},
        {"usual buffers", {4, 32, 0}, 2, false, true, {2, 24, 8}, {4, 2, 0, 4, 2}},
        {"refused", {2, 16, 0}, -1, false, false, {}, {2, 0, 2, 0}},
    };
    for (const auto& c : cases)
    {
        std::vector<int32_t> askedSamples;
        auto driver = [&](const Format& format)
        {
            askedSamples.push_back(format.samples);
            const bool buffers =
                c.takesAskedBuffers ? format.depthBits == c.asked.depthBits : format.depthBits == 24;
            if (buffers && format.samples <= c.mostSamples)
            {
                return true;
            }
            SDL_SetError("no config for %d samples", format.samples);
            return false;
        };
        Format taken;
        std::string refusal = "stale";
        EXPECT_EQ(c.taken, SDLGLPresenter::ChooseSurfaceFormat(c.asked, driver, taken, refusal)) << c.name;
        EXPECT_EQ(c.askedSamples, askedSamples) << c.name;
        if (c.taken)
        {
            EXPECT_EQ(c.expected, taken) << c.name;
        }
        const bool firstTaken = askedSamples.size() == 1 && c.taken;
        EXPECT_EQ(firstTaken ? "" : "no config for " + std::to_string(c.askedSamples[0]) + " samples",
                  refusal)
            << c.name;
    }
}

// Under Mesa (SDL's offscreen driver): the window's own framebuffer has the samples and buffers asked for,
// the splash still draws on a multisampled one, and a sample count the driver has no config for opens the
// window all the same with fewer, saying so once.
TEST(SDLGLPresenterTest, WindowFramebufferHasTheAskedSamplesAndBuffers)
{
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    std::string error;
    ASSERT_TRUE(SDLWindow::InitialiseVideo(error)) << error;
    SDLWindow::Geometry geometry;
    geometry.width = 64;
    geometry.height = 32;
    KynLogCapture& log = KynLogCapture::Get();
    {
        SDLWindow window;
        ASSERT_TRUE(window.Create("multisampled", geometry, 8, 8, {4, 16, 0}));
        ASSERT_NE(nullptr, window.GetGLContext()) << SDL_GetError();
        EXPECT_EQ((SDLGLPresenter::SurfaceFormat{4, 16, 0}), window.GetSurfaceFormat());
        int buffers = 0, samples = 0, depth = 0;
        SDL_GL_GetAttribute(SDL_GL_MULTISAMPLEBUFFERS, &buffers);
        SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &samples);
        SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
        EXPECT_EQ(1, buffers);
        EXPECT_GE(samples, 4);
        EXPECT_GE(depth, 16);
        // A 1 x 1 splash that does not load: the white client area alone, resolved from its samples.
        window.ShowSplashBitmap("no such splash.bmp");
        EXPECT_EQ(0xFFFFFFu, window.ReadPixel(10, 10));
    }
    {
        log.Clear();
        SDLWindow window;
        ASSERT_TRUE(window.Create("too many samples", geometry, 8, 8, {64, 24, 8}));
        ASSERT_NE(nullptr, window.GetGLContext()) << SDL_GetError();
        EXPECT_LT(window.GetSurfaceFormat().samples, 64);
        EXPECT_TRUE(
            log.Contains(u"Main window: the display driver refuses 64 samples with 24 depth and 8 stencil "
                         u"bits",
                         3));
    }
    {
        log.Clear();
        SDLWindow window;
        ASSERT_TRUE(window.Create("usual", geometry, 8, 8));
        EXPECT_EQ(SDLGLPresenter::SurfaceFormat{}, window.GetSurfaceFormat());
        int buffers = -1;
        SDL_GL_GetAttribute(SDL_GL_MULTISAMPLEBUFFERS, &buffers);
        EXPECT_EQ(0, buffers);
        EXPECT_FALSE(log.Contains(u"refuses", 3));
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Under the dummy driver of headless runs there is no OpenGL: a plain window whose frames are not paced.
TEST_F(SDLWindowTest, WithoutOpenGLFramesAreNotPaced)
{
    SDLWindow window;
    ASSERT_TRUE(window.Create("headless", SDLWindow::Geometry{}, 8, 8));
    EXPECT_EQ(nullptr, window.GetGLContext());
    EXPECT_EQ(0, window.GetSwapInterval());
    EXPECT_FALSE(window.Present());
}

// Placed by its outer rectangle (a borderless window's is its client area), the window then reads the end of
// a move or size as after a drag.
TEST_F(SDLWindowTest, OuterRectPlacesTheWindowAndQueuesTheEndOfTheMove)
{
    SDLWindow window;
    SDLWindow::Geometry geometry;
    geometry.style = SDLWindow::Style::Borderless;
    ASSERT_TRUE(window.Create("moved", geometry, 8, 8));
    std::vector<WindowMessage> drained;
    window.PollMessages(drained);
    ASSERT_TRUE(window.SetOuterRect(0, 0, 1280, 720));
    int32_t width = 0;
    int32_t height = 0;
    window.GetClientSize(width, height);
    EXPECT_EQ(1280, width);
    EXPECT_EQ(720, height);
    std::vector<WindowMessage> out;
    window.PollMessages(out);
    EXPECT_TRUE(std::any_of(out.begin(), out.end(),
                            [](const WindowMessage& m)
                            { return m.message == WindowMessage::kExitSizeMove; }));
}
