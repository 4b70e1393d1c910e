#include "platform/window/SDLInputDevices.h"
#include "platform/window/SDLWindow.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace
{
class SDLInputDevicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(SDLWindow::InitialiseVideo(error)) << error;
        SDLWindow::Geometry geometry;
        geometry.style = SDLWindow::Style::Borderless;
        geometry.width = 640;
        geometry.height = 480;
        ASSERT_TRUE(window.Create("input", geometry, 320, 240));
    }

    SDLWindow window;
};

// A pad in SDL's virtual joystick form with a game-controller mapping, played by user index 0.
struct VirtualPad
{
    VirtualPad()
    {
        // The dummy driver's window never has the focus, and SDL drops pad input without it.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                           SDL_CONTROLLER_BUTTON_MAX, 0);
        pad = device >= 0 ? SDL_GameControllerOpen(device) : nullptr;
        if (pad != nullptr)
        {
            SDL_GameControllerSetPlayerIndex(pad, 0);
        }
    }
    ~VirtualPad()
    {
        if (pad != nullptr)
        {
            SDL_GameControllerClose(pad);
        }
        if (device >= 0)
        {
            SDL_JoystickDetachVirtual(device);
        }
    }
    SDL_Joystick* Joystick() const { return SDL_GameControllerGetJoystick(pad); }

    int device = -1;
    SDL_GameController* pad = nullptr;
};
// A button event as a driver or a script pushes it into SDL's queue.
void PushButton(uint32_t type, uint8_t button)
{
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    ASSERT_EQ(1, SDL_PushEvent(&event));
}
} // namespace

TEST_F(SDLInputDevicesTest, MouseWheelCursorCounterAndQuit)
{
    SDLInputDevices devices(window);
    ASSERT_TRUE(devices.CreateMouse());
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -2;
    ASSERT_EQ(1, SDL_PushEvent(&wheel));
    ASSERT_TRUE(SDLWindow::RequestQuit());
    std::vector<WindowMessage> messages;
    window.PollMessages(messages);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().message, WindowMessage::kClose);
    InputDevices::MouseReading reading;
    ASSERT_TRUE(devices.ReadMouse(reading));
    EXPECT_EQ(reading.wheel, -240);
    ASSERT_TRUE(devices.ReadMouse(reading));
    EXPECT_EQ(reading.wheel, 0);

    EXPECT_EQ(devices.ShowSystemCursor(false), -1);
    EXPECT_EQ(devices.ShowSystemCursor(false), -2);
    EXPECT_EQ(devices.ShowSystemCursor(true), -1);
    EXPECT_EQ(devices.ShowSystemCursor(true), 0);

    InputDevices::Rect client;
    ASSERT_TRUE(devices.GetClientRect(client));
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 480);
    int32_t x = 10;
    int32_t y = 20;
    ASSERT_TRUE(devices.ClientToScreen(x, y));
    ASSERT_TRUE(devices.ScreenToClient(x, y));
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
}

// Button events pushed into SDL's queue change none of SDL's state; they press and release the buttons all
// the same, as a driver's events do.
TEST_F(SDLInputDevicesTest, PushedButtonEventsPressAndReleaseTheButtons)
{
    SDLInputDevices devices(window);
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT);
    InputDevices::MouseReading reading;
    ASSERT_TRUE(devices.ReadMouse(reading));
    EXPECT_EQ(reading.buttons[0], 0x80);
    EXPECT_EQ(reading.buttons[1], 0x80);
    EXPECT_EQ(reading.buttons[2], 0);
    PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
    // A button number beyond the mask names no button.
    PushButton(SDL_MOUSEBUTTONDOWN, 200);
    ASSERT_TRUE(devices.ReadMouse(reading));
    EXPECT_EQ(reading.buttons[0], 0);
    EXPECT_EQ(reading.buttons[1], 0x80);
    PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT);
    ASSERT_TRUE(devices.ReadMouse(reading));
    EXPECT_EQ(reading.buttons[1], 0);
    std::vector<WindowMessage> messages;
    window.PollMessages(messages);
}

// A click pressed and released between two reads leaves the state as it was; its press and its release are
// still read, in their order, by the device's slots (SDL's middle button is slot 2, its right slot 1).
TEST_F(SDLInputDevicesTest, ButtonChangesBetweenTwoReadsAreReadInTheirOrder)
{
    SDLInputDevices devices(window);
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE);
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1);
    PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE);
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT);
    InputDevices::MouseReading reading;
    ASSERT_TRUE(devices.ReadMouse(reading));
    EXPECT_EQ(reading.buttons[0], 0);
    std::vector<std::pair<int, bool>> changes;
    InputDevices::ButtonChange change;
    while (devices.ReadButtonChange(change))
    {
        changes.emplace_back(change.slot, change.down);
    }
    EXPECT_EQ(changes,
              (std::vector<std::pair<int, bool>>{{0, true}, {0, false}, {2, true}, {2, false}, {1, true}}));
    // Read once: the next read has none until the buttons change again.
    EXPECT_FALSE(devices.ReadButtonChange(change));
    // A queue left unread keeps its first changes; the state of the next read tells the rest.
    for (size_t i = 0; i < SDLInputDevices::kButtonChangeQueueSize + 10; ++i)
    {
        PushButton(i % 2 == 0 ? SDL_MOUSEBUTTONUP : SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT);
    }
    size_t read = 0;
    while (devices.ReadButtonChange(change))
    {
        EXPECT_EQ(change.down, read % 2 == 1);
        ++read;
    }
    EXPECT_EQ(read, SDLInputDevices::kButtonChangeQueueSize);
    std::vector<WindowMessage> messages;
    window.PollMessages(messages);
}

// A motion event pushed into the queue moves no cursor of SDL's; the pointer reads where it left it, in the
// screen's coordinates, until SDL's own cursor moves by a driver's motion.
TEST_F(SDLInputDevicesTest, PushedMotionEventsMoveThePointer)
{
    SDLInputDevices devices(window);
    int32_t left = 0;
    int32_t top = 0;
    SDL_GetWindowPosition(window.GetSdlWindow(), &left, &top);
    InputDevices::MouseReading reading;
    ASSERT_TRUE(devices.ReadMouse(reading));
    int32_t lastX = 0;
    int32_t lastY = 0;
    for (const auto& [x, y] : {std::pair{200, 150}, std::pair{10, 470}})
    {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = SDL_GetWindowID(window.GetSdlWindow());
        event.motion.x = x;
        event.motion.y = y;
        event.motion.xrel = x - lastX;
        event.motion.yrel = y - lastY;
        ASSERT_EQ(1, SDL_PushEvent(&event));
        int32_t screenX = -1;
        int32_t screenY = -1;
        ASSERT_TRUE(devices.GetCursorScreenPosition(screenX, screenY));
        EXPECT_EQ(screenX, left + x);
        EXPECT_EQ(screenY, top + y);
        // The motion is read once.
        ASSERT_TRUE(devices.ReadMouse(reading));
        EXPECT_EQ(reading.dx, x - lastX);
        EXPECT_EQ(reading.dy, y - lastY);
        ASSERT_TRUE(devices.ReadMouse(reading));
        EXPECT_EQ(reading.dx, 0);
        EXPECT_EQ(reading.dy, 0);
        lastX = x;
        lastY = y;
    }
    // A warp moves SDL's cursor, as a driver's motion does: its event agrees with SDL's state.
    SDL_WarpMouseInWindow(window.GetSdlWindow(), 320, 240);
    int32_t stateX = 0;
    int32_t stateY = 0;
    SDL_GetGlobalMouseState(&stateX, &stateY);
    int32_t screenX = -1;
    int32_t screenY = -1;
    ASSERT_TRUE(devices.GetCursorScreenPosition(screenX, screenY));
    EXPECT_EQ(screenX, stateX);
    EXPECT_EQ(screenY, stateY);
    std::vector<WindowMessage> messages;
    window.PollMessages(messages);
}

TEST_F(SDLInputDevicesTest, PadStateAndKeystrokesInTheKitsForm)
{
    SDLInputDevices devices(window);
    InputDevices::PadReading reading;
    EXPECT_FALSE(devices.ReadPad(0, reading));
    VirtualPad pad;
    if (pad.pad == nullptr)
    {
        GTEST_SKIP() << "SDL offers no virtual game controller here: " << SDL_GetError();
    }
    SDL_JoystickSetVirtualButton(pad.Joystick(), SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualAxis(pad.Joystick(), SDL_CONTROLLER_AXIS_LEFTX, -20000);
    SDL_JoystickSetVirtualAxis(pad.Joystick(), SDL_CONTROLLER_AXIS_LEFTY, -32768);
    SDL_JoystickSetVirtualAxis(pad.Joystick(), SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    SDL_GameControllerUpdate();
    std::vector<WindowMessage> messages;
    window.PollMessages(messages);
    ASSERT_TRUE(devices.ReadPad(0, reading));
    EXPECT_EQ(reading.buttons, InputDevices::kPadA);
    EXPECT_EQ(reading.leftX, -20000);
    // SDL's y grows downwards: full travel up is the kit's 32767.
    EXPECT_EQ(reading.leftY, 32767);
    EXPECT_EQ(reading.rightTrigger, 255);
    EXPECT_FALSE(devices.ReadPad(1, reading));

    std::vector<uint16_t> keys;
    InputDevices::PadKeystroke keystroke;
    while (devices.ReadPadKeystroke(0, keystroke))
    {
        EXPECT_EQ(keystroke.flags & InputDevices::PadKeystroke::kRepeat, 0);
        if ((keystroke.flags & InputDevices::PadKeystroke::kKeyDown) != 0)
        {
            keys.push_back(keystroke.virtualKey);
        }
    }
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<uint16_t>{0x5800, 0x5807, 0x5820, 0x5823}));
}
