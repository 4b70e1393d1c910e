#pragma once

#include "platform/window/InputDevices.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

class SDLWindow;
struct SDL_Cursor;
struct SDL_Window;
union SDL_Event;

// The mouse, the game controllers and the system cursor over SDL. Pads are SDL game controllers by player
// index 0 to 3; their keystroke queues are made from SDL's controller events as they are pumped.
class SDLInputDevices : public InputDevices
{
public:
    // A stick pushed past half its travel is a stick key; a trigger at 30 of 255 or more is a trigger key.
    static constexpr int32_t kStickKeyThreshold = 16384;
    static constexpr int32_t kTriggerKeyThreshold = 30;
    // Keys a pad queues before its oldest are read; later ones are dropped.
    static constexpr size_t kKeystrokeQueueSize = 64;
    // Button changes kept before they are read; later ones are dropped (the next read's state still tells
    // where the buttons are).
    static constexpr size_t kButtonChangeQueueSize = 64;

    // The window may open later; without it there is no mouse and no cursor.
    explicit SDLInputDevices(const SDLWindow& window);
    ~SDLInputDevices() override;

    SDLInputDevices(const SDLInputDevices&) = delete;
    SDLInputDevices& operator=(const SDLInputDevices&) = delete;

    bool CreateMouse() override;
    bool ReadMouse(MouseReading& reading) override;
    bool AcquireMouse() override { return Window() != nullptr; }
    bool ReadButtonChange(ButtonChange& change) override;
    bool GetSwapButtons() const override { return false; }

    bool GetCursorScreenPosition(int32_t& x, int32_t& y) override;
    bool SetCursorScreenPosition(int32_t x, int32_t y) override;
    bool GetClientRect(Rect& rect) override;
    bool ClientToScreen(int32_t& x, int32_t& y) override;
    bool ScreenToClient(int32_t& x, int32_t& y) override;
    int32_t ShowSystemCursor(bool show) override;
    bool GetCursorClipRect(Rect& rect) override;
    void SetCursorClipRect(const Rect& rect) override;

    bool ReadPad(uint32_t user, PadReading& reading) override;
    bool ReadPadKeystroke(uint32_t user, PadKeystroke& keystroke) override;

    uint32_t CreateColorCursor(const CursorFile& image) override;
    void SetCursorImage(uint32_t cursor) override;
    void DestroyColorCursor(uint32_t cursor) override;

    void RequestQuit() override;

private:
    static int Watch(void* self, SDL_Event* event);
    void OnEvent(const SDL_Event& event);
    void Queue(int32_t user, uint16_t virtualKey, bool down);

    SDL_Window* Window() const;

    const SDLWindow& m_window;
    int32_t m_wheel = 0;
    // SDL's button mask of the buttons that SDL's button events left down.
    uint32_t m_eventButtons = 0;
    // The window position of the last motion event, and whether it was pushed (SDL's cursor elsewhere).
    int32_t m_eventCursorX = 0;
    int32_t m_eventCursorY = 0;
    bool m_eventCursorPushed = false;
    // The motion of pushed motion events not read yet.
    int32_t m_eventMotionX = 0;
    int32_t m_eventMotionY = 0;
    int32_t m_displayCounter = 0;
    std::array<std::deque<PadKeystroke>, 4> m_keystrokes;
    // The left, right and middle buttons' presses and releases from SDL's events, in their order.
    std::deque<ButtonChange> m_buttonChanges;
    // Cursor n is m_cursors[n - 1]; a destroyed one leaves a null slot.
    std::vector<SDL_Cursor*> m_cursors;
    SDL_Cursor* m_blankCursor = nullptr;
    // Per pad: the stick and trigger keys down now (left, right, up, down of the left stick; left, right
    // trigger).
    std::array<std::array<bool, 6>, 4> m_axisKeys{};
};
