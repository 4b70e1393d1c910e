#include "client/KYNClientWindow.h"
#include "client/GetCfgDataMsg.h"
#include "client/KYNDefaultScreenSize.h"
#include "client/KYNSurfaceFormat.h"
#include "client/KYNWindowGeometry.h"
#include "client/SetCfgDataMsg.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "platform/window/SDLWindow.h"

#include "ShellRecordingInterface.h"
#include "kynutil/testing/KynLogCapture.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

TEST(KYNWindowGeometryTest, WindowedModes)
{
    const struct
    {
        uint32_t windowed;
        SDLWindow::Style style;
        bool centred;
        int32_t width;
        int32_t height;
        bool writeBack;
    } cases[] = {
        {1, SDLWindow::Style::Framed, true, 1024, 768, false},
        {0, SDLWindow::Style::Borderless, false, 1024, 768, false},
        {2, SDLWindow::Style::Borderless, false, 1920, 1080, true},
        {7, SDLWindow::Style::Borderless, false, 1024, 768, false},
    };
    for (const auto& c : cases)
    {
        bool writeBack = false;
        const SDLWindow::Geometry g =
            KYNWindowGeometry::Compute(c.windowed, 1024, 768, 1920, 1080, writeBack);
        EXPECT_EQ(c.style, g.style) << c.windowed;
        EXPECT_EQ(c.centred, g.centred) << c.windowed;
        EXPECT_EQ(0, g.x);
        EXPECT_EQ(0, g.y);
        EXPECT_EQ(c.width, g.width) << c.windowed;
        EXPECT_EQ(c.height, g.height) << c.windowed;
        EXPECT_EQ(c.writeBack, writeBack) << c.windowed;
    }
    bool writeBack = false;
    EXPECT_EQ(16384, KYNWindowGeometry::Compute(0, 0xFFFFFFFFu, 600, 0, 0, writeBack).width);
}

// Under SDL's dummy driver: the window the configuration asks for, its title, the size written back for
// the desktop mode, and the splash painted white with the bitmap in the middle.
TEST(KYNClientWindowTest, WindowFromTheConfiguration)
{
    std::string error;
    ASSERT_TRUE(SDLWindow::InitialiseVideo(error)) << error;
    for (uint32_t windowed : {0u, 1u, 2u})
    {
        std::vector<std::string> journal;
        KYNInterfaceTable table;
        ShellRecordingInterface config(0, journal);
        uint32_t storedWidth = 0;
        config.answer = [&](BaseMessage& m)
        {
            if (m.msgID == GetCfgDataMsg::kID)
            {
                auto& data = static_cast<GetCfgDataMsg&>(m).cfgData;
                data.SetUInt32(u"WINDOWED", windowed);
                data.SetUInt32(u"WIDTH", 1024u);
                data.SetUInt32(u"HEIGHT", 768u);
                data.SetWString(u"VERSION", u"1.2.3");
            }
            if (m.msgID == SetCfgDataMsg::kID)
            {
                storedWidth = static_cast<SetCfgDataMsg&>(m).cfgData.GetUInt32(u"WIDTH");
            }
            return true;
        };
        table.RegisterInterface(&config);
        SDLWindow window;
        ASSERT_TRUE(KYNClientWindow::Create(table, window, "fixtures/splash.bmp")) << windowed;
        EXPECT_EQ("Tessar - 1.2.3", window.GetTitle());
        EXPECT_EQ(windowed != 1, window.IsBorderless());
        int32_t width = 0;
        int32_t height = 0;
        window.GetClientSize(width, height);
        int32_t desktopWidth = 0;
        int32_t desktopHeight = 0;
        SDLWindow::GetDesktopSize(desktopWidth, desktopHeight);
        EXPECT_EQ(windowed == 2 ? desktopWidth : 1024, width) << windowed;
        EXPECT_EQ(windowed == 2 ? desktopHeight : 768, height) << windowed;
        EXPECT_EQ(windowed == 2 ? static_cast<uint32_t>(desktopWidth) : 0u, storedWidth);
        // The splash fixture is 4 x 2 pixels of pure red, drawn at the centre of a white client area.
        EXPECT_EQ(0xFFFFFFu, window.ReadPixel(0, 0));
        EXPECT_EQ(0xFF0000u, window.ReadPixel(width / 2 - 2, height / 2 - 1));
        EXPECT_EQ(0xFFFFFFu, window.ReadPixel(width / 2 - 3, height / 2 - 1));
    }
}

// Settings without a size: the window opens at the size the renderer then makes its back buffer, so the first
// frame is neither cut off nor scaled.
TEST(KYNClientWindowTest, WithoutASizeTheWindowTakesTheRenderersDefault)
{
    std::string error;
    ASSERT_TRUE(SDLWindow::InitialiseVideo(error)) << error;
    std::vector<std::string> journal;
    KYNInterfaceTable table;
    ShellRecordingInterface config(0, journal);
    table.RegisterInterface(&config);
    SDLWindow window;
    ASSERT_TRUE(KYNClientWindow::Create(table, window, "fixtures/splash.bmp"));
    int32_t width = 0;
    int32_t height = 0;
    window.GetClientSize(width, height);
    EXPECT_EQ(static_cast<int32_t>(KYNDefaultScreenSize::kWidth), width);
    EXPECT_EQ(static_cast<int32_t>(KYNDefaultScreenSize::kHeight), height);
}

// MULTISAMPLING is the samples a pixel (0 and 1 none, at most the device's 16); DEPTHFORMAT names a depth and
// stencil buffer by the device's format number, 0 the device's own choice, 24 and 8 bits.
TEST(KYNSurfaceFormatTest, DeviceOptionsBecomeTheWindowsFramebuffer)
{
    const struct
    {
        uint32_t multisampling;
        uint32_t depthFormat;
        SDLGLSurfaceFormat expected;
        const char16_t* logged;
    } cases[] = {
        {0, 0, {0, 24, 8}, nullptr},
        {1, 0, {0, 24, 8}, nullptr},
        {2, 0, {2, 24, 8}, nullptr},
        {4, 75, {4, 24, 8}, nullptr},
        {16, 80, {16, 16, 0}, nullptr},
        {0, 70, {0, 16, 0}, nullptr},
        {0, 71, {0, 32, 0}, nullptr},
        {0, 73, {0, 15, 1}, nullptr},
        {0, 77, {0, 24, 0}, nullptr},
        {0, 79, {0, 24, 4}, nullptr},
        {0, 82, {0, 32, 0}, nullptr},
        {0, 83, {0, 24, 8}, nullptr},
        {17, 0, {16, 24, 8}, u"MULTISAMPLING 17 is more than 16 samples; asking for 16"},
        {0xFFFFFFFFu, 0, {16, 24, 8}, u"MULTISAMPLING 4294967295 is more than 16 samples"},
        {0, 21, {0, 24, 8}, u"DEPTHFORMAT 21 is no depth/stencil format; using 24 depth and 8 stencil bits"},
    };
    KynLogCapture& log = KynLogCapture::Get();
    for (const auto& c : cases)
    {
        log.Clear();
        EXPECT_EQ(c.expected, KYNSurfaceFormat::FromDeviceOptions(c.multisampling, c.depthFormat))
            << c.multisampling << " " << c.depthFormat;
        if (c.logged != nullptr)
        {
            EXPECT_TRUE(log.Contains(c.logged, 3)) << c.multisampling << " " << c.depthFormat;
        }
        else
        {
            EXPECT_TRUE(log.lines.empty()) << c.multisampling << " " << c.depthFormat;
        }
    }
}

// The window is made with the framebuffer the renderer's options ask for, read with the window's own
// settings (0 when the set has none), since its pixel format cannot change once it is made. Under Mesa,
// through SDL's offscreen driver, so that the window has OpenGL.
TEST(KYNClientWindowTest, FramebufferFromTheRenderersDeviceOptions)
{
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    std::string error;
    ASSERT_TRUE(SDLWindow::InitialiseVideo(error)) << error;
    const struct
    {
        bool set;
        uint32_t multisampling;
        uint32_t depthFormat;
        SDLGLSurfaceFormat expected;
    } cases[] = {
        {false, 0, 0, {0, 24, 8}},
        {true, 4, 80, {4, 16, 0}},
        {true, 1, 77, {0, 24, 0}},
    };
    for (const auto& c : cases)
    {
        std::vector<std::string> journal;
        KYNInterfaceTable table;
        ShellRecordingInterface config(0, journal);
        uint32_t askedMultisampling = 99;
        uint32_t askedDepthFormat = 99;
        config.answer = [&](BaseMessage& m)
        {
            if (m.msgID == GetCfgDataMsg::kID)
            {
                auto& data = static_cast<GetCfgDataMsg&>(m).cfgData;
                askedMultisampling = data.GetUInt32(u"MULTISAMPLING");
                askedDepthFormat = data.GetUInt32(u"DEPTHFORMAT");
                data.SetUInt32(u"WIDTH", 800u);
                data.SetUInt32(u"HEIGHT", 600u);
                if (c.set)
                {
                    data.SetUInt32(u"MULTISAMPLING", c.multisampling);
                    data.SetUInt32(u"DEPTHFORMAT", c.depthFormat);
                }
            }
            return true;
        };
        table.RegisterInterface(&config);
        SDLWindow window;
        ASSERT_TRUE(KYNClientWindow::Create(table, window, "fixtures/splash.bmp")) << c.multisampling;
        EXPECT_EQ(0u, askedMultisampling);
        EXPECT_EQ(0u, askedDepthFormat);
        ASSERT_NE(nullptr, window.GetGLContext()) << SDL_GetError();
        EXPECT_EQ(c.expected, window.GetSurfaceFormat()) << c.multisampling;
        int samples = -1;
        SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &samples);
        EXPECT_EQ(c.expected.samples != 0, samples >= c.expected.samples && samples > 0) << c.multisampling;
        // The splash draws on a multisampled framebuffer as on any other.
        int32_t width = 0;
        int32_t height = 0;
        window.GetClientSize(width, height);
        EXPECT_EQ(0xFF0000u, window.ReadPixel(width / 2 - 2, height / 2 - 1)) << c.multisampling;
        EXPECT_EQ(0xFFFFFFu, window.ReadPixel(width / 2 - 3, height / 2 - 1)) << c.multisampling;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
}
