#pragma once

#include "platform/window/WindowMessage.h"

#include <cstdint>
#include <vector>

union SDL_Event;

// Turns SDL's events into the main window's messages: keys with their scan codes, extended bits, previous
// state and repeat counts (Alt combinations and F10 as system keys, Print Screen as its hot key), typed
// characters, focus, pointer leave, double clicks, size kinds, clipboard changes and gamepad input.
//
// SDL tells of no drag of the window's border, only of its sizes: a size that no minimise, maximise or
// restore explains within kSettleMs is the user sizing the window. The first such size begins the move or
// size (kEnterSizeMove), each one is a kSizing step, and kDragEndMs without a further size ends it
// (kExitSizeMove), so a drag recomputes the render parameters once, at its end.
class SDLEventTranslator
{
public:
    static constexpr uint32_t kSettleMs = 100;
    static constexpr uint32_t kDragEndMs = 300;

    // Appends the messages of one event (none for an event the window has no message for).
    void Translate(const SDL_Event& event, std::vector<WindowMessage>& out);
    // Appends what the time alone decides: a settled size as a sizing step, the end of a drag.
    void Settle(uint32_t nowMs, std::vector<WindowMessage>& out);
    // The event a program pushes after it moved and sized the window itself: read as kExitSizeMove.
    static uint32_t ExitSizeMoveEventType();

private:
    struct Size
    {
        int32_t width = 0;
        int32_t height = 0;
        uint32_t timeMs = 0;
    };
    void TakeSize(const Size& size, std::vector<WindowMessage>& out);

    bool m_pointerInside = false;
    bool m_hasFocus = false;
    bool m_sizing = false;
    bool m_pending = false;
    Size m_pendingSize;
    bool m_stateChanged = false;
    uint32_t m_stateChangeMs = 0;
    uint32_t m_lastStepMs = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
};
