// The in-game supervisor and its head-up display: the client states that show the HUD, the hide toggle, the
// HUD movie at the screen size, a missing HUD movie, the messages the supervisor takes and the input it
// passes on.
#include "InGameSceneTestKit.h"

#include "kynaudio/SoundMsg13043.h"
#include "kyninput/InputMsg6020.h"
#include "kynui/UIOnResize.h"
#include "kynui/UIRender.h"
#include "kynui/UISendMessage.h"
#include "platform/engine/NiRenderTargetGroup.h"

namespace
{
class SupervisorTest : public InGameSceneTest
{
};
} // namespace

TEST_F(SupervisorTest, TheHUDIsActiveInEveryStateButOneAndFour)
{
    StartSupervisor();
    const struct
    {
        int32_t state;
        bool active;
    } cases[] = {{0, true}, {1, false}, {2, true}, {3, true},  {4, false}, {5, true},   {6, true},
                 {7, true}, {8, true},  {9, true}, {10, true}, {11, true}, {12, false}, {-1, true}};
    for (const auto& c : cases)
    {
        SetState(c.state);
        supervisor->UpdateHUDActive();
        EXPECT_EQ(supervisor->IsHUDActive(), c.active) << c.state;
    }
    // An inactive HUD is neither run nor drawn: its movie hears no game state.
    SetState(4);
    HudCalls();
    supervisor->Run(0.0f, 0.016f);
    EXPECT_TRUE(HudCalls().empty());
    SetState(0);
    supervisor->Run(0.0f, 0.016f);
    EXPECT_EQ(HudCalls(), (std::vector<std::string>{"sendMessage pushGameState gameplay options debug"}));
}

TEST_F(SupervisorTest, UICreatePlaybackManagersMakesThePlayerAndTheHUDAtTheScreenSize)
{
    std::vector<uint32_t> sounds;
    sound.onMessage = [&sounds](BaseMessage& message) { sounds.push_back(message.msgID); };
    screenWidth = 1600;
    screenHeight = 900;
    StartSupervisor();
    ASSERT_NE(supervisor->GetInGamePlayer(), nullptr);
    ASSERT_NE(supervisor->GetHUD(), nullptr);
    EXPECT_EQ(sounds, std::vector<uint32_t>{SoundMsg13043::kID});
    FxPlayStream* movie = Hud().GetHUDMovie();
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(movie->GetName(), "ui/ingame/hud.gfx");
    int32_t x = -1, y = -1, width = 0, height = 0;
    movie->GetViewport(x, y, width, height);
    EXPECT_EQ((std::vector<int32_t>{x, y, width, height}), (std::vector<int32_t>{0, 0, 1600, 900}));
    EXPECT_EQ(movie->GetMovie()->GetViewportFlags() & GFxMovieView::kTransparent, GFxMovieView::kTransparent);
    // A resize the scene does not take goes to the HUD movie.
    UIOnResize resize;
    resize.width = 800;
    resize.height = 600;
    EXPECT_TRUE(supervisor->iSendMessage(&resize));
    movie->GetViewport(x, y, width, height);
    EXPECT_EQ((std::vector<int32_t>{width, height}), (std::vector<int32_t>{800, 600}));
    // A second 14016 makes nothing new.
    FxPlaybackManager* player = supervisor->GetInGamePlayer();
    UICreatePlaybackManagers again;
    supervisor->iSendMessage(&again);
    EXPECT_EQ(supervisor->GetInGamePlayer(), player);
}

TEST_F(SupervisorTest, AMissingHUDMovieIsLoggedAndTheSceneStillRuns)
{
    files.clear();
    StartSupervisor();
    EXPECT_TRUE(Logged(u"Unable to load scene HUD.", 3));
    ASSERT_NE(supervisor->GetHUD(), nullptr);
    EXPECT_EQ(Hud().GetHUDMovie(), nullptr);
    SetState(0);
    supervisor->Run(0.0f, 0.016f);
    EXPECT_EQ(Hud().GetGameStateName(), "gameplay");
    UIOnResize resize;
    EXPECT_TRUE(supervisor->iSendMessage(&resize));
    UISendMessage send("anything");
    EXPECT_TRUE(supervisor->iSendMessage(&send));
}

TEST_F(SupervisorTest, WithoutAHUDOnlyDrawingAndThePlayersAreAnswered)
{
    supervisor = std::make_unique<KVUISupervisor>(table, clock);
    UIRender render;
    EXPECT_TRUE(supervisor->iSendMessage(&render));
    UISendMessage send("anything");
    EXPECT_FALSE(supervisor->iSendMessage(&send));
    UIOnResize resize;
    EXPECT_FALSE(supervisor->iSendMessage(&resize));
}

TEST_F(SupervisorTest, TheHideToggleStopsUpdatesButNotDrawing)
{
    StartSupervisor();
    SetState(0);
    supervisor->Run(0.0f, 0.016f);
    HudCalls();
    supervisor->VirtualActionPressed(52, false);
    EXPECT_TRUE(supervisor->IsHidden());
    SetState(2);
    supervisor->Run(0.0f, 0.016f);
    EXPECT_TRUE(HudCalls().empty());
    // Drawing goes on: the renderer's target is active, so the HUD movie is drawn and nothing is logged.
    NiRenderer* engine = NiRenderer::GetRenderer();
    ASSERT_NE(engine, nullptr);
    engine->BeginFrame();
    engine->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
    KynLogCapture::Get().Clear();
    UIRender render;
    supervisor->iSendMessage(&render);
    engine->EndUsingRenderTargetGroup();
    engine->EndFrame();
    EXPECT_FALSE(Logged(u"Can not render UI", 3));
    EXPECT_GT(supervisor->GetRenderStats().drawCalls, 0u);
    // Without an active target nothing is drawn and the refusal is logged.
    supervisor->iSendMessage(&render);
    EXPECT_TRUE(Logged(u"Error: Can not render UI when no active render target exists", 3));
    supervisor->VirtualActionPressed(52, false);
    supervisor->Run(0.0f, 0.016f);
    EXPECT_EQ(HudCalls(), (std::vector<std::string>{"sendMessage popGameState gameplay options debug",
                                                    "sendMessage pushGameState building options debug"}));
}

TEST_F(SupervisorTest, InputTheHUDTakesIsConsumed)
{
    StartSupervisor();
    SetState(0);
    cursorX = 100;
    cursorY = 100;
    moveX = 3;
    supervisor->Run(0.0f, 0.016f);
    ASSERT_EQ(Hud().GetHoverMovie(), Hud().GetMainMovie());
    HudCalls();
    input.received.clear();
    supervisor->ButtonPressed(223, true);
    EXPECT_EQ(input.Count(InputMsg6020::kID), 1u);
    EXPECT_EQ(HudCalls(), std::vector<std::string>{"down 100 100 0"});
    // Over the part of the movie that takes no hits the mouse goes to the game.
    cursorX = 900;
    supervisor->Run(0.0f, 0.016f);
    EXPECT_EQ(Hud().GetHoverMovie(), nullptr);
    input.received.clear();
    supervisor->ButtonPressed(223, true);
    EXPECT_EQ(input.Count(InputMsg6020::kID), 0u);
    // In state 1 the HUD sees no input.
    cursorX = 100;
    supervisor->Run(0.0f, 0.016f);
    SetState(1);
    supervisor->UpdateHUDActive();
    input.received.clear();
    supervisor->ButtonPressed(223, true);
    EXPECT_EQ(input.Count(InputMsg6020::kID), 0u);
}
