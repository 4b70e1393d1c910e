#pragma once

#include "platform/window/WindowMessage.h"

#include <vector>

union SDL_Event;

// Turns SDL's events into the main window's messages: keys with their scan codes, extended bits, previous
// state and repeat counts (Alt combinations and F10 as system keys, Print Screen as its hot key), typed
// characters, focus, pointer leave, double clicks, size kinds, clipboard changes and gamepad input.
class SDLEventTranslator
{
public:
    // Appends the messages of one event (none for an event the window has no message for).
    void Translate(const SDL_Event& event, std::vector<WindowMessage>& out);

private:
    bool m_pointerInside = false;
};
