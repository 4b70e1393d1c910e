/*
 * Turns SDL's mouse, cursor and game controllers into devices that are read by polling. An event
 * watch sees events as they are added to SDL's queue and collects wheel travel, button changes,
 * pad keystrokes and the effects of pushed mouse events; the read methods then combine this with
 * SDL's own state and use it up. Positions pass through ClientToScreen and ScreenToClient, because
 * SDL works in window coordinates in several places where callers use screen coordinates. Colour
 * cursors are owned here and known to callers by number.
 */
#include "platform/window/SDLInputDevices.h"

#include "platform/window/CursorFile.h"
#include "platform/window/SDLWindow.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace
{
// One wheel notch, as the desktop counts it.
constexpr int32_t kWheelNotch = 120;

// Ties one SDL button to its bit in ReadPad's mask and to the key code that OnEvent queues, so
// polling and keystrokes cover the same buttons.
struct ButtonBit
{
    SDL_GameControllerButton button;
    uint16_t bit;
    uint16_t virtualKey;
};
constexpr ButtonBit kButtons[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, InputDevices::kPadDpadUp, 0x5810},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, InputDevices::kPadDpadDown, 0x5811},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, InputDevices::kPadDpadLeft, 0x5812},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, InputDevices::kPadDpadRight, 0x5813},
    {SDL_CONTROLLER_BUTTON_START, InputDevices::kPadStart, 0x5814},
    {SDL_CONTROLLER_BUTTON_BACK, InputDevices::kPadBack, 0x5815},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, InputDevices::kPadLeftThumb, 0x5816},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, InputDevices::kPadRightThumb, 0x5817},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, InputDevices::kPadLeftShoulder, 0x5805},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, InputDevices::kPadRightShoulder, 0x5804},
    {SDL_CONTROLLER_BUTTON_A, InputDevices::kPadA, 0x5800},
    {SDL_CONTROLLER_BUTTON_B, InputDevices::kPadB, 0x5801},
    {SDL_CONTROLLER_BUTTON_X, InputDevices::kPadX, 0x5802},
    {SDL_CONTROLLER_BUTTON_Y, InputDevices::kPadY, 0x5803},
};

// SDL's y axes grow downwards, the pad kit's upwards; -32768 has no positive twin and reads as full travel.
int16_t Upwards(int16_t value)
{
    // Negated in 32 bits, where 32768 still fits, and then clamped to 32767.
    return static_cast<int16_t>(std::clamp(-static_cast<int32_t>(value), -32768, 32767));
}

// Scales 0..32767 to 0..255, rounding down: 16384 gives 127 and 32767 gives 255. Negative values
// count as 0.
uint8_t TriggerByte(int16_t value)
{
    return static_cast<uint8_t>(std::clamp(static_cast<int32_t>(value), 0, 32767) * 255 / 32767);
}

// Users are SDL player indices 0 to 3. The result is null for a higher number or when no open
// controller has that index.
SDL_GameController* PadOf(uint32_t user)
{
    return user < 4 ? SDL_GameControllerFromPlayerIndex(static_cast<int>(user)) : nullptr;
}
} // namespace

// SDL keeps the pointer to this object, so the object must stay at its address until the
// destructor removes the watch. The window is held by reference and has to live as long.
SDLInputDevices::SDLInputDevices(const SDLWindow& window) : m_window(window)
{
    SDL_AddEventWatch(&SDLInputDevices::Watch, this);
}

SDLInputDevices::~SDLInputDevices()
{
    // Removed first, with the same function and pointer as at registration, so that no event
    // reaches an object being taken apart.
    SDL_DelEventWatch(&SDLInputDevices::Watch, this);
    for (SDL_Cursor* cursor : m_cursors)
    {
        if (cursor != nullptr)
        {
            SDL_FreeCursor(cursor);
        }
    }
    if (m_blankCursor != nullptr)
    {
        SDL_FreeCursor(m_blankCursor);
    }
}

// Returns a 1-based number into m_cursors, leaving 0 to mean failure. The first cursor gets 1.
uint32_t SDLInputDevices::CreateColorCursor(const CursorFile& image)
{
    if (image.pixels.empty())
    {
        return 0;
    }
    // The surface borrows the image's pixels rather than copying them, so the image must stay
    // alive until SDL_FreeSurface. SDL's parameter is not const, hence the cast.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(image.pixels.data()), image.width,
                                           image.height, 32, image.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr)
    {
        return 0;
    }
    SDL_Cursor* cursor = SDL_CreateColorCursor(surface, image.hotspotX, image.hotspotY);
    SDL_FreeSurface(surface);
    if (cursor == nullptr)
    {
        return 0;
    }
    m_cursors.push_back(cursor);
    return static_cast<uint32_t>(m_cursors.size());
}

// The number 0, one out of range and one already destroyed all select the blank cursor.
void SDLInputDevices::SetCursorImage(uint32_t cursor)
{
    if (cursor >= 1 && cursor <= m_cursors.size() && m_cursors[cursor - 1] != nullptr)
    {
        SDL_SetCursor(m_cursors[cursor - 1]);
        return;
    }
    // No image: a transparent one, so the display counter alone decides whether the cursor is shown.
    if (m_blankCursor == nullptr)
    {
        // One pixel with alpha 0. The surface borrows this local variable and is freed before it
        // goes out of scope; the cursor is kept for later calls.
        const uint32_t clear = 0;
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(&clear), 1, 1, 32, 4,
                                                                  SDL_PIXELFORMAT_ARGB8888);
        if (surface != nullptr)
        {
            m_blankCursor = SDL_CreateColorCursor(surface, 0, 0);
            SDL_FreeSurface(surface);
        }
    }
    if (m_blankCursor != nullptr)
    {
        SDL_SetCursor(m_blankCursor);
    }
}

// Empties the slot instead of erasing it, so other numbers stay valid: after destroying 2 of 3,
// number 3 still means the same cursor. A second call with the same number does nothing.
void SDLInputDevices::DestroyColorCursor(uint32_t cursor)
{
    if (cursor >= 1 && cursor <= m_cursors.size() && m_cursors[cursor - 1] != nullptr)
    {
        SDL_FreeCursor(m_cursors[cursor - 1]);
        m_cursors[cursor - 1] = nullptr;
    }
}

// Asked for on each use, and may be null; the callers check for that.
SDL_Window* SDLInputDevices::Window() const
{
    return m_window.GetSdlWindow();
}

// Creates nothing: SDL's video subsystem already tracks the mouse, so this only tells whether it
// can be read.
bool SDLInputDevices::CreateMouse()
{
    return Window() != nullptr && SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

// Reading uses up the motion and the wheel travel, so a second call straight after reports only
// what came in between. Without a window it returns false and leaves the collected values for a
// later reading.
bool SDLInputDevices::ReadMouse(MouseReading& reading)
{
    if (Window() == nullptr)
    {
        return false;
    }
    // A driver's button events and SDL's state agree; an event pushed into the queue (as a script plays the
    // player) changes no state, so the buttons its events left down are read as well.
    const uint32_t buttons = SDL_GetRelativeMouseState(&reading.dx, &reading.dy) | m_eventButtons;
    // Likewise the motion that pushed motion events made.
    reading.dx += m_eventMotionX;
    // Added to SDL's own motion and then cleared, so that each pushed movement is reported once.
    reading.dy += m_eventMotionY;
    m_eventMotionX = 0;
    m_eventMotionY = 0;
    reading.wheel = m_wheel;
    m_wheel = 0;
    // A pressed button reads 0x80, a released one 0. The slots run left, right, middle, first
    // extra button, while SDL's mask puts middle before right.
    reading.buttons[0] = (buttons & SDL_BUTTON_LMASK) != 0 ? 0x80 : 0;
    reading.buttons[1] = (buttons & SDL_BUTTON_RMASK) != 0 ? 0x80 : 0;
    reading.buttons[2] = (buttons & SDL_BUTTON_MMASK) != 0 ? 0x80 : 0;
    reading.buttons[3] = (buttons & SDL_BUTTON_X1MASK) != 0 ? 0x80 : 0;
    return true;
}

// Hands out one change per call, oldest first, so a press and release between two polls are both
// seen. An empty queue leaves change untouched.
bool SDLInputDevices::ReadButtonChange(ButtonChange& change)
{
    if (m_buttonChanges.empty())
    {
        return false;
    }
    change = m_buttonChanges.front();
    m_buttonChanges.pop_front();
    return true;
}

// Picks the first source that applies: the last pushed motion, SDL's position inside the window,
// or the desktop's global position. The first two are in window coordinates and are converted; the
// third already is a screen position.
bool SDLInputDevices::GetCursorScreenPosition(int32_t& x, int32_t& y)
{
    // As with the buttons: a motion event pushed into the queue moves no cursor of SDL's, so the pointer is
    // where that event left it until a driver's own motion comes.
    if (m_eventCursorPushed && Window() != nullptr)
    {
        x = m_eventCursorX;
        y = m_eventCursorY;
        return ClientToScreen(x, y);
    }
    // Over the window, the place its motion events left SDL's cursor at: the desktop's global place may lag
    // a pointer that another program set down (X11 answers the place it kept until its next raw motion),
    // while the motion itself is already read.
    if (Window() != nullptr && SDL_GetMouseFocus() == Window())
    {
        SDL_GetMouseState(&x, &y);
        return ClientToScreen(x, y);
    }
    SDL_GetGlobalMouseState(&x, &y);
    return true;
}

// The coordinates are copies, so converting them for the fallback does not reach the caller.
bool SDLInputDevices::SetCursorScreenPosition(int32_t x, int32_t y)
{
    if (SDL_WarpMouseGlobal(x, y) == 0)
    {
        return true;
    }
    // Drivers without a global warp still move the cursor inside the window.
    if (Window() == nullptr || !ScreenToClient(x, y))
    {
        return false;
    }
    SDL_WarpMouseInWindow(Window(), x, y);
    return true;
}

// Left and top stay 0, so right and bottom are the window's width and height.
bool SDLInputDevices::GetClientRect(Rect& rect)
{
    if (Window() == nullptr)
    {
        return false;
    }
    rect = Rect{};
    SDL_GetWindowSize(Window(), &rect.right, &rect.bottom);
    return true;
}

// With the window at 100,50 the client point 10,20 becomes 110,70. Without a window both values
// stay as they were.
bool SDLInputDevices::ClientToScreen(int32_t& x, int32_t& y)
{
    if (Window() == nullptr)
    {
        return false;
    }
    int32_t left = 0;
    int32_t top = 0;
    SDL_GetWindowPosition(Window(), &left, &top);
    x += left;
    y += top;
    return true;
}

// The inverse of ClientToScreen: 110,70 becomes 10,20 with the window at 100,50.
bool SDLInputDevices::ScreenToClient(int32_t& x, int32_t& y)
{
    if (Window() == nullptr)
    {
        return false;
    }
    int32_t left = 0;
    int32_t top = 0;
    SDL_GetWindowPosition(Window(), &left, &top);
    x -= left;
    y -= top;
    return true;
}

// Calls nest through a counter, and the cursor shows while it is 0 or more. From 0, two hides give
// -2, and then two shows are needed before it appears again. SDL is called only when the
// visibility changes.
int32_t SDLInputDevices::ShowSystemCursor(bool show)
{
    const bool wasShown = m_displayCounter >= 0;
    m_displayCounter += show ? 1 : -1;
    const bool shown = m_displayCounter >= 0;
    if (shown != wasShown)
    {
        SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
    }
    return m_displayCounter;
}

bool SDLInputDevices::GetCursorClipRect(Rect& rect)
{
    if (Window() == nullptr)
    {
        return false;
    }
    // SDL keeps this rectangle relative to the window; null means that none is set.
    const SDL_Rect* clip = SDL_GetWindowMouseRect(Window());
    if (clip == nullptr)
    {
        // Not clipped: the whole desktop.
        SDL_Rect bounds{};
        if (SDL_GetDisplayBounds(0, &bounds) != 0)
        {
            return false;
        }
        // Right and bottom lie one past the last pixel: a 1920 wide display at x 0 gives right
        // 1920.
        rect = Rect{bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h};
        return true;
    }
    rect = Rect{clip->x, clip->y, clip->x + clip->w, clip->y + clip->h};
    // Both corners move by the same offset, so the size is kept.
    ClientToScreen(rect.left, rect.top);
    ClientToScreen(rect.right, rect.bottom);
    return true;
}

void SDLInputDevices::SetCursorClipRect(const Rect& rect)
{
    if (Window() == nullptr)
    {
        return;
    }
    SDL_Rect bounds{};
    // A rectangle that covers the first display lifts the limit. The rectangle GetCursorClipRect
    // gives for an unclipped cursor can therefore be passed back to restore that state.
    if (SDL_GetDisplayBounds(0, &bounds) == 0 && rect.left <= bounds.x && rect.top <= bounds.y &&
        rect.right >= bounds.x + bounds.w && rect.bottom >= bounds.y + bounds.h)
    {
        SDL_SetWindowMouseRect(Window(), nullptr);
        return;
    }
    int32_t left = rect.left;
    int32_t top = rect.top;
    ScreenToClient(left, top);
    // With the window at 100,50, the screen rectangle 200,150 to 500,350 becomes x 100, y 100,
    // width 300, height 200.
    const SDL_Rect clip{left, top, rect.right - rect.left, rect.bottom - rect.top};
    SDL_SetWindowMouseRect(Window(), &clip);
}

// Takes a snapshot of the pad's present state, apart from the keystroke queue. It returns false
// and leaves reading untouched when no pad is attached for this user.
bool SDLInputDevices::ReadPad(uint32_t user, PadReading& reading)
{
    SDL_GameController* pad = PadOf(user);
    if (pad == nullptr || SDL_GameControllerGetAttached(pad) != SDL_TRUE)
    {
        return false;
    }
    // Cleared first, because the loop below only adds bits.
    reading = PadReading{};
    for (const ButtonBit& entry : kButtons)
    {
        if (SDL_GameControllerGetButton(pad, entry.button) != 0)
        {
            reading.buttons |= entry.bit;
        }
    }
    reading.leftX = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
    reading.leftY = Upwards(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY));
    reading.rightX = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX);
    reading.rightY = Upwards(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_RIGHTY));
    reading.leftTrigger = TriggerByte(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    reading.rightTrigger = TriggerByte(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
    return true;
}

// Gives one keystroke per call, oldest first, from the user's own queue; an unknown user is
// treated like an empty queue.
bool SDLInputDevices::ReadPadKeystroke(uint32_t user, PadKeystroke& keystroke)
{
    if (user >= m_keystrokes.size() || m_keystrokes[user].empty())
    {
        return false;
    }
    keystroke = m_keystrokes[user].front();
    m_keystrokes[user].pop_front();
    return true;
}

void SDLInputDevices::RequestQuit()
{
    SDLWindow::RequestQuit();
}

// SDL calls back with a plain function pointer, so the object travels in self. SDL ignores a
// watch's return value, and the event stays in the queue for others.
int SDLInputDevices::Watch(void* self, SDL_Event* event)
{
    static_cast<SDLInputDevices*>(self)->OnEvent(*event);
    return 0;
}

void SDLInputDevices::Queue(int32_t user, uint16_t virtualKey, bool down)
{
    if (user < 0 || user >= static_cast<int32_t>(m_keystrokes.size()))
    {
        return;
    }
    std::deque<PadKeystroke>& queue = m_keystrokes[static_cast<size_t>(user)];
    // A full queue drops the new keystroke and keeps the older ones.
    if (queue.size() >= kKeystrokeQueueSize)
    {
        return;
    }
    // SDL reports no repetition of a held pad button, so the repeat flag is never set.
    queue.push_back(PadKeystroke{virtualKey, down ? PadKeystroke::kKeyDown : PadKeystroke::kKeyUp});
}

// Sorts each event into the state its reader uses: wheel and pushed motion go to ReadMouse, button
// changes to ReadButtonChange, pad events to ReadPadKeystroke.
void SDLInputDevices::OnEvent(const SDL_Event& event)
{
    if (event.type == SDL_MOUSEWHEEL)
    {
        // Adds up until ReadMouse takes it: two notches up give 240, and one back down leaves 120.
        m_wheel += event.wheel.y * kWheelNotch;
        return;
    }
    if (event.type == SDL_MOUSEMOTION)
    {
        // A driver's motion has moved SDL's cursor by the time its event is watched; a pushed one has not.
        int32_t stateX = 0;
        int32_t stateY = 0;
        SDL_GetMouseState(&stateX, &stateY);
        m_eventCursorPushed = stateX != event.motion.x || stateY != event.motion.y;
        // Only pushed motion is added; SDL already counts a driver's motion, which would otherwise
        // be reported twice.
        if (m_eventCursorPushed)
        {
            m_eventMotionX += event.motion.xrel;
            m_eventMotionY += event.motion.yrel;
        }
        m_eventCursorX = event.motion.x;
        m_eventCursorY = event.motion.y;
        return;
    }
    if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP)
    {
        // SDL numbers the buttons from 1; one beyond the mask's bits names none of the mouse's.
        if (event.button.button >= 1 && event.button.button <= 32)
        {
            // Button 1 sets bit 0, matching SDL_BUTTON_LMASK. The range check above keeps the
            // shift below 32.
            const uint32_t mask = uint32_t{1} << (event.button.button - 1);
            m_eventButtons =
                event.type == SDL_MOUSEBUTTONDOWN ? (m_eventButtons | mask) : (m_eventButtons & ~mask);
        }
        // SDL's left, middle and right are the device's slots 0, 2 and 1.
        const int32_t slot = event.button.button == SDL_BUTTON_LEFT     ? 0
                             : event.button.button == SDL_BUTTON_RIGHT  ? 1
                             : event.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                        : -1;
        // The extra buttons have slot -1: they appear in the mask but not among the queued
        // changes. When the queue is full, the new change is dropped.
        if (slot >= 0 && m_buttonChanges.size() < kButtonChangeQueueSize)
        {
            m_buttonChanges.push_back(
                ButtonChange{static_cast<uint8_t>(slot), event.type == SDL_MOUSEBUTTONDOWN});
        }
        return;
    }
    if (event.type != SDL_CONTROLLERBUTTONDOWN && event.type != SDL_CONTROLLERBUTTONUP &&
        event.type != SDL_CONTROLLERAXISMOTION)
    {
        return;
    }
    // Button and axis events both hold the controller's id at the same place, so cbutton.which
    // serves for either.
    SDL_GameController* pad = SDL_GameControllerFromInstanceID(event.cbutton.which);
    const int32_t user = pad != nullptr ? SDL_GameControllerGetPlayerIndex(pad) : -1;
    // Users outside 0 to 3 have no entry in m_axisKeys, so the check must come before that array
    // is indexed.
    if (user < 0 || user > 3)
    {
        return;
    }
    if (event.type != SDL_CONTROLLERAXISMOTION)
    {
        // A button without a row in the table makes no keystroke.
        for (const ButtonBit& entry : kButtons)
        {
            if (entry.button == event.cbutton.button)
            {
                Queue(user, entry.virtualKey, event.type == SDL_CONTROLLERBUTTONDOWN);
            }
        }
        return;
    }
    // The stick and trigger keys go down when their value crosses the threshold and up when it falls back.
    std::array<bool, 6>& keys = m_axisKeys[static_cast<size_t>(user)];
    const int32_t value = event.caxis.value;
    // Compares with the remembered state and queues only a change, so a stick held over the
    // threshold gives one key down despite many axis events, and one key up on its return.
    auto update = [&](size_t key, bool down, uint16_t virtualKey)
    {
        if (keys[key] != down)
        {
            keys[key] = down;
            Queue(user, virtualKey, down);
        }
    };
    switch (event.caxis.axis)
    {
    case SDL_CONTROLLER_AXIS_LEFTX:
        // Both directions are updated on every event, so a stick thrown from one side to the other
        // also releases the old key.
        update(0, value <= -kStickKeyThreshold, 0x5823);
        update(1, value >= kStickKeyThreshold, 0x5822);
        break;
    case SDL_CONTROLLER_AXIS_LEFTY:
        // This is SDL's raw value, where negative is up; ReadPad is the one that flips the axis.
        update(2, value <= -kStickKeyThreshold, 0x5820);
        update(3, value >= kStickKeyThreshold, 0x5821);
        break;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
        // The threshold is on the 0..255 scale, so the axis value is converted first.
        update(4, TriggerByte(static_cast<int16_t>(value)) >= kTriggerKeyThreshold, 0x5806);
        break;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
        update(5, TriggerByte(static_cast<int16_t>(value)) >= kTriggerKeyThreshold, 0x5807);
        break;
    // The right stick's axes end here and make no keystrokes.
    default:
        break;
    }
}
