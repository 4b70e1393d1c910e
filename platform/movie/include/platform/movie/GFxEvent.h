#pragma once

#include <cstdint>

// A mouse, wheel or key event handed to a movie; mouse places are in pixels of the view's viewport.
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
    };

    EventType type = MouseMove;
    float x = 0.0f;
    float y = 0.0f;
    // Mouse button (0 left, 1 right, 2 middle), wheel steps, key code or character.
    int32_t value = 0;
};
