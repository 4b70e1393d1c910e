#include "BuildRealLibraryFixture.h"

#include "kynruzadezoreru/BBBMsg2001.h"

#include "client/KYNClient.h"
#include "client/KYNClientWindowProc.h"
#include "client/SDLClientMessagePump.h"
#include "kyninput/InputConfigurationChangedMsg.h"
#include "kyninput/KYNInputInterface.h"
#include "kyninput/UpdateInputMsg.h"
#include "kynutil/KynFrameTimer.h"
#include "kynutil/PerfProfiler.h"
#include "platform/system/ManualClock.h"
#include "platform/system/SystemSleeper.h"
#include "platform/window/SDLInputDevices.h"
#include "platform/window/SDLWindow.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

namespace
{
constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 400;
constexpr float kFrameSeconds = 0.05f;

// Build mode entered over the real brick library, played by the player's events as SDL's offscreen driver
// queues them: the input interface made as the client makes it (over SDL's devices of the window) in place
// of the recording one, the window's messages pumped through the client's window procedure, and each frame
// the client's input read, the input interface's frame and the build manager's frame. The manager's entry
// registers its input handler with the input interface.
class BuildInputThroughSDLTest : public BuildEditsRealLibraryTest
{
protected:
    void SetUp() override
    {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        const char* driver = SDL_GetCurrentVideoDriver();
        if (SDL_WasInit(SDL_INIT_VIDEO) != 0 && (driver == nullptr || std::strcmp(driver, "offscreen") != 0))
        {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
        std::string error;
        ASSERT_TRUE(SDLWindow::InitialiseVideo(error)) << error;
        ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "offscreen");
        SDLWindow::Geometry geometry;
        geometry.style = SDLWindow::Style::Borderless;
        geometry.width = kWidth;
        geometry.height = kHeight;
        ASSERT_TRUE(window.Create("build", geometry, 320, 200));
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

        table.UnregisterInterface(&input);
        realInput = std::make_unique<KYNInputInterface>(table, std::make_unique<SDLInputDevices>(window));
        ASSERT_TRUE(table.RegisterInterface(realInput.get()));
        realInput->Startup();
        // The settings bind no key to the build actions; a player's binding of the delete action, as the
        // configuration interface hands the settings on.
        InputConfigurationChangedMsg settings;
        settings.configuration.SetWString(u"BBB_DELETE", u"VK_DELETE");
        table.SendInterfaceMessage(KYN_INTERFACE_INPUT, &settings, KYN_MSG_SITE);

        handler().SetManager(nullptr);
        BBBMsg2001 entry;
        manager->Activate(entry);
        // The world server has no autosave stored for the character: keys wait for its answer.
        const std::vector<uint8_t> noAutosave = {5, 0, 21, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        manager->HandleAutosaveLoadResponse(noAutosave.data(), static_cast<uint32_t>(noAutosave.size()));
        ASSERT_EQ(manager->GetPendingLoads(), 0);
        GiveModels(1);
        ASSERT_TRUE(manager->IsActive());
        const std::vector<InputEvent*> sinks = realInput->GetSinks();
        ASSERT_NE(std::find(sinks.begin(), sinks.end(), &handler()), sinks.end())
            << "entering build mode registers its input handler";
    }
    void TearDown() override
    {
        if (manager->IsActive())
        {
            manager->Deactivate(1);
        }
        if (realInput != nullptr)
        {
            realInput->Shutdown();
            table.UnregisterInterface(realInput.get());
            realInput.reset();
            table.RegisterInterface(&input);
        }
        window.Destroy();
    }

    // One frame of the client's loop for build mode: the window's messages, the input read, the frames.
    void Frame()
    {
        int result = 0;
        ASSERT_TRUE(pump.DrainMessages(result));
        UpdateInputMsg update;
        table.SendInterfaceMessage(KYN_INTERFACE_INPUT, &update, KYN_MSG_SITE);
        realInput->Run(0, kFrameSeconds);
        manager->Frame(static_cast<uint32_t>(kFrameSeconds * 1000.0f), kFrameSeconds);
    }
    // The pointer moved there (SDL queues the motion) and a frame run.
    void MoveTo(int32_t x, int32_t y)
    {
        SDL_WarpMouseInWindow(window.GetSdlWindow(), x, y);
        Frame();
    }
    static void PushButton(bool down)
    {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        SDL_PushEvent(&event);
    }
    static void PushKey(SDL_Scancode code, bool down)
    {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = code;
        event.key.keysym.sym = SDL_GetKeyFromScancode(code);
        SDL_PushEvent(&event);
    }
    // Pressed in one frame and released in the next.
    void Click()
    {
        PushButton(true);
        Frame();
        PushButton(false);
        Frame();
    }

    SDLWindow window;
    std::unique_ptr<KYNInputInterface> realInput;
    ManualClock clock;
    KYNClient client{
        KYNClientServices{table, GetKynFrameTimer(), GetPerfProfiler(), clock, SystemSleeper::Default(), {}}};
    KYNClientWindowProc windowProc{
        table, client, [this](int32_t& width, int32_t& height) { window.GetClientSize(width, height); }};
    SDLClientMessagePump pump{window, windowProc, 0};
};

TEST_F(BuildInputThroughSDLTest, PlacePickUpDeleteAndUndoFromSDLEvents)
{
    ASSERT_NO_FATAL_FAILURE(CarryBoughtBrick());

    // Over the ground and clicked: placed.
    MoveTo(330, 210);
    ASSERT_TRUE(manager->GetConnectivity().CanInsert()) << "the ground takes the brick";
    Click();
    ASSERT_EQ(manager->GetPlacedBricks().size(), 1u);
    EXPECT_FALSE(manager->ClickStickCarries());
    EXPECT_EQ(Bag(BBBManager::kBuildBag), one);
    EXPECT_EQ(Bag(BBBManager::kBricksBag), none);
    const B3BrickPtr brick = *manager->GetPlacedBricks().begin();

    // Pressed on it and held while the pointer goes beyond three pixels: picked up, still paid.
    GiveModels(1);
    brick->GetPart(0)->getModelNode(underMouse);
    ASSERT_NE(underMouse, nullptr);
    PushButton(true);
    Frame();
    MoveTo(336, 210);
    for (int frame = 0; frame < 10 && !manager->ClickStickCarries(); ++frame)
    {
        Frame();
    }
    ASSERT_TRUE(manager->ClickStickCarries()) << "the held button dragged the brick off";
    EXPECT_TRUE(manager->GetPlacedBricks().empty());
    EXPECT_EQ(Bag(BBBManager::kBuildBag), one);
    // Released elsewhere: placed again.
    MoveTo(300, 180);
    PushButton(false);
    Frame();
    EXPECT_EQ(manager->GetPlacedBricks(), B3Brick::Set{brick});
    EXPECT_EQ(Bag(BBBManager::kBuildBag), one);

    // Clicked (selected) and the delete key pressed: refunded.
    Click();
    ASSERT_TRUE(manager->isSelected(brick->GetPart(0)));
    PushKey(SDL_SCANCODE_DELETE, true);
    PushKey(SDL_SCANCODE_DELETE, false);
    Frame();
    EXPECT_TRUE(manager->GetPlacedBricks().empty());
    EXPECT_EQ(manager->GetConnectivity().GetScene()->GetNumberOfBricks(), 0u);
    EXPECT_EQ(Bag(BBBManager::kBuildBag), none);
    EXPECT_EQ(Bag(BBBManager::kBricksBag), one);

    // Ctrl+Z: back in the library's scene and paid again.
    PushKey(SDL_SCANCODE_LCTRL, true);
    PushKey(SDL_SCANCODE_Z, true);
    PushKey(SDL_SCANCODE_Z, false);
    PushKey(SDL_SCANCODE_LCTRL, false);
    Frame();
    EXPECT_EQ(manager->GetPlacedBricks(), B3Brick::Set{brick});
    EXPECT_EQ(manager->GetConnectivity().GetScene()->GetNumberOfBricks(), 1u);
    EXPECT_EQ(Bag(BBBManager::kBuildBag), one);
    EXPECT_EQ(Bag(BBBManager::kBricksBag), none);
}
} // namespace
