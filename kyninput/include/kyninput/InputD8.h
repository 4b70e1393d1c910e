#pragma once

#include "platform/window/InputDevices.h"

#include <array>
#include <cstdint>

class KYNInterfaceTable;
class InputMsg6012;

// The device layer of the input interface: polls the mouse and up to four game pads once per frame and sends
// their presses, holds and releases as input events; keeps the movement, the cursor and the active pad's
// sticks.
class InputD8
{
public:
    static constexpr float kHeldSeconds = 0.15f;
    static constexpr uint32_t kNoPad = 4;

    struct Pad
    {
        bool connected = false;
        uint16_t buttons = 0;
        float leftX = 0.0f;
        float leftY = 0.0f;
        float rightX = 0.0f;
        float rightY = 0.0f;
        float leftTrigger = 0.0f;
        float rightTrigger = 0.0f;
    };

    // devices may be null: no mouse and no pads then.
    InputD8(KYNInterfaceTable& table, InputDevices* devices);

    bool CreateMouse();
    void UpdateInput();
    void UpdateTimers(float seconds);
    // number is the system's logical button (0 left, 1 right, 2 middle).
    void SetButtonDoubleClicked(int32_t number);
    bool IsButtonHeld(int32_t slot) const;

    int32_t GetCursorX() const { return m_cursorX; }
    int32_t GetCursorY() const { return m_cursorY; }
    void SetCursorX(int32_t x) { m_cursorX = x; }
    void SetCursorY(int32_t y) { m_cursorY = y; }
    int32_t GetMouseDeltaX() const { return m_mouseState.dx; }
    int32_t GetMouseDeltaY() const { return m_mouseState.dy; }
    int32_t GetMouseDeltaZ() const { return m_mouseState.wheel; }

    void PollGamepads();
    void PollGamepad(uint32_t user);
    void SendGamepadKeys();
    bool GetActiveGamepadState(InputMsg6012& reply) const;
    uint32_t GetActivePad() const { return m_activePad; }

    // The swap setting is read from the desktop once; tests set it to show the mapping.
    void SetSwapButtons(bool swap) { m_swapButtons = swap; }

private:
    void SendEvent(int32_t type, uint8_t code, bool fromMouse);

    KYNInterfaceTable& m_table;
    InputDevices* m_devices;
    bool m_hasMouse = false;
    bool m_swapButtons = false;
    InputDevices::MouseReading m_mouseState;
    std::array<bool, 3> m_buttonDown{};
    std::array<float, 3> m_heldTime{};
    int32_t m_cursorX = 0;
    int32_t m_cursorY = 0;
    std::array<Pad, 4> m_pads{};
    uint32_t m_activePad = kNoPad;
};
