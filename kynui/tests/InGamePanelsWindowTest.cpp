// The in-game panels in the presented frame: the UI interface started as the client starts it, with the
// resource manager reading the shipped res/ folder, on a window of SDL's offscreen driver over Mesa. The
// generic popup shows a 14071's text in its box with its button, and the team hearts show a fixture team; the
// frames read back from the front buffer are saved beside the test log.
#include "kyngame/testing/GameObjTestFakes.h"
#include "kyngame/testing/RecordingConfig.h"

#include "kynUISystem/UILayoutSettings.h"

#include "client/KYNMainStateMachine.h"
#include "gamemessages/GameMsgWrapperBase.h"
#include "gamemessages/GetHealth.h"
#include "gamemessages/GetMaxHealth.h"
#include "gamemessages/TeamMember.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/KYNMsg5006.h"
#include "kyninput/InputMsg6006.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynrender/RenderGetScreenSizeMsg.h"
#include "kynresmgr2/KYNResMgr2Interface.h"
#include "kynui/KYNUIInterface.h"
#include "kynui/UICreatePlaybackManagers.h"
#include "kynui/UIMsg14104.h"
#include "kynui/UIPreRender.h"
#include "kynui/UIQueueSceneLoadMsg.h"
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
constexpr KYNOBJID kLocalPlayer = 1001;
constexpr KYNOBJID kTeammate = 2002;

uint32_t ColourAt(const std::vector<uint8_t>& rgba, int x, int y)
{
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4];
    return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | uint32_t(p[2]);
}

// How many pixels of the rectangle pass the test.
template <typename Test> int Count(const std::vector<uint8_t>& frame, int left, int top, int right, int bottom, Test test)
{
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            count += test(ColourAt(frame, x, y)) ? 1 : 0;
    return count;
}

bool NearWhite(uint32_t colour)
{
    return (colour & 0xE0E0E0) == 0xE0E0E0;
}

bool Dark(uint32_t colour)
{
    return (colour & 0xC0C0C0) == 0;
}

class InGamePanelsWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The front end's scenes keep their state on a state machine of the case's own.
        savedMachine = std::move(GetKYNMainStateMachine());
        GetKYNMainStateMachine() = std::make_unique<KYNMainStateMachine>();
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        std::string error;
        ASSERT_TRUE(SDLWindow::InitialiseVideo(error)) << error;
        window = std::make_unique<SDLWindow>();
        SDLWindow::Geometry geometry;
        geometry.width = kWidth;
        geometry.height = kHeight;
        ASSERT_TRUE(window->Create("Tessar", geometry, 32, 16));
        std::unique_ptr<NiGLBackend> backend =
            NiGLBackend::CreateForWindow(window->GetSdlWindow(), window->GetGLContext());
        ASSERT_NE(nullptr, backend) << "no OpenGL 3.3 context";
        renderer = NiRenderer::Create(std::move(backend));

        KYNResMgr2Interface::Setup files;
        files.table = &table;
        files.resourceFolder = kResourceFolder;
        resources = std::make_unique<KYNResMgr2Interface>(files);
        ui = std::make_unique<KYNUIInterface>(table);
        for (KYNMainInterface* each : std::initializer_list<KYNMainInterface*>{
                 &config, resources.get(), &input, &gameObjects, &camera, &render, ui.get()})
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
        gameObjects.Answer<KYNMsg5004>(
            [](KYNMsg5004& asked)
            {
                asked.localCharacterID = kLocalPlayer;
                return true;
            });
        gameObjects.Answer<KYNMsg5006>(
            [](KYNMsg5006& asked)
            {
                asked.controlledID = kLocalPlayer;
                return true;
            });
        // The teammate on this client has 3 of 4 hearts; its armour is not answered (0 of 0).
        gameObjects.scripted[GameMsgWrapperBase::kMessageID] = [](BaseMessage& message)
        {
            auto& wrapper = static_cast<GameMsgWrapperBase&>(message);
            GameMessageBase& game = wrapper.GetGameMessage();
            if (wrapper.targetID != kTeammate)
                return false;
            if (game.messageID == GetHealth::kID)
                static_cast<GetHealth&>(game).health = 3;
            else if (game.messageID == GetMaxHealth::kID)
                static_cast<GetMaxHealth&>(game).health = 4;
            else
                return false;
            return true;
        };
        const std::string folder = std::string(kResourceFolder) + "/";
        ASSERT_TRUE(UILayoutSettings::Instance().ParseFile(folder + UILayoutSettings::kFrontEndFile));
        ASSERT_TRUE(UILayoutSettings::Instance().ParseFile(folder + UILayoutSettings::kGameFile));
        ui->Startup();
        UICreatePlaybackManagers players;
        ui->iSendMessage(&players);
        started = true;
    }
    void TearDown() override
    {
        if (started)
            ui->Shutdown();
        ui.reset();
        resources.reset();
        renderer.reset();
        window.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        GetKYNMainStateMachine() = std::move(savedMachine);
    }

    // A few UI frames (one scene load a frame), then one drawn frame, read back and saved under the name.
    std::vector<uint8_t> Frame(const std::string& name)
    {
        for (uint32_t update = 0; update < 8; ++update, clock += 33)
            ui->Run(clock, 0.033f);
        renderer->SetBackgroundColor(NiColorA(0.0f, 0.0f, 0.0f, 1.0f));
        std::vector<uint8_t> presented;
        if (!renderer->BeginFrame())
            return presented;
        renderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
        UIPreRender before;
        ui->iSendMessage(&before);
        UIRender draw;
        ui->iSendMessage(&draw);
        renderer->EndUsingRenderTargetGroup();
        renderer->EndFrame();
        if (!renderer->DisplayFrame() || !renderer->ReadFrontBuffer(presented) ||
            presented.size() != size_t(kWidth) * kHeight * 4)
        {
            ADD_FAILURE() << "no presented frame for " << name;
            presented.assign(size_t(kWidth) * kHeight * 4, 0);
            return presented;
        }
        EXPECT_TRUE(NiImageFile::Save(::testing::TempDir() + name + ".png", NiImageFile::FORMAT_PNG, kWidth, kHeight,
                                      presented));
        return presented;
    }

    InterfaceLog log;
    KYNInterfaceTable table;
    RecordingConfig config;
    RecordingInterface input{2, nullptr, &log}, gameObjects{5, nullptr, &log}, camera{6, nullptr, &log},
        render{15, nullptr, &log};
    std::unique_ptr<SDLWindow> window;
    std::unique_ptr<NiRenderer> renderer;
    std::unique_ptr<KYNResMgr2Interface> resources;
    std::unique_ptr<KYNUIInterface> ui;
    uint32_t clock = 0;
    bool started = false;
    std::unique_ptr<StateMachine> savedMachine;
};
} // namespace

TEST_F(InGamePanelsWindowTest, ThePopupShowsTheMessageBoxTextInItsBoxWithItsButton)
{
    // The popup stands at the bottom left (16, 632), 240 by 120, and shows nothing until it is asked for a
    // dialog: then its box fills that place, with the text from (28, 652) and the button from (96, 716) to
    // (176, 738).
    const std::vector<uint8_t> before = Frame("generic_popup_hidden");
    EXPECT_EQ(ColourAt(before, 230, 700), 0x000000u);
    UIShowMessageBoxMsg box;
    box.text = u"You had no zone file";
    box.buttonLabel = u"Ok";
    ui->iSendMessage(&box);
    const std::vector<uint8_t> shown = Frame("generic_popup_shown");
    EXPECT_EQ(ColourAt(shown, 230, 700), 0xF0F0F0u);
    EXPECT_EQ(ColourAt(shown, 170, 734), 0x3060C0u);
    const int text = Count(shown, 28, 652, 200, 670, Dark);
    EXPECT_GT(text, 40);
    EXPECT_LT(text, 172 * 18 / 2);
    // The label in white on the button.
    EXPECT_GT(Count(shown, 100, 718, 130, 736, NearWhite), 5);
}

TEST_F(InGamePanelsWindowTest, TheTeamHeartsShowAFixtureTeam)
{
    UIQueueSceneLoadMsg load;
    load.sceneName = "HudLife";
    ui->iSendMessage(&load);
    // The team hearts stand at the top left (16, 16), 240 by 120; the call rows from (24, 46) down.
    const std::vector<uint8_t> empty = Frame("hud_life_empty");
    EXPECT_EQ(ColourAt(empty, 240, 60), 0xE05080u);
    EXPECT_LT(Count(empty, 24, 46, 250, 116, NearWhite), 5);
    const std::vector<TeamMember> members = {{kLocalPlayer, u"Me", true}, {kTeammate, u"Anna", false},
                                             {3003, u"Zoe", false}};
    UIMsg14104 team;
    team.members = &members;
    ui->iSendMessage(&team);
    const std::vector<uint8_t> shown = Frame("hud_life_team");
    EXPECT_GT(Count(shown, 24, 46, 250, 116, NearWhite), 150);
    EXPECT_EQ(ColourAt(shown, 250, 36), 0xE05080u);
}
