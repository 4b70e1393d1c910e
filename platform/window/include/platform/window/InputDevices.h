#pragma once

#include <cstdint>

class CursorFile;

// The mouse, the game pads and the system cursor as the input interface reads and drives them;
// SDLInputDevices is the one over SDL, tests give their own.
class InputDevices
{
public:
    // Movement since the previous read and the buttons by device slot (0 left, 1 right, 2 middle; non-zero
    // down).
    struct MouseReading
    {
        int32_t dx = 0;
        int32_t dy = 0;
        int32_t wheel = 0;
        uint8_t buttons[4] = {};
    };
    // One pad in the game-pad kit's form: its button bits, raw 16-bit sticks (up positive) and 0-255
    // triggers.
    struct PadReading
    {
        uint16_t buttons = 0;
        int16_t leftX = 0;
        int16_t leftY = 0;
        int16_t rightX = 0;
        int16_t rightY = 0;
        uint8_t leftTrigger = 0;
        uint8_t rightTrigger = 0;
    };
    // A queued pad key: the kit's virtual key (0x5800 A ...) with its down, up and repeat flags.
    struct PadKeystroke
    {
        static constexpr uint16_t kKeyDown = 0x0001;
        static constexpr uint16_t kKeyUp = 0x0002;
        static constexpr uint16_t kRepeat = 0x0004;
        uint16_t virtualKey = 0;
        uint16_t flags = 0;
    };
    // One press or release of a mouse button by device slot, as the device reported it, so that a click
    // pressed and released between two reads still counts.
    struct ButtonChange
    {
        uint8_t slot = 0;
        bool down = false;
    };
    struct Rect
    {
        int32_t left = 0;
        int32_t top = 0;
        int32_t right = 0;
        int32_t bottom = 0;
    };
    // The pad button bits.
    static constexpr uint16_t kPadDpadUp = 0x0001;
    static constexpr uint16_t kPadDpadDown = 0x0002;
    static constexpr uint16_t kPadDpadLeft = 0x0004;
    static constexpr uint16_t kPadDpadRight = 0x0008;
    static constexpr uint16_t kPadStart = 0x0010;
    static constexpr uint16_t kPadBack = 0x0020;
    static constexpr uint16_t kPadLeftThumb = 0x0040;
    static constexpr uint16_t kPadRightThumb = 0x0080;
    static constexpr uint16_t kPadLeftShoulder = 0x0100;
    static constexpr uint16_t kPadRightShoulder = 0x0200;
    static constexpr uint16_t kPadA = 0x1000;
    static constexpr uint16_t kPadB = 0x2000;
    static constexpr uint16_t kPadX = 0x4000;
    static constexpr uint16_t kPadY = 0x8000;

    virtual ~InputDevices() = default;

    // The system mouse; false when there is none.
    virtual bool CreateMouse() = 0;
    virtual bool ReadMouse(MouseReading& reading) = 0;
    virtual bool AcquireMouse() = 0;
    // The next button change since the changes were last read, oldest first; false when none is left.
    // Devices that report no changes give only the state of each read.
    virtual bool ReadButtonChange(ButtonChange&) { return false; }
    // Whether the desktop swaps the left and right buttons.
    virtual bool GetSwapButtons() const = 0;

    virtual bool GetCursorScreenPosition(int32_t& x, int32_t& y) = 0;
    virtual bool SetCursorScreenPosition(int32_t x, int32_t y) = 0;
    virtual bool GetClientRect(Rect& rect) = 0;
    virtual bool ClientToScreen(int32_t& x, int32_t& y) = 0;
    virtual bool ScreenToClient(int32_t& x, int32_t& y) = 0;
    // One step of the system cursor's display counter (shown while it is 0 or more); answers the new count.
    virtual int32_t ShowSystemCursor(bool show) = 0;
    virtual bool GetCursorClipRect(Rect& rect) = 0;
    virtual void SetCursorClipRect(const Rect& rect) = 0;

    // Pads by user index 0 to 3; false when none answers there.
    virtual bool ReadPad(uint32_t user, PadReading& reading) = 0;
    // The next queued key of the pad; false when the queue is empty.
    virtual bool ReadPadKeystroke(uint32_t user, PadKeystroke& keystroke) = 0;

    // A colour cursor made from the image, 0 when it cannot be made; cursor 0 shows no image.
    virtual uint32_t CreateColorCursor(const CursorFile& image) = 0;
    virtual void SetCursorImage(uint32_t cursor) = 0;
    virtual void DestroyColorCursor(uint32_t cursor) = 0;

    // Asks the program to end as the window's close does.
    virtual void RequestQuit() = 0;
};
