// The front end at start-up, read back from Mesa: the UI interface started as the client starts it, with the
// resource manager reading the shipped res/ folder, draws the start-up scenes into the frame presented on a
// window of SDL's offscreen driver: the frame read back from the front buffer (and saved as a screenshot to
// look at) holds each scene's colour where the shipped layout puts it.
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
    std::vector<uint8_t> frame;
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
        // One scene load a frame.
        for (uint32_t update = 0; update < 8; ++update)
            ui.Run(update * 33, 0.033f);
        renderer->SetBackgroundColor(NiColorA(0.0f, 0.0f, 0.0f, 1.0f));
        ASSERT_TRUE(renderer->BeginFrame());
        renderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
        UIPreRender before;
        ui.iSendMessage(&before);
        UIRender draw;
        ui.iSendMessage(&draw);
        renderer->EndUsingRenderTargetGroup();
        renderer->EndFrame();
        ASSERT_TRUE(renderer->DisplayFrame());
        std::vector<uint8_t> presented;
        ASSERT_TRUE(renderer->ReadFrontBuffer(presented));
        ASSERT_EQ(size_t(kWidth) * kHeight * 4, presented.size());

        // The screenshot as the render interface writes one, to look at.
        EXPECT_TRUE(NiImageFile::Save(::testing::TempDir() + "start_up_screen.png", NiImageFile::FORMAT_PNG,
                                      kWidth, kHeight, presented));
        frame = std::move(presented);
        ui.Shutdown();
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ASSERT_EQ(size_t(kWidth) * kHeight * 4, frame.size());
    // Each scene's colour inside its place, away from its title and texts; the screen's clear colour between.
    const struct
    {
        const char* scene;
        int x, y;
        uint32_t colour;
    } cases[] = {
        {"LoginScreen", 700, 470, 0x2060C0},
        {"LoginVignettes, which draw nothing of their own", 240, 125, 0x000000},
        {"FEHelpScreen, whose bubble is hidden", 995, 125, 0x000000},
        {"GenericPopup", 240, 740, 0x8040C0},
        {"between them", 512, 200, 0x000000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ColourAt(frame, c.x, c.y), c.colour) << c.scene;
    // The login screen's title in white at its top left: a good part of its area is near white.
    int white = 0;
    for (int y = 290; y < 312; ++y)
        for (int x = 318; x < 424; ++x)
            white += (ColourAt(frame, x, y) & 0xE0E0E0) == 0xE0E0E0 ? 1 : 0;
    EXPECT_GT(white, 60);
    EXPECT_LT(white, 106 * 22 / 2);
}
