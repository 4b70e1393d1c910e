#pragma once

#include <cstdint>

// A mouse, wheel, key or text event handed to a movie; mouse places are in pixels of the view's viewport.
struct GFxEvent
{
    enum EventType
    {
        MouseMove,
        MouseDown,
        MouseUp,
        MouseWheel,
        KeyDown,
        KeyUp,
        CharEvent,
        // A text typed into the movie, whole: what the window system typed, in UTF-8.
        TextInput,
    };

    EventType type = MouseMove;
    float x = 0.0f;
    float y = 0.0f;
    // Mouse button (0 left, 1 right, 2 middle), key code or character.
    int32_t value = 0;
    // MouseWheel: how far the wheel turned, in notches; a fine-grained wheel or a touchpad turns fractions.
    float scrollAmount = 0.0f;
    // Key events: the character the key types (as its byte, 0 for none or for a character without one) and
    // the modifier bits (1 Shift, 2 Ctrl, 4 Alt, 8 Caps Lock, 16 Num Lock, 32 Scroll Lock).
    uint8_t asciiCode = 0;
    char16_t wideChar = 0;
    uint8_t modifiers = 0;
    // TextInput: the text, borrowed for the call.
    const char* text = nullptr;
};
