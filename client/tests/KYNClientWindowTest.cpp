#include "client/KYNClientWindow.h"
#include "client/GetCfgDataMsg.h"
#include "client/KYNDefaultScreenSize.h"
#include "client/KYNWindowGeometry.h"
#include "client/SetCfgDataMsg.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "platform/window/SDLWindow.h"

#include "ShellRecordingInterface.h"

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
