#pragma once

#include <cstdint>

// The kinds of input event a sink is offered; 8 to 11 are the bound actions the distribution makes from 0
// to 7.
enum class InputEventType : int32_t
{
    KeyPressed = 0,
    KeyReleased = 1,
    KeyHeld = 2,
    KeyDoubleClicked = 3,
    ButtonPressed = 4,
    ButtonReleased = 5,
    ButtonHeld = 6,
    ButtonDoubleClicked = 7,
    VirtualActionPressed = 8,
    VirtualActionReleased = 9,
    VirtualActionHeld = 10,
    VirtualActionDoubleClicked = 11,
    CharacterTyped = 12,
    None = 13,
};
