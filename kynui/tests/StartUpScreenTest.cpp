// The front end at start-up, read back from Mesa: the UI interface started as the client starts it, with the
// resource manager reading the shipped res/ folder, draws the start-up scenes into the frame presented on a
// window of SDL's offscreen driver: the frame read back from the front buffer (and saved as a screenshot to
// look at) holds each scene's colour where the shipped layout puts it, and the generic popup, loaded with
// them, shows nothing until a message box asks for it.
#include "kyngame/testing/GameObjTestFakes.h"
#include "kyngame/testing/RecordingConfig.h"

#include "kynUISystem/UILayoutSettings.h"
#include "kyninput/InputMsg6006.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynrender/RenderGetScreenSizeMsg.h"
#include "kynresmgr2/KYNResMgr2Interface.h"
#include "kynui/KYNUIInterface.h"
#include "kynui/UICreatePlaybackManagers.h"
#include "kynui/UIPreRender.h"
#include "kynui/UIRender.h"
#include "kynui/UIShowMessageBoxMsg.h"
#include "platform/engine/NiGLBackend.h"
#include "platform/engine/NiImageFile.h"
#include "platform/engine/NiRenderer.h"
#include "platform/window/SDLWindow.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr const char* kResourceFolder = "../../res";

uint32_t ColourAt(const std::vector<uint8_t>& rgba, int x, int y)
{
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4];
    return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | uint32_t(p[2]);
}
} // namespace

TEST(StartUpScreen, TheStartUpScenesShowInThePresentedFrame)
{
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    std::string error;
    ASSERT_TRUE(SDLWindow::InitialiseVideo(error)) << error;
    std::vector<uint8_t> frame, withPopup;
    {
        SDLWindow window;
        SDLWindow::Geometry geometry;
        geometry.width = kWidth;
        geometry.height = kHeight;
        ASSERT_TRUE(window.Create("Tessar", geometry, 32, 16));
        std::unique_ptr<NiGLBackend> backend =
            NiGLBackend::CreateForWindow(window.GetSdlWindow(), window.GetGLContext());
        ASSERT_NE(nullptr, backend) << "no OpenGL 3.3 context";
        std::unique_ptr<NiRenderer> renderer = NiRenderer::Create(std::move(backend));

        InterfaceLog log;
        KYNInterfaceTable table;
        RecordingConfig config;
        RecordingInterface input(2, nullptr, &log), camera(6, nullptr, &log), render(15, nullptr, &log);
        KYNResMgr2Interface::Setup files;
        files.table = &table;
        files.resourceFolder = kResourceFolder;
        KYNResMgr2Interface resources(files);
        KYNUIInterface ui(table);
        for (KYNMainInterface* each :
             std::initializer_list<KYNMainInterface*>{&config, &resources, &input, &camera, &render, &ui})
            table.RegisterInterface(each);
        input.Answer<InputMsg6006>(
            [](InputMsg6006& focus)
            {
                focus.hasFocus = true;
                return true;
            });
        render.Answer<RenderGetScreenSizeMsg>(
            [](RenderGetScreenSizeMsg& size)
            {
                size.width = kWidth;
                size.height = kHeight;
                size.windowed = 1;
                return true;
            });
        const std::string folder = std::string(kResourceFolder) + "/";
        ASSERT_TRUE(UILayoutSettings::Instance().ParseFile(folder + UILayoutSettings::kFrontEndFile));
        ASSERT_TRUE(UILayoutSettings::Instance().ParseFile(folder + UILayoutSettings::kGameFile));

        ui.Startup();
        UICreatePlaybackManagers players;
        ui.iSendMessage(&players);
        uint32_t clock = 0;
        // A few UI frames (one scene load a frame), then one drawn frame, read back and saved as the
        // render interface writes a screenshot, to look at.
        const auto draw = [&](const char* png)
        {
            for (uint32_t update = 0; update < 8; ++update, clock += 33)
                ui.Run(clock, 0.033f);
            std::vector<uint8_t> presented;
            renderer->SetBackgroundColor(NiColorA(0.0f, 0.0f, 0.0f, 1.0f));
            if (!renderer->BeginFrame())
                return presented;
            renderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
            UIPreRender before;
            ui.iSendMessage(&before);
            UIRender render;
            ui.iSendMessage(&render);
            renderer->EndUsingRenderTargetGroup();
            renderer->EndFrame();
            if (!renderer->DisplayFrame() || !renderer->ReadFrontBuffer(presented))
                presented.clear();
            if (presented.size() == size_t(kWidth) * kHeight * 4)
            {
                EXPECT_TRUE(NiImageFile::Save(::testing::TempDir() + png, NiImageFile::FORMAT_PNG, kWidth,
                                              kHeight, presented));
            }
            return presented;
        };
        frame = draw("start_up_screen.png");
        UIShowMessageBoxMsg box;
        box.text = u"You had no zone file";
        box.buttonLabel = u"Ok";
        ui.iSendMessage(&box);
        withPopup = draw("start_up_screen_message_box.png");
        ui.Shutdown();
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ASSERT_EQ(size_t(kWidth) * kHeight * 4, frame.size());
    ASSERT_EQ(size_t(kWidth) * kHeight * 4, withPopup.size());
    // Each scene's colour inside its place, away from its title and texts; the screen's clear colour between.
    // With the message box the popup in the middle (352, 324), 320 by 120, over the login screen, shows its
    // box filling that place with the text from (366, 338) and the button from (472, 410) to (552, 434); the
    // other scenes as they were.
    const struct
    {
        const char* what;
        const std::vector<uint8_t>& in;
        int x, y;
        uint32_t colour;
    } cases[] = {
        {"LoginScreen", frame, 700, 470, 0x2060C0},
        {"LoginVignettes, which draw nothing of their own", frame, 240, 125, 0x000000},
        {"FEHelpScreen, whose bubble is hidden", frame, 995, 125, 0x000000},
        {"GenericPopup, which shows nothing before a message box", frame, 400, 390, 0x2060C0},
        {"GenericPopup's corner", frame, 353, 442, 0x2060C0},
        {"between them", frame, 512, 200, 0x000000},
        {"the message box", withPopup, 400, 390, 0xF0F0F0},
        {"the message box's corner", withPopup, 353, 442, 0xF0F0F0},
        {"the message box's button", withPopup, 545, 430, 0x3060C0},
        {"LoginScreen with the message box", withPopup, 700, 470, 0x2060C0},
        {"right of the message box", withPopup, 690, 400, 0x2060C0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ColourAt(c.in, c.x, c.y), c.colour) << c.what;
    // Texts: a good part of their area, but less than half, in their colour. The login screen's title in
    // white at its top left; the message box's text in near black.
    const struct
    {
        const char* what;
        const std::vector<uint8_t>& in;
        int left, top, right, bottom;
        uint32_t mask, colour;
    } texts[] = {
        {"the login screen's title", frame, 318, 290, 424, 312, 0xE0E0E0, 0xE0E0E0},
        {"the message box's text", withPopup, 366, 338, 560, 354, 0xC0C0C0, 0x000000},
    };
    for (const auto& t : texts)
    {
        int count = 0;
        for (int y = t.top; y < t.bottom; ++y)
            for (int x = t.left; x < t.right; ++x)
                count += (ColourAt(t.in, x, y) & t.mask) == t.colour ? 1 : 0;
        EXPECT_GT(count, 40) << t.what;
        EXPECT_LT(count, (t.right - t.left) * (t.bottom - t.top) / 2) << t.what;
    }
}
